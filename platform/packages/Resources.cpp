/*
 * Looks up a module's resources through TModuleResources and hands out their data as spans.
 * TResourceStream does the find and the load in its constructor and from then on keeps only the
 * span, so it reads the data in place.
 */
#include "packages/Resources.h"

#include "rtl/MetaClass.h"
#include "rtl/SysUtils.h"

HRSRC FindResource(HINSTANCE Instance, const TResourceId& Name, const TResourceId& Type) {
    return TModuleResources(Instance).Find(Name, Type);
}

HRSRC FindResourceEx(HINSTANCE Instance, const TResourceId& Type, const TResourceId& Name, Word Language) {
    return TModuleResources(Instance).Find(Name, Type, Language);
}

Cardinal SizeofResource(HINSTANCE, HRSRC ResInfo) { return ResInfo ? static_cast<Cardinal>(ResInfo->Data.size()) : 0; }

std::span<const Byte> LoadResource(HINSTANCE, HRSRC ResInfo) {
    // A null handle gives an empty span, as SizeofResource gives 0 for it; otherwise the span
    // borrows the entry's bytes and owns nothing.
    if (!ResInfo) return {};
    return ResInfo->Data;
}

IMPLEMENT_METACLASS(TResourceStream, TCustomMemoryStream)

TResourceStream::TResourceStream(HINSTANCE Instance, const String& ResName, Word ResType)
    : TResourceStream(Instance, TResourceId(ResName), TResourceId(ResType)) {}

TResourceStream::TResourceStream(HINSTANCE Instance, const TResourceId& ResName, const TResourceId& ResType) {
    const HRSRC found = FindResource(Instance, ResName, ResType);
    if (!found) throw EResNotFound("Resource " + ResName.Text() + " not found");
    FBytes = LoadResource(Instance, found);
}

Int64 TResourceStream::Write(const void*, Int64) { throw EWriteError("Can't write to a read-only resource stream"); }

