/*
 * Works a calculator key by key: Press hands each key to one handler, digits build the text in
 * FEntry, and EndEntry turns it into the number FX. An operator moves FX to FAcc and waits in
 * FPending until the next operator or Equals applies it, strictly left to right without
 * precedence. FHasX tells whether FX is a right operand already given or just the left one still
 * shown. An error stops all keys but the two that clear.
 */
#include "QUNLYXCalcEngine.h"

#include "rtl/FloatText.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace QUNLYXCalcEngine {

namespace {

// A zero that arithmetic made negative (0 * -5) would show as "-0", which no desk calculator does.
Extended Unsigned0(Extended v) { return v == 0 ? 0 : v; }

} // namespace

std::optional<TCalcKey> CalcKeyOf(const String& Name) {
    // Counts on the digit keys being consecutive in the enumeration: "7" is Digit0 + 7.
    if (Name.size() == 1 && Name[0] >= '0' && Name[0] <= '9')
        return static_cast<TCalcKey>(static_cast<int>(TCalcKey::Digit0) + (Name[0] - '0'));
    if (Name == "." || Name == FormatSettings().DecimalSeparator) return TCalcKey::Point;
    static const struct { const char* Name; TCalcKey Key; } names[] = {
        {"+", TCalcKey::Add}, {"-", TCalcKey::Subtract}, {"*", TCalcKey::Multiply}, {"\xC3\x97", TCalcKey::Multiply},
        {"/", TCalcKey::Divide}, {"\xC3\xB7", TCalcKey::Divide}, {"=", TCalcKey::Equals}, {"%", TCalcKey::Percent},
        {"\xC2\xB1", TCalcKey::Negate}, {"+/-", TCalcKey::Negate}, {"F9", TCalcKey::Negate},
        {"Backspace", TCalcKey::Backspace}, {"CE", TCalcKey::ClearEntry}, {"Delete", TCalcKey::ClearEntry},
        {"C", TCalcKey::Clear}, {"c", TCalcKey::Clear}, {"MC", TCalcKey::MemoryClear},
        {"MR", TCalcKey::MemoryRecall}, {"MS", TCalcKey::MemoryStore}, {"M+", TCalcKey::MemoryAdd},
    };
    for (const auto& n : names)
        if (Name == n.Name) return n.Key;
    return std::nullopt;
}

TCalcEngine::TCalcEngine(Extended StartValue) : FX(StartValue) {
    // An infinite or NaN start fails at once and shows the value's own text instead of one of
    // Fail's messages.
    if (!std::isfinite(StartValue)) {
        FError = TCalcError::NotANumber;
        FErrorText = FloatToStr(StartValue, ftExtended);
    }
}

void TCalcEngine::Press(TCalcKey Key) {
    if (Failed()) {
        // Whatever was pending led to the error, so there is nothing left to keep.
        if (Key == TCalcKey::Clear || Key == TCalcKey::ClearEntry) Clear();
        return;
    }
    switch (Key) {
    case TCalcKey::Point: Point(); break;
    case TCalcKey::Add: Operator(TOp::Add); break;
    case TCalcKey::Subtract: Operator(TOp::Subtract); break;
    case TCalcKey::Multiply: Operator(TOp::Multiply); break;
    case TCalcKey::Divide: Operator(TOp::Divide); break;
    case TCalcKey::Equals: Equals(true); break;
    case TCalcKey::Percent: Percent(); break;
    case TCalcKey::Negate: Negate(); break;
    case TCalcKey::Backspace: Backspace(); break;
    case TCalcKey::ClearEntry: ClearEntry(); break;
    case TCalcKey::Clear: Clear(); break;
    case TCalcKey::MemoryClear:
    case TCalcKey::MemoryRecall:
    case TCalcKey::MemoryStore:
    case TCalcKey::MemoryAdd: Memory(Key); break;
    // Digits are what the cases above leave over, so a new key needs its own case or it would be
    // typed as a character.
    default: Digit(static_cast<char>('0' + (static_cast<int>(Key) - static_cast<int>(TCalcKey::Digit0)))); break;
    }
}

// Passing false keeps this from repeating the last operation: after 2 + 3 = it leaves 5, where
// another = would give 8.
void TCalcEngine::EvaluatePending() {
    if (Failed()) return;
    if (FPending != TOp::None) Equals(false);
    else EndEntry();
}

String TCalcEngine::Display() const {
    if (Failed()) return FErrorText;
    // During entry the typed text itself is shown, so "1.50" keeps its last zero. FEntry holds '.'
    // in every locale; the separator is swapped in below.
    if (!FEntering) return FloatToStr(FX, ftExtended);
    String text;
    for (char c : FEntry) {
        if (c == '.') text += FormatSettings().DecimalSeparator;
        else text += c;
    }
    return text;
}

// Reads what is shown and applies nothing: after 2 + 3 it is 3 until the pending addition is
// carried out.
Extended TCalcEngine::Value() const {
    if (Failed())
        throw EInvalidOperation("The calculator shows " + QuotedStr(FErrorText) + " and holds no value");
    return Current();
}

std::optional<TCalcKey> TCalcEngine::PendingOperation() const {
    switch (FPending) {
    case TOp::Add: return TCalcKey::Add;
    case TOp::Subtract: return TCalcKey::Subtract;
    case TOp::Multiply: return TCalcKey::Multiply;
    case TOp::Divide: return TCalcKey::Divide;
    case TOp::None: break;
    }
    return std::nullopt;
}

Extended TCalcEngine::Current() const {
    // The display text, not FEntry, is what the locale's reader takes: with a comma for the
    // decimal separator it may refuse '.', which groups thousands there.
    return FEntering ? Unsigned0(StrToFloat(Display(), ftExtended)) : FX;
}

// A number started after = begins a new calculation, so the old operation must not repeat: 2 + 3 =
// 7 = stays at 7.
void TCalcEngine::BeginNumber() {
    if (FAfterEquals) {
        FLastOp = TOp::None;
        FAfterEquals = false;
    }
    FHasX = true;
}

void TCalcEngine::Digit(char d) {
    if (!FEntering) {
        BeginNumber();
        FEntering = true;
        FEntry = "0";
    }
    // Sign and point do not count towards the limit, and digits beyond it are ignored. A lone zero
    // is replaced, so "-0" and 5 give "-5".
    const auto digits = std::count_if(FEntry.begin(), FEntry.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (FEntry == "0" || FEntry == "-0") FEntry.back() = d;
    else if (digits < MaxEntryDigits) FEntry += d;
}

void TCalcEngine::Point() {
    if (!FEntering) {
        BeginNumber();
        FEntering = true;
        FEntry = "0";
    }
    if (FEntry.find('.') == String::npos) FEntry += '.';
}

void TCalcEngine::EndEntry() {
    if (!FEntering) return;
    FX = Current();
    FEntering = false;
}

// In 2 + 3 * the addition is done first and 5 becomes the left operand. In 2 + * no right operand
// was given, so the operator is merely replaced.
void TCalcEngine::Operator(TOp op) {
    EndEntry();
    if (FPending == TOp::None) {
        FAcc = FX;
    } else if (FHasX) {
        Extended r;
        if (!Apply(FAcc, FPending, FX, r)) return;
        FAcc = r;
    }
    FX = FAcc;
    FPending = op;
    FHasX = false;
    FAfterEquals = false;
}

void TCalcEngine::Equals(bool repeat) {
    EndEntry();
    Extended r;
    if (FPending != TOp::None) {
        // Without a right operand the left one serves twice: 5 + = gives 10. The operand is
        // remembered, so further = presses give 15 and 20.
        const Extended right = FHasX ? FX : FAcc;
        if (!Apply(FAcc, FPending, right, r)) return;
        FLastOp = FPending;
        FLastOperand = right;
        FPending = TOp::None;
    } else if (repeat && FLastOp != TOp::None) {
        if (!Apply(FX, FLastOp, FLastOperand, r)) return;
    } else {
        return;
    }
    FX = r;
    FHasX = true;
    FAfterEquals = true;
}

// With + or - pending it takes a share of the left operand: 200 + 10 % shows 20, and = then gives
// 220. Otherwise it divides by 100. The pending operation stays.
void TCalcEngine::Percent() {
    EndEntry();
    const Extended x = FHasX ? FX : FAcc;
    Extended r;
    if (FPending == TOp::Add || FPending == TOp::Subtract) {
        // The product first: 200 * 10 / 100 is exact, 200 * 0.1 is not.
        r = FAcc * x / 100;
        // The product can overflow although the result fits, so the division is then tried first.
        if (!std::isfinite(r)) r = FAcc * (x / 100);
    } else {
        r = x / 100;
    }
    if (!std::isfinite(r)) return Fail(TCalcError::Overflow);
    FX = Unsigned0(r);
    FHasX = true;
}

void TCalcEngine::Negate() {
    // Changes the text, not the number, so typing can go on: 12 negated and then 3 gives -123.
    if (FEntering) {
        if (FEntry[0] == '-') FEntry.erase(0, 1);
        else FEntry.insert(0, 1, '-');
        return;
    }
    // After an operator the value shown is the left operand; its negation is the right one.
    FX = Unsigned0(-(FHasX ? FX : FAcc));
    FHasX = true;
}

void TCalcEngine::Backspace() {
    // A computed or recalled number has no typed digits to remove.
    if (!FEntering) return;
    FEntry.pop_back();
    if (FEntry.empty() || FEntry == "-") FEntry = "0";
}

// FAcc and FPending stay, so just the operand is retyped: 2 + 9 CE 3 = gives 5.
void TCalcEngine::ClearEntry() {
    FEntering = true;
    FEntry = "0";
    FHasX = true;
}

void TCalcEngine::Clear() {
    // Memory is carried over the reset, which wipes everything else, including an error.
    const Extended memory = FMemory;
    *this = TCalcEngine();
    FMemory = memory;
}

void TCalcEngine::Memory(TCalcKey key) {
    switch (key) {
    case TCalcKey::MemoryClear: FMemory = 0; break;
    case TCalcKey::MemoryRecall:
        // Recall drops a half-typed entry, and its value counts as a newly given number.
        FEntering = false;
        BeginNumber();
        FX = FMemory;
        break;
    case TCalcKey::MemoryStore: EndEntry(); FMemory = FX; break;
    case TCalcKey::MemoryAdd: {
        EndEntry();
        const Extended sum = FMemory + FX;
        // Checked before storing, so an overflow leaves the memory as it was.
        if (!std::isfinite(sum)) return Fail(TCalcError::Overflow);
        FMemory = Unsigned0(sum);
        break;
    }
    default: break;
    }
}

// On false the engine has already failed and result must not be used; callers return at once.
bool TCalcEngine::Apply(Extended left, TOp op, Extended right, Extended& result) {
    switch (op) {
    case TOp::Add: result = left + right; break;
    case TOp::Subtract: result = left - right; break;
    case TOp::Multiply: result = left * right; break;
    case TOp::Divide:
        if (right == 0) {
            Fail(TCalcError::DivideByZero);
            return false;
        }
        result = left / right;
        break;
    case TOp::None: result = right; break;
    }
    if (!std::isfinite(result)) {
        Fail(TCalcError::Overflow);
        return false;
    }
    result = Unsigned0(result);
    return true;
}

// Dropping the entry and the pending operation leaves nothing to resume; Press then waits for a
// clear key.
void TCalcEngine::Fail(TCalcError error) {
    FError = error;
    FErrorText = error == TCalcError::DivideByZero ? "Cannot divide by zero" : "Overflow";
    FEntering = false;
    FPending = TOp::None;
}

} // namespace QUNLYXCalcEngine
