// qunlyx-png: the suite's icon as a PNG file of a desktop's icon size, at build time.
//
//   qunlyx-png ICON.ico SIZE OUT.png
//
// The icon is pixel art: it is scaled by repeating pixels (and, for a size that is no multiple,
// by the nearest pixel), never smoothed, and its transparent pixels stay transparent.
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: qunlyx-png ICON.ico SIZE OUT.png\n");
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || size < 1 || size > 1024) {
        std::fprintf(stderr, "qunlyx-png: SIZE must be a number of pixels from 1 to 1024, not '%s'\n", argv[2]);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull()) {
        std::fprintf(stderr, "qunlyx-png: cannot read the icon %s\n", argv[1]);
        return 1;
    }
    const int pixels = static_cast<int>(size);
    const QImage scaled = icon.convertToFormat(QImage::Format_ARGB32)
                              .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "qunlyx-png: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
