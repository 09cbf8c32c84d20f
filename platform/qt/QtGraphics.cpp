#include "qt/QtGraphics.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <map>
#include <tuple>

namespace QtGraphics {

QString ToQString(const String& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

String FromQString(const QString& s) { return s.toUtf8().toStdString(); }

QColor ToQColor(TColor Color, const QPalette& p) {
    if (Color == clNone || Color == clDefault) return {};
    if (Color & SystemColorBit) {
        switch (Color) {
        case clScrollBar: return p.color(QPalette::Button);
        case clBackground: return p.color(QPalette::Dark);
        case clActiveCaption: return p.color(QPalette::Active, QPalette::Highlight);
        case clInactiveCaption: return p.color(QPalette::Inactive, QPalette::Mid);
        case clMenu: return p.color(QPalette::Window);
        case clWindow: return p.color(QPalette::Base);
        case clWindowFrame: return p.color(QPalette::Shadow);
        case clMenuText: return p.color(QPalette::WindowText);
        case clWindowText: return p.color(QPalette::Text);
        case clCaptionText: return p.color(QPalette::Active, QPalette::HighlightedText);
        case clActiveBorder:
        case clInactiveBorder: return p.color(QPalette::Window);
        case clAppWorkSpace: return p.color(QPalette::Mid);
        case clHighlight: return p.color(QPalette::Active, QPalette::Highlight);
        case clHighlightText: return p.color(QPalette::Active, QPalette::HighlightedText);
        case clBtnFace: return p.color(QPalette::Button);
        case clBtnShadow: return p.color(QPalette::Mid);
        case clGrayText: return p.color(QPalette::Disabled, QPalette::Text);
        case clBtnText: return p.color(QPalette::ButtonText);
        case clInactiveCaptionText: return p.color(QPalette::Inactive, QPalette::Text);
        case clBtnHighlight: return p.color(QPalette::Light);
        case cl3DDkShadow: return p.color(QPalette::Shadow);
        case cl3DLight: return p.color(QPalette::Midlight);
        case clInfoText: return p.color(QPalette::ToolTipText);
        case clInfoBk: return p.color(QPalette::ToolTipBase);
        default: return p.color(QPalette::Window);
        }
    }
    // The class library keeps colours as 0x00BBGGRR.
    const auto v = static_cast<unsigned>(Color);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

namespace {

// Asking the font database about a face that is not installed goes through fontconfig each time,
// which costs more than the widget it is for; every control of a form names the same few fonts.
// The cache lives as long as the process: the faces installed do not change under a running
// designer.
QString ResolveFamily(const String& Name) {
    const QString wanted = ToQString(Name);
    if (QFontDatabase::hasFamily(wanted)) return wanted;
    for (const char* sans : {"Liberation Sans", "Arial", "DejaVu Sans"})
        if (QFontDatabase::hasFamily(QString::fromLatin1(sans))) return QString::fromLatin1(sans);
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont MakeQFont(const TFont& Font) {
    QFont f(FontFamily(Font.Name()));
    f.setStyleHint(Font.Pitch() == fpFixed ? QFont::Monospace : QFont::SansSerif);
    // A negative height is the character height in pixels (the em), which Qt's pixel size is; a
    // positive one is the cell height, which includes the internal leading (about a fifth).
    const Longint h = Font.Height();
    f.setPixelSize(std::max<Longint>(1, h < 0 ? -h : h * 4 / 5));
    f.setBold(Font.Style().Contains(fsBold));
    f.setItalic(Font.Style().Contains(fsItalic));
    f.setUnderline(Font.Style().Contains(fsUnderline));
    f.setStrikeOut(Font.Style().Contains(fsStrikeOut));
    if (Font.Pitch() == fpFixed) f.setFixedPitch(true);
    return f;
}

} // namespace

QString FontFamily(const String& Name) {
    static std::map<String, QString> families;
    const auto at = families.find(Name);
    if (at != families.end()) return at->second;
    return families.emplace(Name, ResolveFamily(Name)).first->second;
}

QFont ToQFont(const TFont& Font) {
    // Everything MakeQFont reads; the colour and the charset do not make a different QFont.
    using TKey = std::tuple<String, Longint, unsigned, int>;
    static std::map<TKey, QFont> fonts;
    unsigned style = 0;
    for (const TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        if (Font.Style().Contains(s)) style |= 1U << static_cast<unsigned>(s);
    TKey key{Font.Name(), Font.Height(), style, static_cast<int>(Font.Pitch())};
    const auto at = fonts.find(key);
    if (at != fonts.end()) return at->second;
    return fonts.emplace(std::move(key), MakeQFont(Font)).first->second;
}

QString MnemonicText(const String& Caption, bool ShowAccelerators) {
    QString text = ToQString(Caption);
    if (!ShowAccelerators) text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

QImage ToQImage(const TBitmap& Bitmap, int NumGlyphs) {
    if (Bitmap.Empty()) return {};
    const int width = std::max(1, static_cast<int>(Bitmap.Width()) / std::max(1, NumGlyphs));
    const int height = static_cast<int>(Bitmap.Height());
    const TColor transparent = Bitmap.Pixel(0, height - 1);
    QImage image(width, height, QImage::Format_ARGB32);
    const QPalette none;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TColor c = Bitmap.Pixel(x, y);
            image.setPixelColor(x, y, c == clNone || c == transparent ? QColor(Qt::transparent) : ToQColor(c, none));
        }
    return image;
}

} // namespace QtGraphics
