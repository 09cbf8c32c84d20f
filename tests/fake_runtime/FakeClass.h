// Declaring a fake runtime class that carries nothing but its place in the hierarchy, and the
// class reference the design package asks the runtime for.
#pragma once

#include "rtl/MetaClass.h"

#define FAKE_CLASS(Unit, Name, Parent)                                   \
    namespace Unit {                                                     \
    class Name : public Parent {                                         \
    public:                                                              \
        using Parent::Parent;                                            \
        DECLARE_METACLASS(Name);                                         \
    };                                                                   \
    IMPLEMENT_METACLASS(Name, Parent)                                    \
    }

#define CLASS_REF(Unit, Name) \
    template <> TClass ClassRef<Unit::Name>() { return &Unit::Name::Class(); }
