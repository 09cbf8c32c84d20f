// LanguageModules: a package's resources in the user's language.
//
// A translator ships a language resource module beside the package file: the package's file
// name with the language appended, "libqunlyxdsgn.so.de_DE" or "libqunlyxdsgn.so.de". The user's
// language is the one the class library shows texts in (rtl/Locale, the messages category:
// LC_ALL, LC_MESSAGES, LANG); its language and territory are tried first, then the language
// alone. The C and POSIX locales have no language of their own and use the package itself.
//
// A module holds a resource section (ResourceSectionName) and nothing else: it is an ELF file of
// relocatable type, without program headers, so nothing in it can be loaded or run (the build
// makes one with qunlyx_resource_module, cmake/QunlyxResources.cmake). Its resources take the
// place of the package's of the same type and name; what it does not translate, such as
// bitmaps, is still found in the package, so a module that translates only the forms leaves
// the palette whole.
#pragma once

#include "packages/Resources.h"

// The module names to try for the user's language, best first: {"de_DE", "de"} for
// LANG=de_DE.UTF-8; none for the C locale or a name that is not letters, digits and '_'.
std::vector<String> ResourceLanguageNames();

// The language module beside the module file for the user's language, or an empty string.
String FindLanguageModule(const String& ModuleFileName);

// The resources of a language module; an EReadError naming the file when it is not a module
// (loadable code, no resource section) or its section is damaged.
std::vector<TResEntry> ReadLanguageModule(const String& FileName);
