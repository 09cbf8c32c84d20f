// Qunlyxdsgn: the package unit of qunlyxdsgn, the suite's non-data-aware design package.
//
// It holds no logic: it says what the package is (design-only, never rebuilt implicitly,
// made by the version-4 tools), what it requires and contains, and runs its units'
// initialisations in the package's fixed order.
#include "packages/Packages.h"
#include "QUNLYXDesignAbout.h"
#include "QUNLYXDesignGen.h"
#include "QUNLYXDesignTZ.h"
#include "QUNLYXReg.h"

#include <iterator>

namespace {

const TUnitEntry InitializationOrder[] = {
    {"QUNLYXDesignGen", &QUNLYXDesignGen::Initialization, &QUNLYXDesignGen::Finalization},
    {"QUNLYXDesignTZ", &QUNLYXDesignTZ::Initialization, &QUNLYXDesignTZ::Finalization},
    {"QUNLYXDesignAbout", &QUNLYXDesignAbout::Initialization, &QUNLYXDesignAbout::Finalization},
    {"QUNLYXReg", &QUNLYXReg::Initialization, &QUNLYXReg::Finalization},
};

} // namespace

extern "C" const TPackageInfo* GetPackageInfoTable() {
    static const TPackageInfo info{
        pfPackageModule | 0x0C000000 /* producer: the version-4 tools */ | pfDesignOnly | pfNeverBuild,
        {"qunlyxrt", "vcl40"},
        {{"Qunlyxdsgn", ufMainUnit | ufPackageUnit},
         {"QUNLYXDesignAbout", 0},
         {"QUNLYXDesignGen", 0},
         {"SysInit", 0},
         {"QUNLYXDesignTZ", 0},
         {"QUNLYXReg", 0}},
    };
    return &info;
}

extern "C" void Initialize() { InitializeUnits(InitializationOrder, static_cast<int>(std::size(InitializationOrder))); }

extern "C" void Finalize() { FinalizeUnits(InitializationOrder, static_cast<int>(std::size(InitializationOrder))); }
