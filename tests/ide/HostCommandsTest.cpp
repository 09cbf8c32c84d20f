#include "FormatSettings.h"
#include "Host.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

using namespace QunlyxIde;

namespace {

class HostCommands : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LC_ALL", "en_US.UTF-8", 1);
        ResetFormatSettings();
        Folder = std::filesystem::temp_directory_path() / ("qunlyx-ide-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        setenv("VCL40_REGISTRY", (Folder / "HKEY_CURRENT_USER.reg").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("VCL40_REGISTRY");
        std::filesystem::remove_all(Folder);
    }

    struct TResult {
        int Code;
        String Out, Err;
    };
    TResult Ide(std::vector<String> args) {
        std::ostringstream out, err;
        const int code = QunlyxIde::Run(args, out, err);
        return {code, out.str(), err.str()};
    }

    std::filesystem::path Folder;
};

TEST_F(HostCommands, PaletteAsJson) {
    const TResult r = Ide({"palette", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out.rfind("[{\"page\": \"QUNLYX\", \"classes\": [\"TQUNLYXEdit\", \"TQUNPosEdit\", ", 0), 0u) << r.Out;
    EXPECT_NE(r.Out.find("{\"page\": \"QUNLYXConv\", \"classes\": [\"TQUNTempConvertor\""), String::npos);
    EXPECT_EQ(r.Out.back(), '\n');
}

TEST_F(HostCommands, PaletteAsText) {
    const TResult r = Ide({"palette"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("QUNLYXSpCo (16)\n  TQUNPosSpinEdit\n"), String::npos) << r.Out;
    EXPECT_NE(r.Out.find("68 classes on 6 pages"), String::npos);
}

TEST_F(HostCommands, EditorsAsJson) {
    const TResult r = Ide({"--json", "editors"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out.rfind("{\"property\": [{\"type\": \"Extended\", \"class\": null, \"property\": \"\", \"editor\": "
                          "\"TQUNCalcProperty\"}, ",
                          0),
              0u)
        << r.Out;
    EXPECT_NE(r.Out.find("{\"type\": \"String\", \"class\": \"TQUNTimeStatusLabel\", \"property\": \"DisplayName\", "
                         "\"editor\": \"TTZDisplayNameProperty\"}]"),
              String::npos);
}

TEST_F(HostCommands, SettingsAsJson) {
    const TResult r = Ide({"settings", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "{\"DesignThousandSeparators\": false, \"DesignCurrencySymbol\": true, \"DesignCalcInFloats\": true}\n");
}

TEST_F(HostCommands, InspectShowsTheRowsOfTheSelection) {
    const TResult r = Ide({"inspect", "TQUNCurrEdit", "--set", "Value=1234.56", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("{\"name\": \"Value\", \"type\": \"TQUNCurrency\", \"editor\": \"TQUNCurrProperty\", "
                         "\"attributes\": 152, \"editLimit\": 19, \"value\": \"$1234.56\"}"),
              String::npos)
        << r.Out;
}

TEST_F(HostCommands, InspectListsValuesOnRequest) {
    const TResult r = Ide({"inspect", "TQUNTZComboBox", "--values", "KeyName", "--json"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("\"editor\": \"TTZKeyNameProperty\", \"attributes\": 25"), String::npos) << r.Out;
    EXPECT_NE(r.Out.find("\"Australia/Sydney\""), String::npos);
}

TEST_F(HostCommands, ErrorsAreReportedAsTheIdeReportsThem) {
    const struct {
        std::vector<String> args;
        const char* message;
    } cases[] = {
        {{"inspect", "TQUNCurrEdit", "--set", "Value=12x4"}, "EConvertError: '12x4'"},
        {{"inspect", "TNoSuchClass"}, "EClassNotFound: Class TNoSuchClass is not on the component palette"},
        {{"inspect", "TQUNCurrEdit", "--set", "Value=12345678901234567890"}, "at most 19 characters"},
        {{"inspect", "TQUNCurrEdit", "--set", "Nothing=1"}, "no property Nothing"},
        {{"inspect"}, "needs at least one class"},
        {{"--package-dir", "/nonexistent", "palette"}, "EPackageError: Package qunlyxdsgn not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const TResult r = Ide(c.args);
        EXPECT_EQ(r.Code, 1);
        EXPECT_NE(r.Err.find(c.message), String::npos) << r.Err;
        EXPECT_TRUE(r.Out.empty()) << r.Out;
    }
    EXPECT_EQ(Ide({"frobnicate"}).Code, 2);
    EXPECT_EQ(Ide({}).Code, 2);
    EXPECT_EQ(Ide({"help"}).Code, 0);
}

TEST_F(HostCommands, TheInstalledHostRuns) {
    const char* ide = std::getenv("QUNLYX_IDE");
    ASSERT_NE(ide, nullptr);
    const String command = String(ide) + " settings 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    String output;
    std::array<char, 256> buffer;
    while (fgets(buffer.data(), buffer.size(), pipe.get())) output += buffer.data();
    EXPECT_NE(output.find("DesignCurrencySymbol       True"), String::npos) << output;
}

} // namespace
