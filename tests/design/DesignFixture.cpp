#include "DesignFixture.h"

#include <cstdlib>
#include <unistd.h>

void DesignTest::SetUp() {
    FakeRuntime::Reset();
    QUNLYXCurr::QUNUseCurrencySymbol = true;
    QUNLYXDesignGen::DesignThousandSeparators = false;
    QUNLYXDesignGen::DesignCurrencySymbol = true;
    QUNLYXDesignGen::DesignCalcInFloats = true;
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
}
