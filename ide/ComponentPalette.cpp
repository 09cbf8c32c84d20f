#include "ComponentPalette.h"

#include "packages/Resources.h"
#include "vcl/Dib.h"

#include <algorithm>

namespace QunlyxIde {

namespace {

// The module of the package that made the registration; for the platform's own registrations
// (no loaded package made them), the class library's module that defines the class.
HINSTANCE RegisteringModule(const TPaletteRegistration& r, const TPackageManager& packages) {
    for (const TLoadedPackage& p : packages.Packages())
        if (p.Module == r.Owner) return p.Module;
    return FindClassHInstance(r.ComponentClass);
}

} // namespace

TComponentPalette::TComponentPalette(const TDesignRegistry& Registry, const TPackageManager& Packages, TPaletteBitmaps Bitmaps) {
    // A package registers many classes: its resource files are settled once for all of them.
    std::vector<std::pair<HINSTANCE, TModuleResources>> resources;
    const auto resourcesOf = [&resources](HINSTANCE module) -> const TModuleResources& {
        for (const auto& [m, r] : resources)
            if (m == module) return r;
        return resources.emplace_back(module, TModuleResources(module)).second;
    };
    for (const TPaletteRegistration& r : Registry.PaletteRegistrations()) {
        auto page = std::find_if(FPages.begin(), FPages.end(), [&r](const TPage& p) { return p.Name == r.Page; });
        if (page == FPages.end()) page = FPages.insert(FPages.end(), TPage{r.Page, {}});
        TItem item;
        item.ComponentClass = r.ComponentClass;
        const String name = UpperCase(r.ComponentClass->ClassName());
        // The resource found is the one read: LoadFromResourceName would look it up again.
        const HINSTANCE module = RegisteringModule(r, Packages);
        if (const HRSRC found = module ? resourcesOf(module).Find(TResourceId::FromName(name), RT_BITMAP) : nullptr) {
            const String where = "Bitmap resource " + name;
            if (Bitmaps == TPaletteBitmaps::Keep) {
                auto bitmap = std::make_unique<TBitmap>();
                ReadDib(LoadResource(module, found), where, *bitmap);
                item.Bitmap = std::move(bitmap);
            } else {
                CheckDib(LoadResource(module, found), where);
            }
            item.BitmapName = name;
        }
        page->Items.push_back(std::move(item));
    }
}

} // namespace QunlyxIde
