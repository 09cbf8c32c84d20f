// What the data-aware design tests share: the package's registrations made into a registry of
// the test's own, which editor choices consult, and datasets whose columns the test names.
#pragma once

#include "designintf/DesignRegistry.h"
#include "FakeDbRuntime.h"
#include "QUNLYXRegDB.h"

#include <gtest/gtest.h>

// A dataset whose field definitions are the names the test gives it; it has no rows.
class TNamedColumns : public TDataSet {
public:
    DECLARE_METACLASS(TNamedColumns);
    TNamedColumns(TComponent* AOwner, std::vector<String> Names) : TDataSet(AOwner), FNames(std::move(Names)) {}

protected:
    void InternalInitFieldDefs() override {
        for (const String& name : FNames) FieldDefs()->Add(name, ftString, 20);
    }
    std::vector<std::vector<TFieldValue>> InternalReadRows(const TDataSetLimits&) override { return {}; }

private:
    std::vector<String> FNames;
};

class DataAwareTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry.MakeCurrent();
        const auto installed = Registry.Install(this);
        QUNLYXRegDB::Register();
    }

    template <class T>
    T* Make() {
        return new T(&Owner);
    }
    TDataSource* SourceOf(TDataSet* DataSet) {
        auto* source = Make<TDataSource>();
        source->SetDataSet(DataSet);
        return source;
    }
    TNamedColumns* Columns(std::vector<String> Names) { return new TNamedColumns(&Owner, std::move(Names)); }

    TDesignRegistry Registry;
    TComponent Owner{nullptr};
};
