#include "db/SQLiteDriver.h"

#include <gtest/gtest.h>

TEST(FieldTypeMapping, DeclaredTypesMapByNameThenBySQLiteAffinity) {
    const struct {
        const char* Declared;
        TFieldType Type;
        Longint Size;
    } cases[] = {
        {"INTEGER", ftInteger, 0},        {"int", ftInteger, 0},           {"BIGINT", ftInteger, 0},
        {"UNSIGNED BIG INT", ftInteger, 0}, {"POINT", ftInteger, 0},       // "INT" inside wins, as in SQLite
        {"SMALLINT", ftSmallint, 0},      {"tinyint", ftSmallint, 0},      {"INT2", ftSmallint, 0},
        {"VARCHAR(30)", ftString, 30},    {"character(20)", ftString, 20}, {"NVARCHAR ( 12 )", ftString, 12},
        {"CHAR", ftString, 255},          {"VARCHAR(abc)", ftString, 255},
        {"TEXT", ftMemo, 0},              {"CLOB", ftMemo, 0},
        {"BLOB", ftBlob, 0},              {"", ftBlob, 0},                 {"  ", ftBlob, 0},
        {"REAL", ftFloat, 0},             {"DOUBLE PRECISION", ftFloat, 0}, {"FLOAT", ftFloat, 0},
        {"NUMERIC", ftFloat, 0},          {"DECIMAL(10,2)", ftFloat, 0},
        {"BOOLEAN", ftBoolean, 0},        {"bool", ftBoolean, 0},
        {"DATE", ftDate, 0},              {"DATETIME", ftDateTime, 0},     {"timestamp", ftDateTime, 0},
        {"CURRENCY", ftCurrency, 0},      {"MONEY", ftCurrency, 0},
        {"DATE_TEXT", ftMemo, 0},         // a recognised name only as the whole name
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldTypeOfDeclaredType(c.Declared), (TFieldTypeAndSize{c.Type, c.Size})) << c.Declared;
}

TEST(FieldTypeMapping, EachTypeIsShownByItsFieldClass) {
    const struct {
        TFieldType Type;
        const char* Class;
    } cases[] = {
        {ftString, "TStringField"},     {ftSmallint, "TSmallintField"}, {ftInteger, "TIntegerField"},
        {ftBoolean, "TBooleanField"},   {ftFloat, "TFloatField"},       {ftCurrency, "TCurrencyField"},
        {ftDate, "TDateField"},         {ftDateTime, "TDateTimeField"}, {ftBlob, "TBlobField"},
        {ftMemo, "TMemoField"},
    };
    TFieldDefs defs(nullptr);
    for (const auto& c : cases) {
        const TFieldDef* def = defs.Add(FieldTypeName(c.Type), c.Type);
        EXPECT_EQ(def->FieldClass()->ClassName(), c.Class) << FieldTypeName(c.Type);
    }
}
