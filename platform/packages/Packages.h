// Packages: loading design and runtime packages, and the counted unit initialisation.
//
// A package is a shared library. What it requires and the units it contains are its PACKAGEINFO
// resource (PackageInfo.h), which the host reads before it loads the file. It exports, with C
// linkage, Initialize and Finalize (its units' initialisations in the package's fixed order,
// and the finalisations in reverse); and, with C++ linkage, each of its units' Initialization
// and Finalization entries and, for a registration unit, Register. The unit list, the
// initialisation order and PACKAGEINFO come from one declaration, the package's .package file,
// which the build turns into both (tools/qunlyx-package.cpp).
// The IDE finds a unit's procedure by its linker name (UnitProcName), as it finds a Delphi
// unit's "@Unit@Register" export.
//
// A unit counts its initialisations (TUnitInitialization): only the first runs the unit's code,
// only the finalisation that brings the count back to zero runs its finalisation code, so a unit
// that two loaded packages both initialise runs once. When an initialisation raises, the units
// already initialised by that call are finalised again, in reverse, before the error goes on.
#pragma once

#include "rtl/SysUtils.h"

#include <vector>

// The counter behind one unit's Initialization and Finalization entries.
class TUnitInitialization {
public:
    constexpr TUnitInitialization(void (*code)(), void (*finalization)()) : FCode(code), FFinalization(finalization) {}
    void Enter();
    void Leave();
    int Count() const { return FCount; }

private:
    void (*FCode)();
    void (*FFinalization)();
    int FCount = 0;
};

struct TUnitEntry {
    const char* Name;
    void (*Initialization)();
    void (*Finalization)();
};

// Runs the entries' initialisations in order; see the top of this file for a failure.
void InitializeUnits(const TUnitEntry* Units, int Count);
void FinalizeUnits(const TUnitEntry* Units, int Count);

enum TPackageUnitFlag : Byte { ufMainUnit = 0x01, ufPackageUnit = 0x02, ufWeakUnit = 0x04, ufOrgWeakUnit = 0x08, ufImplicitUnit = 0x10 };

struct TPackageUnitInfo {
    String Name;
    Byte Flags = 0;
};

// What a package says of itself: flags, the packages it requires (in order) and the units it
// contains (in the order recorded).
struct TPackageInfo {
    Cardinal Flags = 0;
    std::vector<String> Requires;
    std::vector<TPackageUnitInfo> Contains;
};

// Package flags, as the class library records them.
constexpr Cardinal pfNeverBuild = 0x00000001;
constexpr Cardinal pfDesignOnly = 0x00000002;
constexpr Cardinal pfRunOnly = 0x00000004;
constexpr Cardinal pfIgnoreDupUnits = 0x00000008;
constexpr Cardinal pfProducerMask = 0x0C000000;      // bits 26 and 27: the tools that made it
constexpr Cardinal pfVersion4Produced = 0x0C000000;  // producer 3: the version-4 tools
constexpr Cardinal pfPackageModule = 0x40000000;
constexpr Cardinal pfLibraryModule = 0x80000000;

// The file of the loaded library to which the dynamic linker binds a requirement of that name
// ("libvcl40.so"): the first, in load order, whose soname it is (or whose file has that name,
// for a library without a soname); empty when none is loaded. The program itself is never it.
// A requirement that names a loaded library is bound to it wherever the requiring file lies,
// so this is how a package's requirements resolve too: by name, to what is loaded.
String LoadedLibraryFileName(const String& LibraryName);

// Loads the package file and runs its initialisations; a file without its own package entry
// points, or whose initialisation raises, is unloaded again and reported as an EPackageError
// naming the file. The caller has read the file's PACKAGEINFO first (ReadPackageFileToLoad in
// PackageInfo.h), which also refuses a file that would be a second copy of a loaded library:
// dlopen of a path gives no such refusal.
HMODULE LoadPackage(const String& FileName);
// Runs the package's finalisations and unloads it.
void UnloadPackage(HMODULE Module);
// The address of an exported symbol, or nullptr.
void* GetProcAddress(HMODULE Module, const String& Symbol);
// The linker name of the procedure Proc, without arguments, of the unit: what GetProcAddress
// finds for QUNLYXReg's Register.
String UnitProcName(const String& Unit, const String& Proc);
// The linker name of the metaclass accessor of a class the unit declares (Unit::Class::Class()):
// how the IDE finds a package's class, with its type information, by the class's name.
String UnitClassName(const String& Unit, const String& ClassName);
