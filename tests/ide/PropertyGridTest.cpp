/*
 * Checks a property grid over an empty selection: asking for rows gives an empty list, while
 * setting, reading or editing a property raises EPropertyError.
 */
#include "PropertyGrid.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QunlyxIde;

namespace {

TEST(PropertyGrid, NothingSelectedShowsNoRowsAndNoProperty) {
    const TPropertyGrid grid({}, nullptr);
    EXPECT_TRUE(grid.Rows({"Name"}).empty());
    // Wrapping the calls in lambdas lets one loop expect the same message from each.
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"set", [&] { grid.SetValue("Name", "Edit1"); }},
        {"values", [&] { (void)grid.Values("Name"); }},
        {"edit", [&] { grid.Edit("Name"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.act();
            ADD_FAILURE() << "no error";
        } catch (const EPropertyError& e) {
            EXPECT_EQ(e.Message(), "The selection has no property Name");
        }
    }
}

} // namespace
