// StringList: the class library's string lists.
//
// TStrings is the abstract list that routines fill (a time-zone list, a dataset's field names);
// TStringList holds the strings itself. A sorted TStringList keeps its strings in the platform's
// collation, the user's locale compared ignoring case, as the class library sorts; Add then
// inserts in order, and with Duplicates dupIgnore (the default) a string already present is not
// added again. An index outside the list is an EStringListError naming the index.
//
// Switching a list to sorted costs one pass of comparisons when its strings already stand in
// order, so a routine that fills a list in the collation's order spares its caller the sort. A
// run of strings added at once (AddStrings of an open array) is copied into room taken once.
#pragma once

#include "rtl/Classes.h"

class TStrings : public TPersistent {
public:
    DECLARE_METACLASS(TStrings);

    virtual int Count() const = 0;
    virtual String Get(int Index) const = 0;
    virtual void Put(int Index, const String& S);
    // Adds S and returns its index (in a sorted list, where it went).
    virtual int Add(const String& S);
    virtual void Insert(int Index, const String& S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    // The index of S (compared as the list compares), or -1.
    virtual int IndexOf(const String& S) const;

    String Strings(int Index) const { return Get(Index); }
    String operator[](int Index) const { return Get(Index); }
    void AddStrings(const TStrings& Other);
    // Adds Strings[0..Strings_High] in order, as Add would one by one.
    virtual void AddStrings(const String* Strings, int Strings_High);
    // Room for that many strings without growing again; never less than Count.
    virtual int Capacity() const { return Count(); }
    virtual void SetCapacity(int NewCapacity) { (void)NewCapacity; }
    // The strings joined by line breaks (CR LF), each followed by one.
    String Text() const;

    void Assign(const TPersistent* Source) override;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    DECLARE_METACLASS(TStringList);

    TStringList();
    ~TStringList() override;

    int Count() const override { return static_cast<int>(FList.size()); }
    String Get(int Index) const override;
    // The string itself, not a copy: a caller that copies it into a text of its own reuses that
    // text's room. It stays valid until the list changes.
    const String& Strings(int Index) const;
    void Put(int Index, const String& S) override;
    int Add(const String& S) override;
    void Insert(int Index, const String& S) override;
    void Delete(int Index) override;
    void Clear() override { FList.clear(); }
    int IndexOf(const String& S) const override;
    using TStrings::AddStrings;
    void AddStrings(const String* Strings, int Strings_High) override;
    int Capacity() const override { return static_cast<int>(FList.capacity()); }
    void SetCapacity(int NewCapacity) override;

    bool Sorted() const { return FSorted; }
    // Switching on sorts the strings at once (duplicates already in the list stay), stably:
    // strings the collation holds equal keep their order.
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    void Sort();

    // Where S is or would go in the sorted list; true when it is there.
    bool Find(const String& S, int& Index) const;

    // The platform's collation of two strings without regard to case, in every locale (the C
    // locale collates as ICU's root): negative, zero or positive.
    static int CompareStrings(const String& A, const String& B);

private:
    void CheckIndex(int Index) const;

    std::vector<String> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
};

// The collation is taken from the locale on first use and kept; this drops it, so the next
// comparison reads the locale again (for a test that sets LC_ALL or LC_COLLATE). Lists already
// sorted keep their order.
void ResetStringCollation();

// Names the collation in use: the same number for as long as comparisons keep their order, another
// once the collation has been dropped and taken again. A caller that keeps a sorted copy of a list
// checks it instead of sorting again.
Int64 StringCollationSerial();
