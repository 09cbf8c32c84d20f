// What the host's tests share: the en_US locale, a folder of the test's own and a settings file
// in it, and the command line run in-process.
#pragma once

#include "rtl/FormatSettings.h"
#include "Host.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

class IdeTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LC_ALL", "en_US.UTF-8", 1);
        ResetFormatSettings();
        Folder = std::filesystem::temp_directory_path() /
                 ("qunlyx-ide-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Folder);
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
    // The shell run in-process with Args, reading Script, on a host that has loaded Packages.
    TResult ShellRun(const std::vector<String>& Args, const String& Script, const std::vector<String>& Packages) {
        QunlyxIde::THost host(QunlyxIde::DefaultPackageDir());
        for (const String& package : Packages) host.Packages().Load(package);
        std::istringstream in(Script);
        std::ostringstream out, err;
        const int code = QunlyxIde::RunShell(host, Args, false, in, out, err);
        return {code, out.str(), err.str()};
    }

    std::filesystem::path Folder;
};
