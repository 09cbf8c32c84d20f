// Registry: the per-user registry and the ini file kept in it.
//
// The registry is a tree of keys below a root key; a key holds named values, each of one data
// type (a string, a 32-bit DWORD, binary data). Names of keys and of values compare ignoring
// case, as on Windows, and keep the spelling they were created with.
//
// HKEY_CURRENT_USER is persisted in one text file per user in the registry editor's export
// format (REGEDIT4: CR LF line ends, "Name"=dword:00000001, "Name"="text", @= for the default
// value, hex: for binary data). The file is $VCL40_REGISTRY when that is set, else
// $XDG_CONFIG_HOME/vcl40/HKEY_CURRENT_USER.reg, with ~/.config when XDG_CONFIG_HOME is unset,
// empty or not an absolute path. The environment is consulted afresh at each open.
//
// Reading: opening a key reads the file (a missing file is an empty registry); the values of
// the open key are then read from that reading plus this object's own writes, so a TRegistry
// sees another process's later writes from its next OpenKey on. A cursor keeps the file it
// last read open, and reads it again only when one stat shows that the name now leads to
// another file or the file changed (its size or times); so opening keys one after another costs
// one reading of an unchanged file, and a stat for each further open.
//
// Writing: every change takes an exclusive lock (flock) on HKEY_CURRENT_USER.reg.lock beside
// the file the name finally stands for (a symbolic link's target), whose text is then the holder's process id, reads the file again, changes the one
// value or key (creating keys as needed) and replaces the file whole as ReplaceFile does
// (rtl/Streams.h): through a symbolic link to its target, keeping the file's mode.
// Two processes therefore never lose each other's values and a crash leaves the old file or
// the new one, never half of one. A file the user may not write (or one without write bits) and
// a folder they may not write in are refused as ReplaceFile refuses them, before anything is
// written, and the error adds that the stored values are unchanged. What the change does not
// touch is kept byte for byte: other keys and values, their order, comments, line ends. A
// missing folder is created with mode 0700, a new file with 0600.
//
// The file is read as every file is read (TReadFile, rtl/Streams.h): anything but a regular file
// (a device, a FIFO, a folder) and a file larger than 256 MiB are refused, and never replaced.
// A file that cannot be read or parsed is an ERegistryException naming the file, and for a
// parse error the line ("/path/HKEY_CURRENT_USER.reg, line 7: expected "name"=type:data,
// found '...'"); such a file is never overwritten, every write fails with the same error. A
// value of another type than the one read names its line too. Messages quote at most the
// start of a line or name, with control bytes written as \xNN.
//
// The other root keys exist for the life of the process only, in memory.
#pragma once

#include "rtl/IniFiles.h"

#include <chrono>
#include <memory>

using HKEY = Cardinal;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

namespace RegistryDetail {
class TRegText;
struct TRegValue;
struct TStoreReading;
} // namespace RegistryDetail

// Where the current user's registry file is now, after the environment.
String CurrentUserRegistryFile();

// How long a change waits for another process's lock on the file before it fails with an
// ERegistryException that names the process holding it; 10 seconds unless set.
void SetRegistryLockWait(std::chrono::milliseconds Wait);

// A cursor on the registry: a root key and at most one open key below it. A key path that
// starts with a backslash is from the root; any other is from the open key (from the root when
// none is open). Values are read and written in the open key; without one they are an
// ERegistryException.
class TRegistry : public TObject {
public:
    TRegistry();
    ~TRegistry() override;

    DECLARE_METACLASS(TRegistry);

    HKEY RootKey() const { return FRootKey; }
    // Closes the open key; a value that is no root key is an ERegistryException.
    void SetRootKey(HKEY Value);
    // The open key's path below the root, without a leading backslash; empty when none is open.
    const String& CurrentPath() const { return FCurrentPath; }

    // False when the key does not exist and CanCreate is false.
    bool OpenKey(const String& Key, bool CanCreate);
    void CloseKey();
    // Creates the key and the parents it lacks; true, as the class library answers, also when
    // the key was there already.
    bool CreateKey(const String& Key);
    bool KeyExists(const String& Key);
    // Deletes the key with all its subkeys; false when there was no such key.
    bool DeleteKey(const String& Key);
    bool HasSubKeys();
    // The names of the open key's subkeys and values, in the file's order, into a cleared list.
    void GetKeyNames(TStrings* Strings);
    void GetValueNames(TStrings* Strings);

    bool ValueExists(const String& Name);
    // rdUnknown when the value is absent.
    TRegDataType GetDataType(const String& Name);
    // In bytes, a string's terminating zero included; -1 when the value is absent.
    int GetDataSize(const String& Name);
    // False when there was no such value.
    bool DeleteValue(const String& Name);

    // A DWORD: any value but 0 reads as true; true is written as 1.
    bool ReadBool(const String& Name);
    void WriteBool(const String& Name, bool Value);
    // An absent value or one of another type is an ERegistryException.
    Longint ReadInteger(const String& Name);
    void WriteInteger(const String& Name, Longint Value);
    // An absent value reads as empty; one that is no string is an ERegistryException.
    String ReadString(const String& Name);
    void WriteString(const String& Name, const String& Value);
    // Copies at most BufSize bytes of binary data and returns how many it copied; data that does
    // not fit is an ERegistryException.
    int ReadBinaryData(const String& Name, void* Buffer, int BufSize);
    void WriteBinaryData(const String& Name, const void* Buffer, int BufSize);

private:
    friend class TRegistryIniFile;

    // Opens the key; with Lazily, also when it does not exist, its first value then creating it.
    bool Open(const String& Key, bool CanCreate, bool Lazily);
    String AbsolutePath(const String& Key) const;
    String StoreFile() const;
    // The store as it is now: the cursor's last reading while the file is unchanged, else read
    // afresh.
    std::shared_ptr<const RegistryDetail::TRegText> Reading(const String& file);
    const RegistryDetail::TRegValue* FindValue(const String& Name) const;
    // A value of the open key's reading as the type asked for; another type is an error naming its line.
    Longint IntegerOf(const RegistryDetail::TRegValue& Value) const;
    String StringOf(const RegistryDetail::TRegValue& Value) const;
    void PutValue(const String& Name, Cardinal Type, String Data);

    HKEY FRootKey = HKEY_CURRENT_USER;
    bool FOpen = false;
    String FCurrentPath;
    String FStoreFile;
    std::shared_ptr<const RegistryDetail::TRegText> FText;
    std::unique_ptr<RegistryDetail::TStoreReading> FReading;
};

// An ini file in the registry: FileName is a key path, placed under HKEY_CURRENT_USER, and a
// section is a subkey of that key. Integers and Booleans are DWORDs, strings are strings; a
// value of another type than the one asked for is an ERegistryException ("FILE, line 4: Invalid
// data type for 'ThousSep': expected a DWORD, found a string"). Creating the object touches
// nothing: keys appear with their first value. Each read opens its section's key on the
// object's one cursor, so reads one after another read an unchanged file once and see
// another process's later writes all the same (see Reading above).
class TRegistryIniFile : public TCustomIniFile {
public:
    explicit TRegistryIniFile(const String& FileName);
    ~TRegistryIniFile() override;

    DECLARE_METACLASS(TRegistryIniFile);

    bool SectionExists(const String& Section) override;
    bool ValueExists(const String& Section, const String& Ident) override;
    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    Longint ReadInteger(const String& Section, const String& Ident, Longint Default) override;
    void WriteInteger(const String& Section, const String& Ident, Longint Value) override;
    bool ReadBool(const String& Section, const String& Ident, bool Default) override;
    void WriteBool(const String& Section, const String& Ident, bool Value) override;
    void ReadSection(const String& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    void UpdateFile() override;

    TRegistry& RegIniFile() { return FRegistry; }

private:
    String SectionPath(const String& Section) const;
    // Opens the section's key; false when it does not exist.
    bool OpenSection(const String& Section);
    void OpenSectionForWrite(const String& Section);

    String FBase;  // the key path from the root, checked
    TRegistry FRegistry;
};
