// ResourceId: the types and names of resources, and how they compare.
//
// A resource's type and name are each a 16-bit id or a string. Names compare as Windows compares
// them: upper-cased one code point at a time, without the special mappings that change a
// string's length, so "tdesaboutform" finds TDESABOUTFORM and "ſ" finds "S". Every reader of
// resources compares by TResourceId's equality or, to index them, by ResourceId::Fold, which
// agrees with it.
#pragma once

#include "rtl/System.h"

// Resource types, as the class library numbers them.
constexpr Word RT_BITMAP = 2;
constexpr Word RT_ICON = 3;
constexpr Word RT_RCDATA = 10;
constexpr Word RT_GROUP_ICON = 14;
constexpr Word RT_VERSION = 16;

// A resource's type or name: a 16-bit id or a string. A string "#123" is the id 123, as in the
// class library's resource calls.
class TResourceId {
public:
    TResourceId(Word Id) : FId(Id) {}
    TResourceId(const String& Name);
    TResourceId(const char* Name) : TResourceId(String(Name)) {}

    bool IsId() const { return FIsId; }
    Word Id() const { return FId; }
    // The string as written; empty for an id.
    const String& Name() const { return FName; }
    // "#123" for an id, else the name: what a message shows.
    String Text() const;

    // Ids equal ids; names equal names that are the same upper-cased.
    friend bool operator==(const TResourceId& a, const TResourceId& b);

    static TResourceId FromName(String Name);  // never read as "#123"

private:
    bool FIsId = true;
    bool FAscii = true;  // whether FName is ASCII throughout
    Word FId = 0;
    String FName;
};

namespace ResourceId {

// The name upper-cased as names compare: two names are equal exactly when their folds are.
String Fold(const String& Name);

} // namespace ResourceId
