#include "rtl/System.h"

#include "rtl/MetaClass.h"

TObject::~TObject() = default;

const TMetaClass& TObject::Class() {
    static const TMetaClass meta = RootMetaClass();
    return meta;
}

TClass TObject::ClassType() const { return &Class(); }

void TObject::AfterConstruction() {}

void TObject::BeforeDestruction() {}

String TObject::ClassName() const { return ClassType()->ClassName(); }

bool TObject::InheritsFrom(TClass ancestor) const { return ClassType()->InheritsFrom(ancestor); }

const TTypeInfo* TObject::ClassInfo() const { return ClassType()->ClassInfo(); }
