/*
 * Sets up and undoes the process-wide state around each design test. SetUp remembers LC_ALL before
 * replacing it, and TearDown puts it back.
 */
#include "DesignFixture.h"

#include "rtl/FormatSettings.h"
#include "rtl/StringList.h"

#include <cstdlib>
#include <unistd.h>

namespace {

// A null value means the variable was not set, so it is removed rather than left empty. The resets
// come after the change so that formats and collation take up the new locale.
void UseLocale(const char* value) {
    if (value) setenv("LC_ALL", value, 1);
    else unsetenv("LC_ALL");
    ResetFormatSettings();
    ResetStringCollation();
}

} // namespace

void DesignTest::SetUp() {
    // The editors show and read values in the user's locale; the tests expect en_US text.
    if (const char* v = std::getenv("LC_ALL")) FSavedLocale = v;
    UseLocale("en_US.UTF-8");
    FakeRuntime::Reset();
    QUNLYXCurr::QUNUseCurrencySymbol = true;
    QUNLYXDesignGen::DesignThousandSeparators = false;
    QUNLYXDesignGen::DesignCurrencySymbol = true;
    QUNLYXDesignGen::DesignCalcInFloats = true;
    // The process id keeps test processes running side by side apart.
    FFolder = std::filesystem::temp_directory_path() /
              ("qunlyx-design-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(FFolder);
    std::filesystem::create_directories(FFolder);
    RegistryFile = FFolder / "HKEY_CURRENT_USER.reg";
    setenv("VCL40_REGISTRY", RegistryFile.c_str(), 1);
}

void DesignTest::TearDown() {
    unsetenv("VCL40_REGISTRY");
    std::filesystem::remove_all(FFolder);
    UseLocale(FSavedLocale ? FSavedLocale->c_str() : nullptr);
}
