#include "DbFixture.h"

using Names = std::vector<String>;

TEST_F(DbTest, AnInactiveTableGivesItsColumnsInTableOrderWithoutOpening) {
    TTable table(nullptr);
    table.SetDatabaseName(MakePeople());
    table.SetTableName("people");
    EXPECT_EQ(FieldNames(table), (Names{"id", "name", "salary"}));
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.FieldCount(), 0);
    ASSERT_EQ(table.FieldDefs()->Count(), 3);
    EXPECT_EQ(table.FieldDefs()->Items(1)->DataType(), ftString);
    EXPECT_EQ(table.FieldDefs()->Items(1)->Size(), 30);
    EXPECT_TRUE(table.FieldDefs()->Items(1)->Required());
}
