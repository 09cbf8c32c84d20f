#include "QUNLYXDesignAbout.h"

#include "Packages.h"
#include "QUNLYXDesignGen.h"
#include "Registry.h"

using namespace QUNLYXDesignGen;

namespace QUNLYXDesignAbout {

namespace {

const char* const SettingsKey = "\\Software\\Vandrosk";
const char* const SettingsSection = "QUNLYX";

// Each read passes the setting's current value as the default, so an absent value keeps it.
void LoadDesignSettings() {
    const auto store = std::make_unique<TRegistryIniFile>(SettingsKey);
    DesignThousandSeparators = store->ReadBool(SettingsSection, "ThousSep", DesignThousandSeparators);
    DesignCurrencySymbol = store->ReadBool(SettingsSection, "CurrSymbol", DesignCurrencySymbol);
    DesignCalcInFloats = store->ReadBool(SettingsSection, "CalcInFloats", DesignCalcInFloats);
}

[[maybe_unused]] void SaveDesignSettings() {
    const auto store = std::make_unique<TRegistryIniFile>(SettingsKey);
    store->WriteBool(SettingsSection, "ThousSep", DesignThousandSeparators);
    store->WriteBool(SettingsSection, "CurrSymbol", DesignCurrencySymbol);
    store->WriteBool(SettingsSection, "CalcInFloats", DesignCalcInFloats);
}

TUnitInitialization Unit(&LoadDesignSettings, nullptr);

} // namespace

void Initialization() { Unit.Enter(); }
void Finalization() { Unit.Leave(); }

} // namespace QUNLYXDesignAbout
