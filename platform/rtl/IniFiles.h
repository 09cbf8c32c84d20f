// IniFiles: the class library's abstract ini file.
//
// An ini file holds named sections of named values. TCustomIniFile is what a caller programs
// against; a descendant decides where the values live (TRegistryIniFile in Registry.h keeps them
// in the registry, a section being a subkey). Every operation is virtual and reached through the
// object, so a caller holding a TCustomIniFile* gets the descendant's representation.
//
// Contract of every descendant: a Read returns the supplied default when the section or the
// value is absent; a Write creates the section and the value as needed; ReadSection and
// ReadSections clear the list first and then fill it.
//
// The base class's own ReadInteger, ReadBool and WriteBool carry numbers and Booleans as text,
// as the class library does ("1" and "0"); a value that is not a number is an EConvertError that
// quotes it rather than a silent default.
#pragma once

#include "rtl/StringList.h"

class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(const String& FileName) : FFileName(FileName) {}
    ~TCustomIniFile() override;

    DECLARE_METACLASS(TCustomIniFile);

    const String& FileName() const { return FFileName; }

    // Whether the section holds a value.
    virtual bool SectionExists(const String& Section);
    virtual bool ValueExists(const String& Section, const String& Ident);

    virtual String ReadString(const String& Section, const String& Ident, const String& Default) = 0;
    virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
    // Decimal, or hexadecimal after "0x" or "$"; an empty value is absent.
    virtual Longint ReadInteger(const String& Section, const String& Ident, Longint Default);
    virtual void WriteInteger(const String& Section, const String& Ident, Longint Value);
    // Any number but zero is true.
    virtual bool ReadBool(const String& Section, const String& Ident, bool Default);
    virtual void WriteBool(const String& Section, const String& Ident, bool Value);

    // The names of the section's values; the names of the sections.
    virtual void ReadSection(const String& Section, TStrings* Strings) = 0;
    virtual void ReadSections(TStrings* Strings) = 0;
    virtual void EraseSection(const String& Section) = 0;
    virtual void DeleteKey(const String& Section, const String& Ident) = 0;
    // Makes sure what was written is in the store.
    virtual void UpdateFile() = 0;

private:
    String FFileName;
};
