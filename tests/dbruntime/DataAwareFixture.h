// What the data-aware tests share: the class library's number formats, a folder of the test's
// own with a SQLite file made in it, and a form designing a table of that file.
#pragma once

#include "db/DBTables.h"
#include "rtl/FormatSettings.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

class DataAwareTest : public ::testing::Test {
public:
    void SetUp() override {
        SetFormatSettings(TFormatSettings{});
        Folder = std::filesystem::temp_directory_path() /
                 ("qunlyx-dbrt-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        SetDatabaseFolder(Folder.string());
        Form = MakeForm();
    }
    void TearDown() override {
        SetDatabaseFolder("");
        std::filesystem::remove_all(Folder);
        ResetFormatSettings();
    }

    // A database file in the test's folder made by running the script; its name relative to it.
    String MakeDatabase(const String& name, const String& script) {
        const String path = (Folder / name).string();
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        return name;
    }

    String FileBytes(const String& name) const {
        std::ifstream in(Folder / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    virtual std::unique_ptr<TForm> MakeForm() { return std::make_unique<TForm>(nullptr); }

    // A designed form with an open table of the file and a data source on it.
    void OpenTable(const String& file, const String& table) {
        Form->SetName("Form");
        Form->SetDesigning(true);
        Table = new TTable(Form.get());
        Table->SetName("Table");
        Table->SetDatabaseName(file);
        Table->SetTableName(table);
        Source = new TDataSource(Form.get());
        Source->SetName("Source");
        Source->SetDataSet(Table);
        Table->Open();
    }

    // A component of the class on the form, bound to the data source (a control sits in the form).
    template <class T>
    T* Bound() {
        auto* c = new T(Form.get());
        c->SetDesigning(true);
        if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(Form.get());
        c->SetDataSource(Source);
        return c;
    }

    std::filesystem::path Folder;
    std::unique_ptr<TForm> Form;
    TTable* Table = nullptr;
    TDataSource* Source = nullptr;
};
