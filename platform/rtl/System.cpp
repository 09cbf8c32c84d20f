#include "rtl/System.h"

#include "rtl/MetaClass.h"

TObject::~TObject() = default;

// The root: no parent, no constructor, nothing published.
QUNLYX_CONSTINIT TMetaClass TObject::Meta{TMetaClass::TDeclaration{"TObject", nullptr, nullptr, nullptr, nullptr, sizeof(TObject)}};

const TMetaClass& TObject::Class() { return Meta; }

TClass TObject::ClassType() const { return &Meta; }

void TObject::AfterConstruction() {}

void TObject::BeforeDestruction() {}

String TObject::ClassName() const { return ClassType()->ClassName(); }

bool TObject::InheritsFrom(TClass ancestor) const { return ClassType()->InheritsFrom(ancestor); }

const TTypeInfo* TObject::ClassInfo() const { return ClassType()->ClassInfo(); }
