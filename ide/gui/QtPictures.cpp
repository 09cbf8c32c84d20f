#include "QtPictures.h"

#include <QApplication>
#include <QPalette>

namespace QunlyxIde {

QColor QtColor(TColor Color) {
    const auto value = static_cast<uint32_t>(Color);
    if (value & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (Color) {
        case clWindow: return palette.color(QPalette::Base);
        case clWindowText: case clBtnText: return palette.color(QPalette::WindowText);
        case clHighlight: return palette.color(QPalette::Highlight);
        case clHighlightText: return palette.color(QPalette::HighlightedText);
        case clBtnShadow: return palette.color(QPalette::Dark);
        case clInfoBk: return palette.color(QPalette::ToolTipBase);
        default: return palette.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF), static_cast<int>((value >> 16) & 0xFF));
}

QImage QtImage(const TBitmap& Bitmap) {
    QImage image(Bitmap.Width(), Bitmap.Height(), QImage::Format_ARGB32);
    if (Bitmap.Empty()) return image;
    const TColor transparent = Bitmap.Pixel(0, Bitmap.Height() - 1);
    for (Longint y = 0; y < Bitmap.Height(); ++y)
        for (Longint x = 0; x < Bitmap.Width(); ++x) {
            const TColor c = Bitmap.Pixel(x, y);
            image.setPixelColor(x, y, c == transparent ? QColor(Qt::transparent) : QtColor(c));
        }
    return image;
}

} // namespace QunlyxIde
