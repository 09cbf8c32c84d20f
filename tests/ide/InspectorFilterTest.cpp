/*
 * Runs the inspect command in-process and compares the property names it prints with the rows a
 * filter should leave. RowNames cuts the captured output down to its first column, so values take
 * no part in those comparisons. One test filters by text on a fresh component; the other filters
 * by what a form file stores, then combines both filters.
 */
#include "IdeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace QunlyxIde;

namespace {

using InspectorFilter = IdeTest;

// The property column of the rows, sub-rows indented as the inspector shows them.
std::vector<String> RowNames(const String& out) {
    std::vector<String> names;
    std::istringstream lines(out);
    String line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        const String column = line.substr(0, 24);
        // A column of blanks only gives npos here, and npos + 1 wraps to 0, so the name comes out
        // empty.
        names.push_back(column.substr(0, column.find_last_not_of(' ') + 1));
    }
    return names;
}

TEST_F(InspectorFilter, KeepsTheRowsWhoseNameHoldsTheTextWithTheirParents) {
    // Matching ignores case and position: "font" also finds ParentFont. A matching parent keeps
    // its whole subtree, down to fsBold, while a match further down keeps only the path to it:
    // Font, Style, fsBold.
    const struct { const char* text; std::vector<String> rows; } cases[] = {
        {"font", {"Font", "  Charset", "  Color", "  Height", "  Name", "  Pitch", "  Size", "  Style", "    fsBold",
                  "    fsItalic", "    fsStrikeOut", "    fsUnderline", "ParentFont"}},
        {"CHARSET", {"Font", "  Charset"}},
        {"bold", {"Font", "  Style", "    fsBold"}},
        {"no such row", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TResult r = Ide({"inspect", "TQUNCurrEdit", "--filter", c.text});
        ASSERT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(RowNames(r.Out), c.rows) << r.Out;
    }
}

TEST_F(InspectorFilter, ModifiedKeepsWhatTheFormFileStores) {
    const auto demo = Folder / "Demo.dfm";
    std::filesystem::copy_file(String(QUNLYX_SOURCE_DIR) + "/examples/Demo.dfm", demo);
    const struct { const char* component; std::vector<String> rows; } cases[] = {
        {"Total", {"Height", "Left", "Name", "TabOrder", "Top", "Value", "Width"}},
        {"Oven", {"Decimals", "Name", "Value"}},
        {"Stats", {"Name"}},
        {"OfficeTime", {"DisplayName", "Height", "KeyName", "Left", "Name", "Top", "Width"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        const TResult r = Ide({"inspect", demo.string(), c.component, "--modified"});
        ASSERT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(RowNames(r.Out), c.rows) << r.Out;
    }
    // Both together, and on fresh components: a sub-property typed in keeps its parent row.
    const TResult fresh = Ide({"inspect", "TQUNCurrEdit", "--set", "Font.Name=Arial", "--modified", "--filter", "name"});
    ASSERT_EQ(fresh.Code, 0) << fresh.Err;
    EXPECT_EQ(RowNames(fresh.Out), (std::vector<String>{"Font", "  Name", "Name"})) << fresh.Out;
    EXPECT_NE(fresh.Out.find("Arial"), String::npos);
    // A filter that matches nothing succeeds with no rows; a missing filter text is an error with
    // code 2.
    EXPECT_EQ(Ide({"inspect", "TQUNCurrEdit", "--filter"}).Code, 2);
}

} // namespace
