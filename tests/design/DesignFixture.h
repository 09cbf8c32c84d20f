// What the design tests share: the en_US locale, a clean fake runtime, the design settings at
// their initial values and a registry file of the test's own.
#pragma once

#include "designintf/DsgnIntf.h"
#include "FakeRuntime.h"
#include "QUNLYXDesignGen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

// A form designer with no form, for editors that only need to tell it of a change.
class TCountingDesigner : public IFormDesigner {
public:
    void Modified() override { ++ModifiedCount; }
    TComponent* GetRoot() override { return nullptr; }
    void GetComponentNames(const TTypeInfo*, const TGetStrProc&) override {}
    TComponent* GetComponent(const String&) override { return nullptr; }
    String GetComponentName(TComponent*) override { return {}; }
    void GetMethods(const TTypeInfo*, const TGetStrProc&) override {}
    String GetMethodName(const TMethod&) override { return {}; }
    TMethod CreateMethod(const String& Name, const TTypeInfo*) override { throw EPropertyError("No form for " + Name); }
    Boolean MethodExists(const String&) override { return false; }
    int ModifiedCount = 0;
};

class DesignTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates (owned by the test) a fake component of the class.
    template <class T>
    T* Make() {
        auto* c = new T(&Owner);
        return c;
    }

    // An editor of class E for the property of the selection, as the IDE sets it up.
    template <class E>
    std::unique_ptr<E> EditorFor(std::vector<TPersistent*> selection, const String& prop) {
        auto editor = std::make_unique<E>(nullptr, static_cast<Integer>(selection.size()));
        for (size_t i = 0; i < selection.size(); ++i)
            editor->SetPropEntry(static_cast<Integer>(i), selection[i], GetPropInfo(selection[i], prop));
        editor->Initialize();
        return editor;
    }

    std::filesystem::path RegistryFile;
    TComponent Owner{nullptr};

private:
    std::filesystem::path FFolder;
    std::optional<String> FSavedLocale;
};
