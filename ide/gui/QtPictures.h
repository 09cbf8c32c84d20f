// QtPictures: the class library's pictures and colours as Qt draws them.
#pragma once

#include "vcl/Graphics.h"

#include <QColor>
#include <QImage>

namespace QunlyxIde {

// An RGB colour as it stands; a system colour (clBtnFace) from the application's palette.
QColor QtColor(TColor Color);
// The bitmap with its lower left pixel's colour transparent, as the IDE draws palette bitmaps.
QImage QtImage(const TBitmap& Bitmap);

} // namespace QunlyxIde
