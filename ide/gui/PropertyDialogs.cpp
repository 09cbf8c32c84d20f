#include "PropertyDialogs.h"

#include "qt/QtGraphics.h"
#include "vcl/Graphics.h"

#include <QColorDialog>
#include <QFontDialog>

namespace QunlyxIde::PropertyDialogs {

namespace {

bool IsColor(const TPropertyRow& row) { return row.Type == "TColor"; }
bool IsFont(const TPropertyRow& row) { return row.Type == "TFont" && !row.SubProperties.empty(); }

const TPropertyRow* Sub(const TPropertyRow& row, const String& path) { return FindRow(row.SubProperties, path); }

std::vector<TAssignment> ChooseColor(QWidget* parent, const TPropertyRow& row) {
    TColor current = clBlack;
    try {
        current = StringToColor(row.Value);
    } catch (const EConvertError&) {
        // A blank row (the selected components differ) starts from black.
    }
    QColorDialog dialog(QtGraphics::ToQColor(current, parent->palette()), parent);
    dialog.setObjectName("ColorDialog");
    dialog.setWindowTitle("Color");
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QColor c = dialog.selectedColor();
    const auto chosen = static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
    return {{"", ColorToString(chosen)}};
}

std::vector<TAssignment> ChooseFont(QWidget* parent, const TPropertyRow& row) {
    QFont font(parent->font());
    if (const TPropertyRow* name = Sub(row, "Name"); name && !name->Value.empty())
        font.setFamily(QtGraphics::ToQString(name->Value));
    if (const TPropertyRow* size = Sub(row, "Size"))
        if (const int points = std::atoi(size->Value.c_str()); points > 0) font.setPointSize(points);
    const auto flag = [&](const char* element) {
        const TPropertyRow* r = Sub(row, String("Style.") + element);
        return r && r->Value == "True";
    };
    font.setBold(flag("fsBold"));
    font.setItalic(flag("fsItalic"));
    font.setUnderline(flag("fsUnderline"));
    font.setStrikeOut(flag("fsStrikeOut"));
    QFontDialog dialog(font, parent);
    dialog.setObjectName("FontDialog");
    dialog.setWindowTitle("Font");
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QFont f = dialog.selectedFont();
    const auto flagText = [](bool on) { return String(on ? "True" : "False"); };
    return {{"Name", f.family().toStdString()},
            {"Size", std::to_string(f.pointSize() > 0 ? f.pointSize() : 8)},
            {"Style.fsBold", flagText(f.bold())},
            {"Style.fsItalic", flagText(f.italic())},
            {"Style.fsUnderline", flagText(f.underline())},
            {"Style.fsStrikeOut", flagText(f.strikeOut())}};
}

} // namespace

bool HasDialog(const TPropertyRow& Row) { return IsColor(Row) || IsFont(Row); }

std::vector<TAssignment> Run(QWidget* Parent, const TPropertyRow& Row) {
    if (IsColor(Row)) return ChooseColor(Parent, Row);
    if (IsFont(Row)) return ChooseFont(Parent, Row);
    return {};
}

} // namespace QunlyxIde::PropertyDialogs
