// Resources: the class library's resource calls, as a form or the palette makes them.
//
// FindResource, LoadResource and TResourceStream find a module's resources by type and name,
// the way the class library's own resource calls do: names compare upper-cased ("#123" is the id
// 123), and of a resource's languages the neutral one is taken. This header is also the whole
// resource API in one include, built on its units, each with its own contract:
//   packages/ResourceId.h       the types and names of resources, and how they compare
//   packages/ResFile.h          the .res format, read and written
//   packages/VersionInfo.h      the version information resource
//   packages/ElfSection.h       an ELF file's sections, read from the file
//   packages/ModuleResources.h  which module files hold a module's resources, read once and kept
#pragma once

#include "packages/ElfSection.h"
#include "packages/ModuleResources.h"
#include "packages/ResFile.h"
#include "packages/ResourceId.h"
#include "packages/VersionInfo.h"
#include "rtl/Streams.h"

#include <span>

// The resource of that name and type; of its languages, the neutral one (0) if there is one,
// else the first. nullptr when the module has none such. For many names in one module,
// TModuleResources settles once which files hold the module's resources.
HRSRC FindResource(HINSTANCE Instance, const TResourceId& Name, const TResourceId& Type);
// The resource of that name, type and language exactly, or nullptr.
HRSRC FindResourceEx(HINSTANCE Instance, const TResourceId& Type, const TResourceId& Name, Word Language);
Cardinal SizeofResource(HINSTANCE Instance, HRSRC ResInfo);
std::span<const Byte> LoadResource(HINSTANCE Instance, HRSRC ResInfo);

// A read-only stream over one resource of a module; EResNotFound ("Resource TDESABOUTFORM not
// found") when the module has none of that name and type.
class TResourceStream : public TCustomMemoryStream {
public:
    DECLARE_METACLASS(TResourceStream);

    TResourceStream(HINSTANCE Instance, const String& ResName, Word ResType);
    TResourceStream(HINSTANCE Instance, const TResourceId& ResName, const TResourceId& ResType);

    // Always an EWriteError: a resource cannot be changed.
    Int64 Write(const void* Buffer, Int64 Count) override;

    std::span<const Byte> Bytes() const { return FBytes; }

protected:
    std::span<const Byte> Memory() const override { return FBytes; }

private:
    std::span<const Byte> FBytes;
};
