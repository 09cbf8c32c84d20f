// QUNLYXCalcForm (qunlyxrt): the calculator dialog's form.
//
// The form's layout is stored (QUNLYXCalcForm.dfm, the resource TQUNCALCFORM); the arithmetic
// is a TCalcEngine (QUNLYXCalcEngine.h). The form shows the engine's display and answers its
// buttons and the keyboard alike: with KeyPreview the form sees every key first, takes the
// characters that name a calculator key (CalcKeyOf: "7", "+", "=", "c", ...) and Backspace,
// Delete (CE) and F9 (±), and leaves Enter and Escape to OK and Cancel. The decimal point key
// shows the locale's DecimalSeparator.
//
// The option byte that DisplayCalc passes on, bit by bit:
//   1 coStartCleared   the display starts at 0 rather than at the value (Cancel still leaves the
//                      value as it was);
//   2 coMemoryKeys     the memory keys MC, MR, MS and M+ are shown and answered;
//   4 coEvaluateOnOK   OK first completes the pending operation, as = would but without
//                      repeating the last one, so 2+3 OK accepts 5. Without it OK accepts what
//                      the display shows (3). This is what a property editor wants: the user
//                      types a calculation and accepts it.
// Other bits are not defined; an option with one of them is an ERangeError. While the display
// shows an error, OK is disabled and the dialog cannot be accepted; with coEvaluateOnOK an
// evaluation on OK that fails (8/0 OK) shows the error and keeps the dialog open.
#pragma once

#include "vcl/Forms.h"
#include "QUNLYXCalcEngine.h"

class TPanel;
class TSpeedButton;
class TBitBtn;

namespace QUNLYXLabels {
class TQUNLYXLabel;
}

namespace QUNLYXCalcForm {

enum TQUNCalcOption : Byte { coStartCleared = 1, coMemoryKeys = 2, coEvaluateOnOK = 4 };
constexpr Byte coAllOptions = coStartCleared | coMemoryKeys | coEvaluateOnOK;

// An ERangeError quoting Option when it has a bit that is not defined.
void CheckCalcOption(Byte Option);

// The calculator dialog, built from its stored form.
class TQUNCalcForm : public TForm {
public:
    using TForm::TForm;
    DECLARE_METACLASS(TQUNCalcForm);

    // Starts the calculator on Value as Option says (CheckCalcOption first).
    void Start(Extended Value, Byte Option);
    const QUNLYXCalcEngine::TCalcEngine& Engine() const { return FEngine; }
    // The value the dialog was accepted with; valid once ShowModal has returned mrOk.
    Extended Result() const { return FEngine.Value(); }
    // A key as the calculator's buttons press it.
    void PressKey(QUNLYXCalcEngine::TCalcKey Key);
    // What the display shows while the engine has failed ("Cannot divide by zero").
    String ShownError() const override;

    TPanel* DisplayPanel = nullptr;
    QUNLYXLabels::TQUNLYXLabel* Display = nullptr;
    TPanel* MemoryPanel = nullptr;
    TSpeedButton* MemoryClearBtn = nullptr;
    TSpeedButton* MemoryRecallBtn = nullptr;
    TSpeedButton* MemoryStoreBtn = nullptr;
    TSpeedButton* MemoryAddBtn = nullptr;
    TPanel* KeysPanel = nullptr;
    TSpeedButton* BackspaceBtn = nullptr;
    TSpeedButton* ClearEntryBtn = nullptr;
    TSpeedButton* ClearBtn = nullptr;
    TSpeedButton* Digit7Btn = nullptr;
    TSpeedButton* Digit8Btn = nullptr;
    TSpeedButton* Digit9Btn = nullptr;
    TSpeedButton* DivideBtn = nullptr;
    TSpeedButton* PercentBtn = nullptr;
    TSpeedButton* Digit4Btn = nullptr;
    TSpeedButton* Digit5Btn = nullptr;
    TSpeedButton* Digit6Btn = nullptr;
    TSpeedButton* MultiplyBtn = nullptr;
    TSpeedButton* NegateBtn = nullptr;
    TSpeedButton* Digit1Btn = nullptr;
    TSpeedButton* Digit2Btn = nullptr;
    TSpeedButton* Digit3Btn = nullptr;
    TSpeedButton* SubtractBtn = nullptr;
    TSpeedButton* Digit0Btn = nullptr;
    TSpeedButton* PointBtn = nullptr;
    TSpeedButton* AddBtn = nullptr;
    TSpeedButton* EqualsBtn = nullptr;
    TPanel* ButtonPanel = nullptr;
    TBitBtn* OKBtn = nullptr;
    TBitBtn* CancelBtn = nullptr;

    void FormCreate(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);
    void FormCloseQuery(TObject* Sender, Boolean& CanClose);
    void KeyClick(TObject* Sender);

private:
    void ShowEngine();

    QUNLYXCalcEngine::TCalcEngine FEngine;
    Byte FOption = 0;
};

} // namespace QUNLYXCalcForm
