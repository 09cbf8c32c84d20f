/*
 * Reads the PACKAGEOPTIONS resource out of the two built design packages and checks the unit
 * aliases, description and option sections recorded there. The entries are read from the library
 * file by its path and searched by type and name; the data of the one found is then decoded by
 * ReadPackageOptions.
 */
#include "PackageFixture.h"
#include "packages/PackageOptions.h"
#include "packages/Resources.h"

#include <gtest/gtest.h>

namespace {

// Gives a pointer into the caller's vector, good while that vector lives unchanged, or null when
// no RT_RCDATA entry has the name.
const TResEntry* Find(const std::vector<TResEntry>& entries, const char* name) {
    for (const TResEntry& e : entries)
        if (e.Type == TResourceId(RT_RCDATA) && e.Name == TResourceId(name)) return &e;
    return nullptr;
}

TEST(PackageResources, TheBuildOptionsRecordTheAliasesAndTheDescription) {
    const struct {
        const char* file;
        const char* description;
    } cases[] = {{"libqunlyxdsgn.so", "QUNLYX Design Time for Delphi 4"},
                 {"libqunlyxdbdsgn.so", "QUNLYX Design Time Data Aware for D4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const String file = QunlyxIde::DefaultPackageDir() + "/" + c.file;
        const std::vector<TResEntry> entries = ReadPackageResources(file);
        const TResEntry* options = Find(entries, "PACKAGEOPTIONS");
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->LanguageId, 0x0C09);
        const TPackageOptions read = ReadPackageOptions(options->Data, file);
        EXPECT_EQ(read.UnitAliases, "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE;");
        EXPECT_EQ(read.Description, c.description);
        // An ASSERT, since the lines below index both entries.
        ASSERT_EQ(read.Options.size(), 2u);
        EXPECT_EQ(read.Options[0].first, "Compiler");
        EXPECT_FALSE(read.Options[0].second.empty());
        EXPECT_EQ(read.Options[1].first, "Configuration");
    }
}

} // namespace
