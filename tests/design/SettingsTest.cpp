#include "DesignFixture.h"
#include "QUNLYXDesignAbout.h"

#include <fstream>
#include <sstream>

using namespace QUNLYXDesignGen;

namespace {

class Settings : public DesignTest {
protected:
    void WriteRegistry(const String& values) {
        std::ofstream(RegistryFile) << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\r\n" << values;
    }
    void Load() {
        QUNLYXDesignAbout::Initialization();
        Loaded = true;
    }
    void TearDown() override {
        if (Loaded) QUNLYXDesignAbout::Finalization();
        DesignTest::TearDown();
    }
    bool Loaded = false;
};

TEST_F(Settings, NothingStoredKeepsTheInitialValues) {
    Load();
    EXPECT_FALSE(DesignThousandSeparators);
    EXPECT_TRUE(DesignCurrencySymbol);
    EXPECT_TRUE(DesignCalcInFloats);
}

TEST_F(Settings, AbsentValuesKeepTheirSettings) {
    WriteRegistry("\"CurrSymbol\"=dword:00000000\r\n");
    Load();
    EXPECT_FALSE(DesignThousandSeparators);
    EXPECT_FALSE(DesignCurrencySymbol);
    EXPECT_TRUE(DesignCalcInFloats);
}

TEST_F(Settings, StoredValuesAreRead) {
    WriteRegistry("\"ThousSep\"=dword:00000001\r\n\"CurrSymbol\"=dword:00000001\r\n\"CalcInFloats\"=dword:00000000\r\n");
    Load();
    EXPECT_TRUE(DesignThousandSeparators);
    EXPECT_TRUE(DesignCurrencySymbol);
    EXPECT_FALSE(DesignCalcInFloats);
}

// The three are read one after another in their order: a value the store cannot give stops the
// load there, after the settings before it were read and before the ones after it.
TEST_F(Settings, AReadThatFailsLeavesTheLaterSettingsUnread) {
    WriteRegistry("\"ThousSep\"=dword:00000001\r\n\"CurrSymbol\"=\"no\"\r\n\"CalcInFloats\"=dword:00000000\r\n");
    EXPECT_THROW(QUNLYXDesignAbout::Initialization(), ERegistryException);
    EXPECT_TRUE(DesignThousandSeparators);
    EXPECT_TRUE(DesignCurrencySymbol);
    EXPECT_TRUE(DesignCalcInFloats);
}

TEST_F(Settings, ASecondInitialisationDoesNotReadAgain) {
    Load();
    WriteRegistry("\"ThousSep\"=dword:00000001\r\n");
    QUNLYXDesignAbout::Initialization();  // as the data-aware package's load does
    EXPECT_FALSE(DesignThousandSeparators);
    QUNLYXDesignAbout::Finalization();
    QUNLYXDesignAbout::Finalization();
    Loaded = false;
    Load();  // the count went back to zero: a fresh load reads again
    EXPECT_TRUE(DesignThousandSeparators);
}

TEST_F(Settings, AStoreThatCannotBeReadFailsTheLoadNamingTheLineAndIsLeftAlone) {
    const struct {
        const char* values;
        const char* what;
    } cases[] = {
        {"ThousSep=1\r\n", "expected \"name\"=type:data, found 'ThousSep=1'"},
        {"\"CurrSymbol\"=\"yes\"\r\n", "Invalid data type for 'CurrSymbol': expected a DWORD, found a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        WriteRegistry(c.values);
        const auto before = (std::ostringstream() << std::ifstream(RegistryFile).rdbuf()).str();
        try {
            QUNLYXDesignAbout::Initialization();
            QUNLYXDesignAbout::Finalization();
            ADD_FAILURE() << "the load did not fail";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message(), RegistryFile.string() + ", line 4: " + c.what);
        }
        EXPECT_EQ((std::ostringstream() << std::ifstream(RegistryFile).rdbuf()).str(), before);
    }
    // The unit stayed uninitialised, so the next attempt reads again.
    std::ofstream(RegistryFile, std::ios::trunc) << "REGEDIT4\r\n";
    Load();
    EXPECT_TRUE(DesignCurrencySymbol);
}

} // namespace
