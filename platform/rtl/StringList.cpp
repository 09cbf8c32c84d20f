#include "rtl/StringList.h"

#include "rtl/Locale.h"

#include <algorithm>
#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

IMPLEMENT_METACLASS(TStrings, TPersistent)

void TStrings::Put(int Index, const String& S) {
    Delete(Index);
    Insert(Index, S);
}

int TStrings::Add(const String& S) {
    const int index = Count();
    Insert(index, S);
    return index;
}

int TStrings::IndexOf(const String& S) const {
    for (int i = 0; i < Count(); ++i)
        if (TStringList::CompareStrings(Get(i), S) == 0) return i;
    return -1;
}

void TStrings::AddStrings(const TStrings& Other) {
    for (int i = 0; i < Other.Count(); ++i) Add(Other.Get(i));
}

void TStrings::AddStrings(const String* Strings, int Strings_High) {
    SetCapacity(Count() + Strings_High + 1);
    for (int i = 0; i <= Strings_High; ++i) Add(Strings[i]);
}

String TStrings::Text() const {
    String text;
    for (int i = 0; i < Count(); ++i) text += Get(i) + "\r\n";
    return text;
}

void TStrings::Assign(const TPersistent* Source) {
    if (const auto* other = dynamic_cast<const TStrings*>(Source)) {
        if (other == this) return;
        Clear();
        AddStrings(*other);
        return;
    }
    TPersistent::Assign(Source);
}

IMPLEMENT_METACLASS(TStringList, TStrings)

TStringList::TStringList() = default;
TStringList::~TStringList() = default;

namespace {

// One collator for the process, made on first use from the user's collation locale (and again
// after ResetStringCollation). Secondary strength ignores case but keeps accents apart, as the
// class library's case-insensitive comparison does in every locale. ICU's POSIX collation tells
// capitals from small letters at the first level, where no strength can ignore it, so the C
// locale collates as ICU's root.
icu::Locale CollationLocale() {
    const String name = UserLocaleName(TLocaleCategory::Collate);
    return IsPosixLocaleName(name) ? icu::Locale::getRoot() : icu::Locale(name.c_str());
}

std::unique_ptr<icu::Collator> MakeCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(CollationLocale(), status));
    if (U_FAILURE(status) || !c) {
        status = U_ZERO_ERROR;
        c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (U_FAILURE(status) || !c) throw EInvalidOperation("The platform collation could not be created");
    c->setStrength(icu::Collator::SECONDARY);
    return c;
}

std::unique_ptr<icu::Collator>& CollatorSlot() {
    static std::unique_ptr<icu::Collator> collator;
    return collator;
}

Int64 CollatorSerial = 0;

const icu::Collator& PlatformCollator() {
    std::unique_ptr<icu::Collator>& collator = CollatorSlot();
    if (!collator) {
        collator = MakeCollator();
        ++CollatorSerial;
    }
    return *collator;
}

} // namespace

void ResetStringCollation() { CollatorSlot().reset(); }

Int64 StringCollationSerial() {
    PlatformCollator();
    return CollatorSerial;
}

int TStringList::CompareStrings(const String& A, const String& B) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = PlatformCollator().compareUTF8(A, B, status);
    if (U_FAILURE(status)) return A.compare(B);
    return r;
}

void TStringList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
}

String TStringList::Get(int Index) const { return Strings(Index); }

const String& TStringList::Strings(int Index) const {
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)];
}

void TStringList::Put(int Index, const String& S) {
    if (FSorted) throw EStringListError("Operation not allowed on sorted string list");
    CheckIndex(Index);
    FList[static_cast<size_t>(Index)] = S;
}

int TStringList::Add(const String& S) {
    if (!FSorted) {
        FList.push_back(S);
        return Count() - 1;
    }
    int index = 0;
    if (Find(S, index)) {
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError)
            throw EStringListError("String list does not allow duplicates: " + QuotedStr(S) + " is already in it");
    }
    FList.insert(FList.begin() + index, S);
    return index;
}

void TStringList::Insert(int Index, const String& S) {
    if (FSorted) throw EStringListError("Operation not allowed on sorted string list");
    if (Index < 0 || Index > Count()) throw EStringListError("List index out of bounds (" + IntToStr(Index) + ")");
    FList.insert(FList.begin() + Index, S);
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    FList.erase(FList.begin() + Index);
}

void TStringList::AddStrings(const String* Strings, int Strings_High) {
    if (Strings_High < 0) return;
    if (FSorted) {
        TStrings::AddStrings(Strings, Strings_High);
        return;
    }
    SetCapacity(Count() + Strings_High + 1);
    FList.insert(FList.end(), Strings, Strings + Strings_High + 1);
}

void TStringList::SetCapacity(int NewCapacity) {
    if (NewCapacity > Count()) FList.reserve(static_cast<size_t>(NewCapacity));
}

int TStringList::IndexOf(const String& S) const {
    if (!FSorted) return TStrings::IndexOf(S);
    int index = 0;
    return Find(S, index) ? index : -1;
}

void TStringList::SetSorted(bool Value) {
    if (Value == FSorted) return;
    if (Value) Sort();
    FSorted = Value;
}

void TStringList::Sort() {
    const auto before = [](const String& a, const String& b) { return CompareStrings(a, b) < 0; };
    // A list that already stands in order is left after one pass: the sort would move nothing.
    if (std::is_sorted(FList.begin(), FList.end(), before)) return;
    std::stable_sort(FList.begin(), FList.end(), before);
}

bool TStringList::Find(const String& S, int& Index) const {
    const auto it = std::lower_bound(FList.begin(), FList.end(), S,
                                     [](const String& a, const String& b) { return CompareStrings(a, b) < 0; });
    Index = static_cast<int>(it - FList.begin());
    return it != FList.end() && CompareStrings(*it, S) == 0;
}
