// Small classes that publish one property of every kind, for the class library's tests.
#pragma once

#include "rtl/Classes.h"

enum TShade { shLight, shMedium, shDark };
using TShades = Set<TShade>;
template <> const TTypeInfo* TypeInfo<TShade>();
template <> const TTypeInfo* TypeInfo<TShades>();

// A persistent sub-object, as a font is to a control.
class TPen : public TPersistent {
public:
    DECLARE_METACLASS(TPen);
    Longint FWidth = 1;
    String FStyle = "solid";
};

class TGadget : public TComponent {
public:
    using TComponent::TComponent;
    ~TGadget() override;
    DECLARE_METACLASS(TGadget);

    Longint FCount = 0;
    Cardinal FMask = 0;
    Int64 FBig = 0;
    Boolean FActive = false;
    TShade FShade = shMedium;
    TShades FShades;
    Single FSingle = 0;
    Double FDouble = 0;
    Extended FExtended = 0;
    Currency FPrice;
    String FCaption;
    TGadget* FBuddy = nullptr;
    TPen* FPen = new TPen;
    TNotifyEvent FOnChange;

    Longint GetReadOnlyCount() const { return 42; }
    TPen* GetPen() const { return FPen; }
    void Changed(TObject*) { ++ChangedCalls; }
    int ChangedCalls = 0;
};

// A descendant that publishes one more property and declares an ancestor's again.
class TSuperGadget : public TGadget {
public:
    using TGadget::TGadget;
    DECLARE_METACLASS(TSuperGadget);
    String FExtra;
};

// A class that forgets to report its own metaclass.
class TForgetful : public TGadget {
public:
    using TGadget::TGadget;
    static TMetaClass Meta;
    static const TMetaClass& Class();
};
