// ComponentPalette: the component palette as the IDE shows it, page by page, each class with
// its picture.
//
// A class's picture is the bitmap resource named by the class name in upper case in the
// package that registered the class: the design package carries the palette bitmaps, not the
// runtime package that defines the classes. The platform's own classes (registered by the IDE,
// not by a package) carry theirs in the class library's module that defines them. A class whose package carries no such bitmap stays
// on the palette without a picture; a bitmap that cannot be read is an EInvalidGraphic naming
// it, since the package is then broken rather than plain.
#pragma once

#include "PackageManager.h"
#include "vcl/Graphics.h"

#include <memory>

namespace QunlyxIde {

// What the palette keeps of each class's picture: the bitmap, or only the check that it reads,
// for a listing of the palette, which shows no pixels.
enum class TPaletteBitmaps { Keep, CheckOnly };

class TComponentPalette {
public:
    struct TItem {
        TClass ComponentClass = nullptr;
        String BitmapName;  // empty when there is no picture
        std::unique_ptr<TBitmap> Bitmap;  // the picture, when the palette keeps them
    };
    struct TPage {
        String Name;
        std::vector<TItem> Items;
    };

    // The pages in the order they were created, each with its classes in the order registered.
    TComponentPalette(const TDesignRegistry& Registry, const TPackageManager& Packages,
                      TPaletteBitmaps Bitmaps = TPaletteBitmaps::Keep);

    const std::vector<TPage>& Pages() const { return FPages; }

private:
    std::vector<TPage> FPages;
};

} // namespace QunlyxIde
