#include "Fixtures.h"

template <> const TTypeInfo* TypeInfo<TShade>() {
    static const TTypeInfo t = EnumTypeInfo("TShade", {"shLight", "shMedium", "shDark"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TShades>() {
    static const TTypeInfo t = SetTypeInfo("TShades", &TypeInfo<TShade>);
    return &t;
}

const TMetaClass& TPen::Class() {
    static const auto meta = MetaClass<TPen, TPersistent>("TPen")
        .Property("Width", &TPen::FWidth, 1)
        .Property("Style", &TPen::FStyle);
    return meta;
}
TClass TPen::ClassType() const { return &Class(); }

TGadget::~TGadget() { delete FPen; }

const TMetaClass& TGadget::Class() {
    static const auto meta = MetaClass<TGadget, TComponent>("TGadget")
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
        .Field("Buddy", &TGadget::FBuddy);
    return meta;
}
TClass TGadget::ClassType() const { return &Class(); }

const TMetaClass& TSuperGadget::Class() {
    static const auto meta = MetaClass<TSuperGadget, TGadget>("TSuperGadget")
        .Property("Extra", &TSuperGadget::FExtra)
        .Property("Count", &TSuperGadget::FCount, 0);
    return meta;
}
TClass TSuperGadget::ClassType() const { return &Class(); }

const TMetaClass& TForgetful::Class() {
    static const auto meta = MetaClass<TForgetful, TGadget>("TForgetful");
    return meta;
}
