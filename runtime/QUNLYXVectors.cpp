/*
 * Builds panels that show a vector or a matrix as number edits and convert those numbers to and
 * from one stored text. A shape change first adds or deletes edits, then has the panel place them;
 * a resize only repeats the placement. Reading the text splits it, checks its shape against the
 * current edits and parses every number before the first edit is set, so refused text changes
 * nothing. The dimension, or the rows and columns, must therefore be set before the values. An
 * edit's change event is passed on as the panel's own.
 */
#include "QUNLYXVectors.h"
#include "QUNLYXClassRefDefs.h"

#include <charconv>

namespace QUNLYXVectors {

using QUNLYXEdits::TQUNFloatEdit;

namespace {

// Stands between neighbours and also at both ends, so n cells take n + 1 gaps.
constexpr Longint Gap = 2;
constexpr Longint EditHeight = 21;

// Names the component in error messages, falling back on its class while it has no name.
String Describe(const TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }

// The shortest text that reads back to the same Extended, with '.' whatever the locale.
String StoredNumber(Extended v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? String(buf, end) : String("0");
}

// The loop runs one step past the last character to close the final part, so n separators always
// give n + 1 parts: "1;;3" gives "1", "" and "3", and empty text gives one empty part. Callers
// rely on this to count elements.
std::vector<String> SplitText(const String& s, char sep) {
    std::vector<String> parts;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep) {
            parts.push_back(Trim(s.substr(start, i - start)));
            start = i + 1;
        }
    return parts;
}

Extended ReadStoredNumber(const String& part, const String& whole) {
    Extended v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // from_chars stops at the first character it can't use, so the end must be checked too: "1.5x"
    // would otherwise read as 1.5. A number out of range is refused as well.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size())
        throw EConvertError(QuotedStr(whole) + " is not a list of numbers: " + QuotedStr(part) + " is not a number");
    return v;
}

TQUNFloatEdit* NewElement(TWinControl* panel, Byte decimals, const TNotifyEvent& onChange) {
    auto* edit = new TQUNFloatEdit(panel);
    edit->SetParent(panel);
    edit->SetDecimals(decimals);
    // Connected last, so nothing raised during the set-up above reaches the panel.
    edit->OnChange = onChange;
    return edit;
}

} // namespace

TQUNCustomPanel::TQUNCustomPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}

// ---- TQUNVectorEdit ----

TQUNVectorEdit::TQUNVectorEdit(TComponent* AOwner) : TQUNCustomPanel(AOwner) {
    // With csSetCaption a VCL control takes its Name as its caption, which the panel would draw
    // among the edits.
    FControlStyle.Exclude(csSetCaption);
    InitBounds(250, 33);
    SetDimension(3);
}

QUNLYXEdits::TQUNFloatEdit* TQUNVectorEdit::Element(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(FElements.size()))
        throw ERangeError(IntToStr(Index) + " is not an element of " + Describe(this) + " (0 to " +
                          IntToStr(static_cast<Int64>(FElements.size()) - 1) + ")");
    return FElements[static_cast<size_t>(Index)];
}

// The range check comes before any change, so a refused value leaves the panel as it was. Edits
// are added and removed at the end only: going from 3 to 5 keeps elements 0 to 2 in place.
void TQUNVectorEdit::SetDimension(Byte AValue) {
    if (AValue < 1 || AValue > MaxDimension)
        throw ERangeError(IntToStr(AValue) + " is not a valid Dimension for " + Describe(this) + " (1 to " +
                          IntToStr(MaxDimension) + ")");
    while (FElements.size() > AValue) {
        delete FElements.back();
        FElements.pop_back();
    }
    while (FElements.size() < AValue)
        FElements.push_back(NewElement(this, FDecimals, TNotifyEvent::Of<&TQUNVectorEdit::ElementChanged>(this)));
    // Must follow the changes to FElements, since an override matches its own controls to the new
    // count.
    ShapeChanged();
    Layout();
}

void TQUNVectorEdit::SetDecimals(Byte AValue) {
    for (TQUNFloatEdit* e : FElements) e->SetDecimals(AValue);  // checks the value
    // Kept for edits created later, and stored only once the existing ones have accepted the
    // value.
    FDecimals = AValue;
}

// The elements 1, 0.5 and 1000000 give "1;0.5;1e+06", as to_chars picks the exponent form where it
// is shorter.
String TQUNVectorEdit::Values() const {
    String text;
    for (size_t i = 0; i < FElements.size(); ++i) text += (i ? ";" : "") + StoredNumber(FElements[i]->Value());
    return text;
}

void TQUNVectorEdit::SetValues(const String& AValue) {
    const auto parts = SplitText(AValue, ';');
    if (parts.size() != FElements.size())
        throw EConvertError(QuotedStr(AValue) + " does not hold the " + IntToStr(FElements.size()) + " elements of " +
                            Describe(this));
    std::vector<Extended> values;
    for (const String& p : parts) values.push_back(ReadStoredNumber(p, AValue));
    for (size_t i = 0; i < values.size(); ++i) FElements[i]->SetValue(values[i]);
}

// Handlers receive the panel as sender, not the edit that changed.
void TQUNVectorEdit::ElementChanged(TObject*) { OnChange(this); }

void TQUNVectorEdit::Layout() {
    TRect r = ClientRect();
    AdjustClientRect(r);
    const auto n = static_cast<Longint>(FElements.size());
    // There are no elements until the constructor calls SetDimension, and the next line divides by
    // n.
    if (n == 0) return;
    // A cell holds the lead space and the edit. In a 250 by 33 area with three elements, cell is
    // (250 - 8) / 3 = 80, the cells start at 2, 84 and 166, and the edits are 21 high from top 6.
    // A lead of 16 moves the first edit to 18 and leaves it 64 wide.
    const Longint cell = std::max<Longint>(0, (r.Width() - (n + 1) * Gap) / n);
    const Longint height = std::max<Longint>(0, std::min(EditHeight, r.Height() - 2 * Gap));
    const Longint top = r.Top + std::max<Longint>(0, (r.Height() - height) / 2);
    for (Longint i = 0; i < n; ++i) {
        const Longint left = r.Left + Gap + i * (cell + Gap) + LeadWidth();
        FElements[static_cast<size_t>(i)]->SetBounds(left, top, std::max<Longint>(0, cell - LeadWidth()), height);
    }
}

// ---- TQUNLabelledVectorEdit ----

TQUNLabelledVectorEdit::TQUNLabelledVectorEdit(TComponent* AOwner) : TQUNVectorEdit(AOwner) { ShapeChanged(); }

// The number of captions need not match the elements: a surplus one stays in FCaptions and appears
// when the dimension grows.
void TQUNLabelledVectorEdit::SetCaptions(const String& AValue) {
    FCaptions = AValue;
    ShapeChanged();
}

TLabel* TQUNLabelledVectorEdit::ElementLabel(int Index) const {
    Element(Index);  // checks the index
    return FLabels[static_cast<size_t>(Index)];
}

// Keeps one label per element. While the base constructor runs, its SetDimension call can't reach
// this override, so this class's constructor calls it again to create the first labels.
void TQUNLabelledVectorEdit::ShapeChanged() {
    while (FLabels.size() > FElements.size()) {
        delete FLabels.back();
        FLabels.pop_back();
    }
    while (FLabels.size() < FElements.size()) {
        auto* label = new TLabel(this);
        label->SetParent(this);
        FLabels.push_back(label);
    }
    const auto captions = SplitText(FCaptions, ';');
    for (size_t i = 0; i < FLabels.size(); ++i) FLabels[i]->SetCaption(i < captions.size() ? captions[i] : String());
    Layout();
}

void TQUNLabelledVectorEdit::Layout() {
    // The edits go first because each label is placed from its edit's position: an edit at left 18
    // and top 6 puts its label at 2 and 9.
    TQUNVectorEdit::Layout();
    for (size_t i = 0; i < FLabels.size() && i < FElements.size(); ++i) {
        const TQUNFloatEdit* e = FElements[i];
        FLabels[i]->SetBounds(std::max<Longint>(0, e->Left() - LeadWidth()), e->Top() + 3, LeadWidth(), EditHeight - 6);
    }
}

// ---- TQUNMatrixEdit ----

TQUNMatrixEdit::TQUNMatrixEdit(TComponent* AOwner) : TQUNCustomPanel(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    InitBounds(200, 100);
    // Sets both sizes at once; SetRows alone would pass on the initial FCols of 0 and be refused.
    Reshape(3, 3);
}

QUNLYXEdits::TQUNFloatEdit* TQUNMatrixEdit::Element(int Row, int Col) const {
    // Row and column are checked separately, because with three columns (0, 3) would otherwise
    // land on (1, 0).
    if (Row < 0 || Row >= FRows || Col < 0 || Col >= FCols)
        throw ERangeError("(" + IntToStr(Row) + ", " + IntToStr(Col) + ") is not an element of " + Describe(this) + " (" +
                          IntToStr(FRows) + " by " + IntToStr(FCols) + ")");
    return FElements[static_cast<size_t>(Row) * FCols + static_cast<size_t>(Col)];
}

// Edits keep their row and column, not their place in the list: going from 3 by 3 to 2 by 4 moves
// (1, 0) from index 3 to index 4, deletes the third row and creates a fourth column. FRows and
// FCols must hold the old shape until the old list has been walked.
void TQUNMatrixEdit::Reshape(Byte Rows, Byte Cols) {
    for (Byte v : {Rows, Cols})
        if (v < 1 || v > MaxOrder)
            throw ERangeError(IntToStr(v) + " is not a valid number of rows or columns for " + Describe(this) + " (1 to " +
                              IntToStr(MaxOrder) + ")");
    std::vector<TQUNFloatEdit*> next(static_cast<size_t>(Rows) * Cols, nullptr);
    for (int r = 0; r < FRows; ++r)
        for (int c = 0; c < FCols; ++c) {
            TQUNFloatEdit*& old = FElements[static_cast<size_t>(r) * FCols + static_cast<size_t>(c)];
            if (r < Rows && c < Cols) next[static_cast<size_t>(r) * Cols + static_cast<size_t>(c)] = old;
            else delete old;
        }
    for (TQUNFloatEdit*& e : next)
        if (!e) e = NewElement(this, FDecimals, TNotifyEvent::Of<&TQUNMatrixEdit::ElementChanged>(this));
    FElements = std::move(next);
    FRows = Rows;
    FCols = Cols;
    Layout();
}

void TQUNMatrixEdit::SetDecimals(Byte AValue) {
    for (TQUNFloatEdit* e : FElements) e->SetDecimals(AValue);
    FDecimals = AValue;
}

String TQUNMatrixEdit::Values() const {
    String text;
    for (int r = 0; r < FRows; ++r) {
        if (r) text += ";";
        for (int c = 0; c < FCols; ++c) text += (c ? "," : "") + StoredNumber(Value(r, c));
    }
    return text;
}

// Numbers are gathered row by row, the order of FElements, so one index serves both at the end: in
// a 2 by 2 matrix "1,2;3,4" puts 3, at index 2, in (1, 0). The first row of the wrong length stops
// the parsing.
void TQUNMatrixEdit::SetValues(const String& AValue) {
    const auto rows = SplitText(AValue, ';');
    std::vector<Extended> values;
    bool shaped = rows.size() == FRows;
    for (size_t r = 0; shaped && r < rows.size(); ++r) {
        const auto cols = SplitText(rows[r], ',');
        shaped = cols.size() == FCols;
        for (size_t c = 0; shaped && c < cols.size(); ++c) values.push_back(ReadStoredNumber(cols[c], AValue));
    }
    if (!shaped)
        throw EConvertError(QuotedStr(AValue) + " is not a " + IntToStr(FRows) + " by " + IntToStr(FCols) +
                            " matrix for " + Describe(this));
    for (size_t i = 0; i < values.size(); ++i) FElements[i]->SetValue(values[i]);
}

void TQUNMatrixEdit::ElementChanged(TObject*) { OnChange(this); }

// Unlike the vector, the grid starts at the top and isn't centred. A 200 by 100 area with 3 by 3
// elements gives w = 64 and h = 21, with columns at 2, 68 and 134 and rows at 2, 25 and 48.
void TQUNMatrixEdit::Layout() {
    TRect r = ClientRect();
    AdjustClientRect(r);
    if (FRows == 0 || FCols == 0) return;
    const Longint w = std::max<Longint>(0, (r.Width() - (FCols + 1) * Gap) / FCols);
    const Longint h = std::max<Longint>(0, std::min(EditHeight, (r.Height() - (FRows + 1) * Gap) / FRows));
    for (int row = 0; row < FRows; ++row)
        for (int col = 0; col < FCols; ++col)
            Element(row, col)->SetBounds(r.Left + Gap + col * (w + Gap), r.Top + Gap + row * (h + Gap), w, h);
}

// ---- metaclasses ----

IMPLEMENT_METACLASS(TQUNCustomPanel, TCustomPanel,
    .With(PublishPanelProperties))

IMPLEMENT_METACLASS(TQUNVectorEdit, TQUNCustomPanel,
    .Property("Dimension", &TQUNVectorEdit::Dimension, &TQUNVectorEdit::SetDimension, 3)
    .Property("Decimals", &TQUNVectorEdit::Decimals, &TQUNVectorEdit::SetDecimals, 2)
    .Property("Values", &TQUNVectorEdit::Values, &TQUNVectorEdit::SetValues)
    .Property("OnChange", &TQUNVectorEdit::OnChange))

IMPLEMENT_METACLASS(TQUNLabelledVectorEdit, TQUNVectorEdit,
    .Property("Captions", &TQUNLabelledVectorEdit::Captions, &TQUNLabelledVectorEdit::SetCaptions))

IMPLEMENT_METACLASS(TQUNMatrixEdit, TQUNCustomPanel,
    .Property("Rows", &TQUNMatrixEdit::Rows, &TQUNMatrixEdit::SetRows, 3)
    .Property("Cols", &TQUNMatrixEdit::Cols, &TQUNMatrixEdit::SetCols, 3)
    .Property("Decimals", &TQUNMatrixEdit::Decimals, &TQUNMatrixEdit::SetDecimals, 2)
    .Property("Values", &TQUNMatrixEdit::Values, &TQUNMatrixEdit::SetValues)
    .Property("OnChange", &TQUNMatrixEdit::OnChange))

} // namespace QUNLYXVectors

QUN_CLASS_REF(QUNLYXVectors, TQUNCustomPanel)
QUN_CLASS_REF(QUNLYXVectors, TQUNVectorEdit)
QUN_CLASS_REF(QUNLYXVectors, TQUNLabelledVectorEdit)
QUN_CLASS_REF(QUNLYXVectors, TQUNMatrixEdit)
