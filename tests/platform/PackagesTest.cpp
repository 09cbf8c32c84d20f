#include "packages/Packages.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

std::vector<String> Log;
bool FailSecond = false;

void FirstCode() { Log.push_back("init first"); }
void FirstDone() { Log.push_back("done first"); }
void SecondCode() {
    if (FailSecond) throw EInOutError("second cannot start");
    Log.push_back("init second");
}
void SecondDone() { Log.push_back("done second"); }

TUnitInitialization First(&FirstCode, &FirstDone);
TUnitInitialization Second(&SecondCode, &SecondDone);

void EnterFirst() { First.Enter(); }
void LeaveFirst() { First.Leave(); }
void EnterSecond() { Second.Enter(); }
void LeaveSecond() { Second.Leave(); }

const TUnitEntry Units[] = {{"First", &EnterFirst, &LeaveFirst}, {"Second", &EnterSecond, &LeaveSecond}};

TEST(Packages, UnitsRunTheirCodeOnTheFirstEntryAndLastLeave) {
    Log.clear();
    InitializeUnits(Units, 2);
    InitializeUnits(Units, 1);  // a second package that uses the first unit too
    EXPECT_EQ(Log, (std::vector<String>{"init first", "init second"}));
    FinalizeUnits(Units, 2);
    EXPECT_EQ(Log.back(), "done second");
    EXPECT_EQ(First.Count(), 1);
    FinalizeUnits(Units, 1);
    EXPECT_EQ(Log.back(), "done first");
    EXPECT_EQ(First.Count(), 0);
    FinalizeUnits(Units, 1);  // unbalanced: nothing to undo
    EXPECT_EQ(First.Count(), 0);
}

TEST(Packages, AFailedInitialisationUndoesWhatRan) {
    Log.clear();
    FailSecond = true;
    EXPECT_THROW(InitializeUnits(Units, 2), EInOutError);
    FailSecond = false;
    EXPECT_EQ(Log, (std::vector<String>{"init first", "done first"}));
    EXPECT_EQ(First.Count(), 0);
    EXPECT_EQ(Second.Count(), 0);
}

TEST(Packages, UnitProcedureNamesAreTheLinkerNames) {
    EXPECT_EQ(UnitProcName("QUNLYXReg", "Register"), "_ZN9QUNLYXReg8RegisterEv");
}

TEST(Packages, LoadingSomethingThatIsNotAPackageSaysSo) {
    EXPECT_THROW(LoadPackage("/nonexistent/libnothing.so"), EPackageError);
    try {
        LoadPackage("libm.so.6");
        FAIL() << "a plain library loaded as a package";
    } catch (const EPackageError& e) {
        EXPECT_NE(e.Message().find("not a package"), String::npos) << e.Message();
    }
}

TEST(Packages, ALoadedLibraryIsFoundByTheNameARequirementGives) {
    Dl_info self{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&LoadedLibraryFileName), &self), 0);
    EXPECT_EQ(LoadedLibraryFileName("libvcl40.so"), self.dli_fname);
    EXPECT_EQ(LoadedLibraryFileName("libvcl40"), "");
    EXPECT_EQ(LoadedLibraryFileName("libnothing.so"), "");
    EXPECT_EQ(LoadedLibraryFileName(""), "");  // the program, whose name is empty, is never a library
}

} // namespace

namespace {
TEST(Packages, UnitClassNamesAreTheMetaclassAccessors) {
    EXPECT_EQ(UnitClassName("QUNLYXDesignAbout", "TDesAboutForm"), "_ZN17QUNLYXDesignAbout13TDesAboutForm5ClassEv");
}
} // namespace
