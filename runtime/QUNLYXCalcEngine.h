// QUNLYXCalcEngine (qunlyxrt): the arithmetic of the calculator dialog, without any form.
//
// A desk calculator with immediate execution, computing in Extended. Each operator applies the
// pending one first, so 2+3*4= is (2+3)*4 = 20: what a simple calculator does and what its user
// sees happen key by key; there is no operator precedence.
//
// What the display holds. While a number is being typed the display shows exactly the keys
// typed (the decimal point as the locale's DecimalSeparator, a leading "-" after ±), at most
// MaxEntryDigits digits; the number it stands for is that text correctly rounded to Extended.
// Any other time it shows the value held, as FloatToStr(Value, ftExtended) writes it: the
// shortest text that reads back to the same Extended. Results that are zero are +0.
//
// Keys, in desk-calculator terms:
// - An operator (+ - * /) after another one replaces it: 2+*3= is 6.
// - = applies the pending operation to the display, or to the left operand itself when nothing
//   was typed after the operator (7+= is 14). = again repeats the last operation with the same
//   right operand on the result (2+3== is 8). A number typed or recalled after = starts a new
//   calculation, and = then repeats nothing.
// - % turns the display into a percentage: after + or - it is that percentage of the left
//   operand (200+10%= is 220, 100-10%= is 90), after * or / the display divided by 100
//   (50*10%= is 5), and without an operation the display divided by 100.
// - ± negates the entry being typed (a lone 0 too: 0 ± 5 types -5) or the value shown.
// - Backspace takes back the last key of the entry; on a result it does nothing.
// - CE clears the entry to 0 and keeps the calculation (2+3 CE 4= is 6); C clears everything
//   but the memory.
// - MC, MR, MS, M+ clear, recall, store and add to the memory, which starts at 0.
// Division by zero and a result beyond the range of Extended put the calculator into an error
// state that shows "Cannot divide by zero" or "Overflow"; so does a start value that is not a
// number (NAN, INF, -INF), shown as such. Only C or CE leaves that state (both start over at 0);
// every other key is ignored while it lasts, and Value() has nothing to give.
#pragma once

#include "rtl/System.h"

#include <optional>

namespace QUNLYXCalcEngine {

enum class TCalcKey {
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Point, Add, Subtract, Multiply, Divide, Equals, Percent, Negate,
    Backspace, ClearEntry, Clear,
    MemoryClear, MemoryRecall, MemoryStore, MemoryAdd,
};

enum class TCalcError { None, DivideByZero, Overflow, NotANumber };

// The key a keyboard name stands for: "0".."9"; "." and the locale's DecimalSeparator; "+",
// "-", "*" or "×", "/" or "÷"; "=", "%"; "±", "+/-" or "F9" (negate); "Backspace"; "CE" or
// "Delete" (clear entry); "C" or "c" (clear); "MC", "MR", "MS", "M+". Any other name has none.
std::optional<TCalcKey> CalcKeyOf(const String& Name);

class TCalcEngine {
public:
    // Enough digits to tell any two Extended values apart; further digits are ignored.
    static constexpr int MaxEntryDigits = 21;

    // Starts with StartValue on the display, nothing pending and an empty memory.
    explicit TCalcEngine(Extended StartValue = 0);

    void Press(TCalcKey Key);
    // Completes the calculation in progress as = would, but repeats nothing: 2+3 becomes 5,
    // 2+3= stays 5. An entry being typed is ended, so the display shows its value.
    void EvaluatePending();

    String Display() const;
    // The number the display holds; in the error state an EInvalidOperation quoting the display.
    Extended Value() const;

    TCalcError Error() const { return FError; }
    bool Failed() const { return FError != TCalcError::None; }
    bool Entering() const { return FEntering; }
    // The operator waiting for its right operand (Add, Subtract, Multiply, Divide), if any.
    std::optional<TCalcKey> PendingOperation() const;
    Extended Memory() const { return FMemory; }

private:
    enum class TOp { None, Add, Subtract, Multiply, Divide };

    void Digit(char d);
    void Point();
    void Operator(TOp op);
    void Equals(bool repeat);
    void Percent();
    void Negate();
    void Backspace();
    void ClearEntry();
    void Clear();
    void Memory(TCalcKey key);
    // Ends the entry being typed: the display then holds its value.
    void EndEntry();
    // A number that starts afresh (typed or recalled): after = it begins a new calculation.
    void BeginNumber();
    // Left op right, or the error state (and false) when that has no finite result.
    bool Apply(Extended left, TOp op, Extended right, Extended& result);
    void Fail(TCalcError error);
    Extended Current() const;

    Extended FAcc = 0;          // the left operand of the pending operation
    TOp FPending = TOp::None;
    Extended FX = 0;            // the value shown when no entry is being typed
    bool FHasX = true;          // whether a right operand was given since the operator
    bool FEntering = false;
    String FEntry;              // ASCII: an optional "-", digits, at most one "."
    bool FAfterEquals = false;
    TOp FLastOp = TOp::None;    // what = repeats
    Extended FLastOperand = 0;
    Extended FMemory = 0;
    TCalcError FError = TCalcError::None;
    String FErrorText;
};

} // namespace QUNLYXCalcEngine
