// ResourcesCommand: qunlyx-ide resources PACKAGE, what a package file carries in its resource
// section, read from the file without loading it.
//
//   resources PACKAGE [--json]            each resource's type, name, language and size
//   resources PACKAGE --extract TYPE/NAME FILE
//                                         one resource's data; a bitmap as a .bmp file, that is
//                                         with the 14-byte file header that a resource omits
//   resources PACKAGE --res FILE          the whole resource section, which is a .res file
//
// PACKAGE is a package name, looked up in the host's package folder as the loader looks it up,
// or the path of a file (a package, a language resource module). A type is written as the
// resource compiler names the standard ones (BITMAP, RCDATA, GROUP_ICON, VERSION, ...), else as
// "#id" or its name; a name as "#id" or its name. --extract takes them the same way, ignoring
// case, and a plain number as an id. Files are replaced whole or not at all. A call the command
// does not take (an unknown option, no package, two) is an EUsageError.
#pragma once

#include "packages/Resources.h"

#include <iosfwd>
#include <vector>

namespace QunlyxIde {

// The type as the listing shows it: "BITMAP" for RT_BITMAP, "#99" for an id of no standard
// name, else the name.
String ResourceTypeText(const TResourceId& Type);
// The type or name as --extract takes it: a standard type name, "#id", a number, or a name.
TResourceId ParseResourceType(const String& Text);
TResourceId ParseResourceName(const String& Text);

// A bitmap resource as the contents of a .bmp file; an EReadError naming the resource when
// its header and colour table do not fit in its data.
std::vector<Byte> BitmapFileOf(const TResEntry& Bitmap);

// The file of a package given by its name (lib<name>.so in the package folder, the name
// lower-cased, as the loader finds it) or as a file.
String PackageFileOf(const String& PackageDir, const String& Package);

void ResourcesCommand(const String& PackageDir, const std::vector<String>& Args, std::ostream& out, bool json);

} // namespace QunlyxIde
