#include "QUNLYXDesignAbout.h"

#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "packages/Packages.h"
#include "QUNLYXClassRefs.h"
#include "QUNLYXDesignGen.h"
#include "rtl/Registry.h"
#include "vcl/StdCtrls.h"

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

// All three are written every time, changed or not.
void SaveDesignSettings() {
    const auto store = std::make_unique<TRegistryIniFile>(SettingsKey);
    store->WriteBool(SettingsSection, "ThousSep", DesignThousandSeparators);
    store->WriteBool(SettingsSection, "CurrSymbol", DesignCurrencySymbol);
    store->WriteBool(SettingsSection, "CalcInFloats", DesignCalcInFloats);
}

TUnitInitialization Unit(&LoadDesignSettings, nullptr);

} // namespace

TDesAboutForm* DesAboutForm = nullptr;

using QUNLYXLabels::TQUNLYXLabel;
using QUNLYXLines::TQUNHLine;

IMPLEMENT_METACLASS(TDesAboutForm, TForm,
    .Field("Panel1", &TDesAboutForm::Panel1)
    .Field("PC", &TDesAboutForm::PC)
    .Field("AboutTS", &TDesAboutForm::AboutTS)
    .Field("TabSheet2", &TDesAboutForm::TabSheet2)
    .Field("ThousandsCB", &TDesAboutForm::ThousandsCB)
    .Field("CurrSymbolCB", &TDesAboutForm::CurrSymbolCB)
    .Field("QUNLYXLabel1", &TDesAboutForm::QUNLYXLabel1, &ClassRef<TQUNLYXLabel>)
    .Field("Panel2", &TDesAboutForm::Panel2)
    .Field("BitBtn1", &TDesAboutForm::BitBtn1)
    .Field("BitBtn2", &TDesAboutForm::BitBtn2)
    .Field("QUNLYXLabel2", &TDesAboutForm::QUNLYXLabel2, &ClassRef<TQUNLYXLabel>)
    .Field("Label1", &TDesAboutForm::Label1, &ClassRef<TQUNLYXLabel>)
    .Field("QUNLYXLabel3", &TDesAboutForm::QUNLYXLabel3, &ClassRef<TQUNLYXLabel>)
    .Field("QUNHLine1", &TDesAboutForm::QUNHLine1, &ClassRef<TQUNHLine>)
    .Field("AllowCalcCB", &TDesAboutForm::AllowCalcCB)
    .Field("Label2", &TDesAboutForm::Label2)
    .Method<&TDesAboutForm::ThousandsCBClick>("ThousandsCBClick")
    .Method<&TDesAboutForm::FormCreate>("FormCreate")
    .Method<&TDesAboutForm::CurrSymbolCBClick>("CurrSymbolCBClick")
    .Method<&TDesAboutForm::AllowCalcCBClick>("AllowCalcCBClick"))

// Ticking a box from code fires its click handler, which writes back the value just read, so
// filling the boxes changes no setting.
void TDesAboutForm::FormCreate(TObject*) {
    ThousandsCB->SetChecked(DesignThousandSeparators);
    CurrSymbolCB->SetChecked(DesignCurrencySymbol);
    AllowCalcCB->SetChecked(DesignCalcInFloats);
    PC->SetActivePage(AboutTS);
}

void TDesAboutForm::ThousandsCBClick(TObject*) { DesignThousandSeparators = ThousandsCB->Checked(); }
void TDesAboutForm::CurrSymbolCBClick(TObject*) { DesignCurrencySymbol = CurrSymbolCB->Checked(); }
void TDesAboutForm::AllowCalcCBClick(TObject*) { DesignCalcInFloats = AllowCalcCB->Checked(); }

void QUNDoAbout() {
    const TOwned<TComponent> dialog(CreateComponent(ClassRef<TDesAboutForm>(), Application));
    if (static_cast<TDesAboutForm&>(*dialog).ShowModal() == mrOk) SaveDesignSettings();
}

IMPLEMENT_METACLASS(TQUNAboutEditor, TDefaultEditor)

void TQUNAboutEditor::ExecuteVerb(Integer) {
    QUNDoAbout();
    GetDesigner()->Modified();
}

String TQUNAboutEditor::GetVerb(Integer) { return "Abo&ut/Config QUNLYX"; }

Integer TQUNAboutEditor::GetVerbCount() { return 1; }

void Initialization() { Unit.Enter(); }
void Finalization() { Unit.Leave(); }

} // namespace QUNLYXDesignAbout
