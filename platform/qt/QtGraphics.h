// QtGraphics: the class library's colours, fonts, captions and bitmaps as Qt's.
//
// System colours (clBtnFace, clInfoBk, clHighlight, ...) come from the application's palette,
// so a form follows the desktop's theme. A font names a face by its family: a face that is not
// installed ("MS Sans Serif" on Linux) becomes an installed sans face at the same pixel height
// (Liberation Sans, metric-compatible with Arial, when it is there).
#pragma once

#include "vcl/Graphics.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QString>

namespace QtGraphics {

QString ToQString(const String& s);
String FromQString(const QString& s);

// An invalid colour for clNone and clDefault.
QColor ToQColor(TColor Color, const QPalette& Palette);
QFont ToQFont(const TFont& Font);
// The installed face used for Name: Name itself when installed, else the fallback sans face.
QString FontFamily(const String& Name);

// A caption for a Qt widget that shows accelerators: "&x" marks x, "&&" is one "&". Without
// accelerators every "&" shows as itself.
QString MnemonicText(const String& Caption, bool ShowAccelerators);

// The first of NumGlyphs images side by side; clNone pixels and, as the class library draws
// glyphs, pixels of the bottom-left pixel's colour are transparent.
QImage ToQImage(const TBitmap& Bitmap, int NumGlyphs = 1);

} // namespace QtGraphics
