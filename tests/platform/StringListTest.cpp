#include "rtl/StringList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

std::vector<String> Contents(const TStrings& list) {
    std::vector<String> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

TStringList* Fill(TStringList& list, std::initializer_list<const char*> strings) {
    for (const char* s : strings) list.Add(s);
    return &list;
}

// Sets the collation locale for a test, and puts the user's back afterwards.
class StringList : public ::testing::Test {
protected:
    // The values are copied into strings because a later setenv may invalidate what getenv
    // returned. A variable that was not set stays an empty optional, which TearDown needs to tell
    // unset from set to nothing.
    void SetUp() override {
        for (auto& [name, value] : FSaved)
            if (const char* v = std::getenv(name)) value = v;
        Use("en_US");
    }
    // Dropping the collation comes last, so that the next comparison takes it from the restored
    // variables and not from the test's locale.
    void TearDown() override {
        for (const auto& [name, value] : FSaved) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
        ResetStringCollation();
    }
    // LC_ALL outranks LC_COLLATE and LANG, so setting it alone decides the collation whatever the
    // user has in the other two.
    static void Use(const char* locale) {
        setenv("LC_ALL", (String(locale) + ".UTF-8").c_str(), 1);
        ResetStringCollation();
    }

private:
    std::pair<const char*, std::optional<String>> FSaved[3] = {{"LC_ALL", {}}, {"LC_COLLATE", {}}, {"LANG", {}}};
};

TEST_F(StringList, SortedAddKeepsTheLocalesOrderIgnoringCase) {
    const struct {
        const char* locale;
        std::vector<String> order;
    } cases[] = {
        // Not byte order, which puts "Äpfel" and "öl" last and "Apple2" before "apple".
        {"en_US", {"Äpfel", "apple", "Apple2", "banana", "Cherry", "öl", "ost", "zebra"}},
        // Swedish puts ä and ö after z.
        {"sv_SE", {"apple", "Apple2", "banana", "Cherry", "ost", "zebra", "Äpfel", "öl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Use(c.locale);
        TStringList list;
        list.SetSorted(true);
        for (const char* s : {"zebra", "Apple2", "öl", "banana", "Äpfel", "ost", "Cherry", "apple"}) {
            // Add returns where the string landed. It is checked at once, since a later Add may
            // insert before it and move it.
            const int index = list.Add(s);
            EXPECT_EQ(list[index], s);
        }
        EXPECT_EQ(Contents(list), c.order);
    }
}

// A sorted copy kept under the serial is sorted again exactly when the order may have changed.
TEST_F(StringList, CollationSerialChangesOnlyWhenTheCollationIsTakenAgain) {
    const Int64 first = StringCollationSerial();
    // The sign of this comparison tells which collation is in use: ö sorts with o in English,
    // before z, but after z in Swedish.
    EXPECT_LT(TStringList::CompareStrings("öl", "zebra"), 0);
    EXPECT_EQ(StringCollationSerial(), first);
    // The collation is kept until dropped: a changed locale alone does not change the order.
    setenv("LC_ALL", "sv_SE.UTF-8", 1);
    EXPECT_EQ(StringCollationSerial(), first);
    EXPECT_LT(TStringList::CompareStrings("öl", "zebra"), 0);
    ResetStringCollation();
    const Int64 swedish = StringCollationSerial();
    EXPECT_NE(swedish, first);
    EXPECT_GT(TStringList::CompareStrings("öl", "zebra"), 0);
    EXPECT_EQ(StringCollationSerial(), swedish);
    // Dropped and taken again in the same locale is still another serial: nothing is assumed.
    ResetStringCollation();
    EXPECT_NE(StringCollationSerial(), swedish);
}

TEST_F(StringList, IgnoresCaseInEveryLocaleEvenWithoutOne) {
    // nullptr leaves the variable unset.
    const struct {
        const char *all, *collate, *lang;
    } cases[] = {
        {nullptr, nullptr, nullptr},    {nullptr, nullptr, "C"},           {nullptr, nullptr, "POSIX"},
        {nullptr, nullptr, "C.UTF-8"},  {"POSIX", nullptr, "de_DE.UTF-8"}, {nullptr, "C", "de_DE.UTF-8"},
        {nullptr, nullptr, "en_US.UTF-8"}, {nullptr, "de_DE.UTF-8", "C"}, {"sv_SE.UTF-8", nullptr, nullptr},
        {nullptr, "en_US_POSIX", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "LC_ALL=" << (c.all ? c.all : "(unset)") << " LC_COLLATE="
                                        << (c.collate ? c.collate : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)"));
        for (const auto& [name, value] : {std::pair{"LC_ALL", c.all}, {"LC_COLLATE", c.collate}, {"LANG", c.lang}}) {
            // Variables left over from SetUp or the case before must go, or an LC_ALL still set
            // would hide the LC_COLLATE and LANG under test.
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        }
        ResetStringCollation();
        // Ignoring case, l comes before t, so Ulaanbaatar goes first. Byte order would turn this
        // round, as T is 0x54 and l is 0x6C; likewise B, 0x42, would come before a, 0x61.
        EXPECT_LT(TStringList::CompareStrings("Ulaanbaatar Standard Time", "UTC+01:00"), 0);
        EXPECT_LT(TStringList::CompareStrings("apple", "Banana"), 0);
        EXPECT_EQ(TStringList::CompareStrings("ZEBRA", "zebra"), 0);
        TStringList list;
        list.SetSorted(true);
        // ZEBRA equals zebra when case is ignored, so six strings give five entries and the
        // spelling added first stays.
        Fill(list, {"UTC+01:00", "zebra", "Banana", "Ulaanbaatar Standard Time", "apple", "ZEBRA"});
        EXPECT_EQ(Contents(list), (std::vector<String>{"apple", "Banana", "Ulaanbaatar Standard Time", "UTC+01:00", "zebra"}));
    }
}

TEST_F(StringList, FindAndIndexOfIgnoreCaseSortedOrNot) {
    TStringList sorted;
    sorted.SetSorted(true);
    Fill(sorted, {"delta", "Bravo", "alpha", "Charlie"});
    TStringList unsorted;
    Fill(unsorted, {"delta", "Bravo", "alpha", "Charlie"});
    // The sorted list is alpha, Bravo, Charlie, delta. A missing beta would go to 1, between alpha
    // and Bravo, and echo to 4, which is the count. The accent makes álpha a different string that
    // sorts right after alpha.
    const struct {
        const char* s;
        bool found;
        int sortedIndex;  // where it is, or where it would go
        int unsortedIndex;
    } cases[] = {
        {"ALPHA", true, 0, 2}, {"bravo", true, 1, 1},  {"Delta", true, 3, 0},   {"", false, 0, -1},
        {"beta", false, 1, -1}, {"echo", false, 4, -1}, {"álpha", false, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        // A value Find cannot give, so that the check below shows that index is set even when the
        // string is not found.
        int index = -7;
        EXPECT_EQ(sorted.Find(c.s, index), c.found);
        EXPECT_EQ(index, c.sortedIndex);
        EXPECT_EQ(sorted.IndexOf(c.s), c.found ? c.sortedIndex : -1);
        EXPECT_EQ(unsorted.IndexOf(c.s), c.unsortedIndex);
    }
}

TEST_F(StringList, DuplicatesAreIgnoredAcceptedOrRefused) {
    TStringList list;
    list.SetSorted(true);
    Fill(list, {"b", "a", "c"});

    // Without a call to SetDuplicates a sorted list ignores repeats: nothing is inserted and the
    // index of the b already there comes back.
    EXPECT_EQ(list.Add("B"), 1);
    EXPECT_EQ(Contents(list), (std::vector<String>{"a", "b", "c"}));

    list.SetDuplicates(dupAccept);
    // An accepted repeat goes in front of its equals: B takes index 1 and b moves to 2.
    EXPECT_EQ(list.Add("B"), 1);
    EXPECT_EQ(Contents(list), (std::vector<String>{"a", "B", "b", "c"}));

    list.SetDuplicates(dupError);
    try {
        list.Add("C");
        ADD_FAILURE() << "a duplicate was added";
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "String list does not allow duplicates: 'C' is already in it");
    }
    // The refused C left the list as it was, so d, which sorts last, lands at index 4.
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Add("d"), 4);

    // Unsorted lists keep whatever they are given, as the class library's do.
    TStringList unsorted;
    unsorted.SetDuplicates(dupError);
    Fill(unsorted, {"x", "X", "x"});
    EXPECT_EQ(unsorted.Count(), 3);
}

TEST_F(StringList, SwitchingSortedOnSortsWhatIsThere) {
    TStringList list;
    Fill(list, {"pear", "Fig", "apple", "fig", "Date"});
    list.SetSorted(true);
    // Equal strings stay in the order they had, and both stay.
    EXPECT_EQ(Contents(list), (std::vector<String>{"apple", "Date", "Fig", "fig", "pear"}));
    EXPECT_EQ(list.Add("cherry"), 1);
    // Insert and Put name a position, which could break the order, so both are refused while the
    // list is sorted.
    EXPECT_THROW(list.Insert(0, "zzz"), EStringListError);
    EXPECT_THROW(list.Put(0, "zzz"), EStringListError);

    list.SetSorted(false);
    list.Insert(0, "zzz");
    // After zzz went in at 0, index 1 holds apple, which is why apple is missing below.
    list.Put(1, "kiwi");
    EXPECT_EQ(Contents(list), (std::vector<String>{"zzz", "kiwi", "cherry", "Date", "Fig", "fig", "pear"}));

    // Assigning into a sorted list goes through Add: sorted, repeats dropped.
    TStringList target;
    target.SetSorted(true);
    target.Add("old");
    // The old content goes first, so "old" is not in the result. Of Fig and fig the first one met
    // stays.
    target.Assign(&list);
    EXPECT_EQ(Contents(target), (std::vector<String>{"cherry", "Date", "Fig", "kiwi", "pear", "zzz"}));
}

// Whatever order the strings start in, the sort leaves strings that compare equal in the order
// they had: a list already in order, equal pairs and all, is left exactly as it was.
TEST_F(StringList, SortingIsStableWhateverTheStart) {
    const struct {
        std::vector<String> start, sorted;
    } cases[] = {
        {{"apple", "Date", "fig", "Fig", "pear"}, {"apple", "Date", "fig", "Fig", "pear"}},
        {{"apple", "Date", "Fig", "fig", "pear"}, {"apple", "Date", "Fig", "fig", "pear"}},
        {{"apple", "Date", "fig", "pear", "Fig"}, {"apple", "Date", "fig", "Fig", "pear"}},
        {{"pear", "apple", "Date", "fig", "Fig"}, {"apple", "Date", "fig", "Fig", "pear"}},
        {{"pear", "Fig", "fig", "Date", "apple"}, {"apple", "Date", "Fig", "fig", "pear"}},
        {{"öl", "zebra"}, {"öl", "zebra"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.start));
        TStringList list;
        for (const String& s : c.start) list.Add(s);
        list.SetSorted(true);
        EXPECT_EQ(Contents(list), c.sorted);
    }
}

// A string list hands out its own string, which a caller's text copies into room it has, and
// the abstract list's accessors still hand out copies that outlive the list's changes.
TEST_F(StringList, HandsOutItsOwnStrings) {
    TStringList list;
    Fill(list, {"alpha", "a string too long to be kept inside its own object"});
    EXPECT_EQ(&list.Strings(1), &list.Strings(1));
    const TStrings& strings = list;
    const String copy = strings.Strings(1);
    list.Delete(1);
    EXPECT_EQ(copy, "a string too long to be kept inside its own object");
    EXPECT_THROW(list.Strings(1), EStringListError);
    EXPECT_THROW(list.Strings(-1), EStringListError);
}

// A run of strings goes in as Add would take them one by one, into room taken once.
TEST_F(StringList, AddsARunOfStrings) {
    const String run[] = {"kiwi", "Apple", "apple", "fig", "Banana"};
    TStringList unsorted;
    Fill(unsorted, {"zzz"});
    unsorted.AddStrings(run, 4);
    EXPECT_EQ(Contents(unsorted), (std::vector<String>{"zzz", "kiwi", "Apple", "apple", "fig", "Banana"}));
    EXPECT_EQ(unsorted.Capacity(), 6);
    unsorted.AddStrings(run, -1);
    EXPECT_EQ(unsorted.Count(), 6);

    TStringList sorted;
    sorted.SetSorted(true);
    Fill(sorted, {"date"});
    sorted.AddStrings(run, 4);
    EXPECT_EQ(Contents(sorted), (std::vector<String>{"Apple", "Banana", "date", "fig", "kiwi"}));

    // Room asked for ahead is kept; less than the list holds is not taken.
    TStringList reserved;
    reserved.SetCapacity(64);
    EXPECT_GE(reserved.Capacity(), 64);
    reserved.AddStrings(run, 4);
    EXPECT_GE(reserved.Capacity(), 64);
    reserved.SetCapacity(1);
    EXPECT_EQ(reserved.Count(), 5);
}

TEST_F(StringList, IndexOutsideTheListNamesTheIndex) {
    TStringList list;
    Fill(list, {"a", "b"});
    // The list holds two strings, so 2 is already outside for Get, Put and Delete, while Insert
    // takes 2 as the end and refuses only from 3 on.
    const struct {
        const char* what;
        void (*call)(TStringList&);
        const char* message;
    } cases[] = {
        {"Get(-1)", [](TStringList& l) { l.Get(-1); }, "List index out of bounds (-1)"},
        {"Get(2)", [](TStringList& l) { l.Get(2); }, "List index out of bounds (2)"},
        {"Put(2)", [](TStringList& l) { l.Put(2, "x"); }, "List index out of bounds (2)"},
        {"Delete(2)", [](TStringList& l) { l.Delete(2); }, "List index out of bounds (2)"},
        {"Insert(3)", [](TStringList& l) { l.Insert(3, "x"); }, "List index out of bounds (3)"},
        {"Insert(-1)", [](TStringList& l) { l.Insert(-1, "x"); }, "List index out of bounds (-1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call(list);
            ADD_FAILURE() << "no exception";
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(Contents(list), (std::vector<String>{"a", "b"}));
    }
    list.Insert(2, "c");
    // The text form ends each line with CR LF, the last one included.
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\n");
}

} // namespace
