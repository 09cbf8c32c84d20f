// QUNLYXDesignAbout: the About/Config dialog, its component editor, and where the design
// settings persist.
//
// The unit's initialisation loads the three design settings from the current user's registry
// (key "\Software\Vandrosk", section "QUNLYX"); a value that is absent leaves its setting at
// its initial value. The initialisation is counted: a second package that initialises this unit
// does not read the registry again. Nothing is saved on unload.
//
// The dialog's check boxes write their setting the moment they are clicked; OK also saves all
// three to the registry, Cancel saves nothing (the clicked values stay in memory). The
// component editor's one verb opens the dialog and then tells the designer the form changed.
#pragma once

#include "designintf/ComponentEditors.h"
#include "vcl/Forms.h"

class TPanel;
class TPageControl;
class TTabSheet;
class TCheckBox;
class TBitBtn;
class TLabel;
class TCustomLabel;
class TGraphicControl;

namespace QUNLYXDesignAbout {

// The About/Config dialog, built from its stored form.
class TDesAboutForm : public TForm {
public:
    DECLARE_METACLASS(TDesAboutForm);
    using TForm::TForm;

    // The components of the layout, in their declared order. The suite's labels and line are
    // runtime classes known here by reference only, so they are held as their platform bases.
    TPanel* Panel1 = nullptr;
    TPageControl* PC = nullptr;
    TTabSheet* AboutTS = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TCheckBox* ThousandsCB = nullptr;
    TCheckBox* CurrSymbolCB = nullptr;
    TCustomLabel* QUNLYXLabel1 = nullptr;
    TPanel* Panel2 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    TCustomLabel* QUNLYXLabel2 = nullptr;
    TCustomLabel* Label1 = nullptr;
    TCustomLabel* QUNLYXLabel3 = nullptr;
    TGraphicControl* QUNHLine1 = nullptr;
    TCheckBox* AllowCalcCB = nullptr;
    TLabel* Label2 = nullptr;

    void ThousandsCBClick(TObject* Sender);
    void FormCreate(TObject* Sender);
    void CurrSymbolCBClick(TObject* Sender);
    void AllowCalcCBClick(TObject* Sender);
};

// The dialog's form variable, as the unit declares it; the dialog is kept in a local, so
// nothing ever assigns it.
extern TDesAboutForm* DesAboutForm;

// Shows the About/Config dialog modally and saves the settings when it ends with OK.
void QUNDoAbout();

// The About/Config entry of the suite's components' context menu.
class TQUNAboutEditor : public TDefaultEditor {
public:
    using TDefaultEditor::TDefaultEditor;
    DECLARE_METACLASS(TQUNAboutEditor);

    void ExecuteVerb(Integer Index) override;
    String GetVerb(Integer Index) override;
    Integer GetVerbCount() override;
};

void Initialization();
void Finalization();

} // namespace QUNLYXDesignAbout
