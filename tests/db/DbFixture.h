// What the data access tests share: a folder of the test's own and SQLite files made in it.
#pragma once

#include "db/DBTables.h"
#include "rtl/Filer.h"
#include "rtl/FloatText.h"
#include "rtl/ObjectText.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

// A root component's text form, as written through the binary form.
inline String FormText(TComponent* Root) {
    TMemoryStream binary, text;
    WriteRootComponent(binary, Root);
    binary.SetPosition(0);
    ObjectBinaryToText(binary, text);
    return String(text.Bytes().begin(), text.Bytes().end());
}

// A root of class TRoot read from a text form, designing or running.
template <class TRoot>
std::unique_ptr<TRoot> FormFromText(const String& Text, bool Designing) {
    TMemoryStream source(std::vector<Byte>(Text.begin(), Text.end())), binary;
    ObjectTextToBinary(source, binary);
    binary.SetPosition(0);
    auto form = std::make_unique<TRoot>(nullptr);
    if (Designing) form->SetDesigning(true);
    ReadRootComponent(binary, form.get());
    return form;
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = std::filesystem::temp_directory_path() /
                 ("qunlyx-db-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override {
        SetDatabaseFolder("");
        std::filesystem::remove_all(Folder);
    }

    // A database file in the test's folder made by running the script.
    String MakeDatabase(const String& name, const String& script) {
        const String path = (Folder / name).string();
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        return path;
    }

    // The people of the tests: three typed columns in a known order, two rows.
    String MakePeople(const String& name = "people.db") {
        return MakeDatabase(name,
                            "CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(30) NOT NULL, salary REAL);"
                            "INSERT INTO people VALUES (1, 'Ada', 1250.5), (2, 'Brian', NULL);"
                            "CREATE TABLE \"odd \"\"name\"\"\" (x TEXT);");
    }

    static std::vector<String> FieldNames(TDataSet& dataSet) {
        TStringList list;
        list.Add("left over");
        dataSet.GetFieldNames(&list);
        std::vector<String> names;
        for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
        return names;
    }

    // A float as the user's locale shows it.
    static String FloatToStrForTest(Double value) { return FloatToStr(value, ftDouble); }

    std::filesystem::path Folder;
};
