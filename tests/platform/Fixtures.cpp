/*
 * Builds the run-time type descriptions the fixtures publish: an enumeration, a set over it, and
 * metaclasses whose properties are bound to fields or getters. The set's description reaches the
 * enumeration's through a function pointer, and TSuperGadget publishes Count again over the same
 * inherited FCount that TGadget publishes.
 */
#include "Fixtures.h"

template <> const TTypeInfo* TypeInfo<TShade>() {
    static const TTypeInfo t = EnumTypeInfo("TShade", {"shLight", "shMedium", "shDark"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TShades>() {
    static const TTypeInfo t = SetTypeInfo("TShades", &TypeInfo<TShade>);
    return &t;
}

IMPLEMENT_METACLASS(TPen, TPersistent,
    .Property("Width", &TPen::FWidth, 1)
    .Property("Style", &TPen::FStyle))

TGadget::~TGadget() { delete FPen; }

// Where a third argument is given, it repeats the field's initial value in the header (0 for
// FCount, false for FActive, shMedium for FShade), so change the two together.
IMPLEMENT_METACLASS(TGadget, TComponent,
    .Property("Count", &TGadget::FCount, 0)
    .Property("Mask", &TGadget::FMask)
    .Property("Big", &TGadget::FBig)
    .Property("Active", &TGadget::FActive, false)
    .Property("Shade", &TGadget::FShade, shMedium)
    .Property("Shades", &TGadget::FShades)
    .Property("SingleValue", &TGadget::FSingle)
    .Property("DoubleValue", &TGadget::FDouble)
    .Property("ExtendedValue", &TGadget::FExtended)
    .Property("Price", &TGadget::FPrice)
    .Property("Caption", &TGadget::FCaption)
    .Property("Buddy", &TGadget::FBuddy)
    .Property("Pen", &TGadget::GetPen)
    .Property("ReadOnlyCount", &TGadget::GetReadOnlyCount)
    .Property("OnChange", &TGadget::FOnChange)
    .Method<&TGadget::Changed>("Changed")
    .Field("Buddy", &TGadget::FBuddy))

IMPLEMENT_METACLASS(TSuperGadget, TGadget,
    .Property("Extra", &TSuperGadget::FExtra)
    .Property("Count", &TSuperGadget::FCount, 0))

// Defined by hand: this class must not report its own metaclass.
TMetaClass TForgetful::Meta{MetaClass<TForgetful, TGadget>("TForgetful")};
const TMetaClass& TForgetful::Class() { return Meta; }
