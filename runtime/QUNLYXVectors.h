// QUNLYXVectors (qunlyxrt): panels that edit a vector or a matrix of numbers.
//
// Each element is a TQUNFloatEdit that the panel owns and parents itself, so a stored form keeps
// the panel's properties, not its elements; the panel lays the elements out in a row (vector)
// or a grid (matrix) over its client area whenever its size or shape changes. Values is the
// stored form of the elements, locale-free so a form reads the same everywhere: numbers in the
// shortest exact text with a '.', separated by ';' (and, in a matrix, each row's elements by
// ','). Changing the shape keeps the elements that remain; new ones are 0. A Values text with
// the wrong number of elements, or an element that is not a number, is an EConvertError
// quoting it. OnChange fires when an element's value changes.
#pragma once

#include "vcl/ExtCtrls.h"
#include "QUNLYXClassRefs.h"
#include "QUNLYXEdits.h"

#include <vector>

namespace QUNLYXVectors {

class TQUNCustomPanel : public TCustomPanel {
public:
    explicit TQUNCustomPanel(TComponent* AOwner);
    DECLARE_METACLASS(TQUNCustomPanel);
};

class TQUNVectorEdit : public TQUNCustomPanel {
public:
    static constexpr Byte MaxDimension = 16;

    explicit TQUNVectorEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNVectorEdit);

    // 1 to MaxDimension; anything else is an ERangeError.
    Byte Dimension() const { return static_cast<Byte>(FElements.size()); }
    void SetDimension(Byte AValue);
    Byte Decimals() const { return FDecimals; }
    void SetDecimals(Byte AValue);
    String Values() const;
    void SetValues(const String& AValue);

    // An index outside 0..Dimension-1 is an ERangeError.
    Extended Value(int Index) const { return Element(Index)->Value(); }
    void SetValue(int Index, Extended AValue) { Element(Index)->SetValue(AValue); }
    QUNLYXEdits::TQUNFloatEdit* Element(int Index) const;

    TNotifyEvent OnChange;

protected:
    void Resize() override { Layout(); }
    virtual void Layout();
    // The space each element takes before its edit (a labelled vector's caption).
    virtual Longint LeadWidth() const { return 0; }
    virtual void ShapeChanged() {}

    std::vector<QUNLYXEdits::TQUNFloatEdit*> FElements;

private:
    void ElementChanged(TObject* Sender);
    Byte FDecimals = 2;
};

// A vector whose elements carry captions: Captions "x;y;z" names the first three; elements
// without one show none.
class TQUNLabelledVectorEdit : public TQUNVectorEdit {
public:
    explicit TQUNLabelledVectorEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNLabelledVectorEdit);

    const String& Captions() const { return FCaptions; }
    void SetCaptions(const String& AValue);
    TLabel* ElementLabel(int Index) const;

protected:
    void Layout() override;
    Longint LeadWidth() const override { return 16; }
    void ShapeChanged() override;

private:
    String FCaptions = "x;y;z";
    std::vector<TLabel*> FLabels;
};

class TQUNMatrixEdit : public TQUNCustomPanel {
public:
    static constexpr Byte MaxOrder = 10;

    explicit TQUNMatrixEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNMatrixEdit);

    // 1 to MaxOrder each; anything else is an ERangeError.
    Byte Rows() const { return FRows; }
    void SetRows(Byte AValue) { Reshape(AValue, FCols); }
    Byte Cols() const { return FCols; }
    void SetCols(Byte AValue) { Reshape(FRows, AValue); }
    Byte Decimals() const { return FDecimals; }
    void SetDecimals(Byte AValue);
    String Values() const;
    void SetValues(const String& AValue);

    Extended Value(int Row, int Col) const { return Element(Row, Col)->Value(); }
    void SetValue(int Row, int Col, Extended AValue) { Element(Row, Col)->SetValue(AValue); }
    QUNLYXEdits::TQUNFloatEdit* Element(int Row, int Col) const;

    TNotifyEvent OnChange;

protected:
    void Resize() override { Layout(); }
    void Layout();

private:
    void Reshape(Byte Rows, Byte Cols);
    void ElementChanged(TObject* Sender);
    Byte FRows = 0;
    Byte FCols = 0;
    Byte FDecimals = 2;
    std::vector<QUNLYXEdits::TQUNFloatEdit*> FElements;  // row by row
};

} // namespace QUNLYXVectors
