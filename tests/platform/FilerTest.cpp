// The form reader and writer against a small form of test classes: what the reader builds, what
// the writer stores, and that a failed read leaves nothing behind.
#include "rtl/Filer.h"
#include "rtl/ObjectText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The values run from 0 without gaps, so each is also the index of its name in the list given to
// EnumTypeInfo below.
enum TFlTone { toLow, toMid, toHigh };
using TFlTones = Set<TFlTone>;
// Has the full range of a Longint although it names just two values, so a number such as 5 is a
// legal colour without a name.
enum TFlColor : Longint { fcRed = 1, fcBlue = 2 };
using TFlCountEvent = TEvent<TObject*, Integer>;

} // namespace

// The specialisations stand outside the unnamed namespace because a template can be specialised
// only in a namespace that encloses it. They must also come before the property tables below,
// which use them. The static local gives each type one description with a lasting address.
template <> const TTypeInfo* TypeInfo<TFlTone>() {
    static const TTypeInfo t = EnumTypeInfo("TFlTone", {"toLow", "toMid", "toHigh"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TFlTones>() {
    // Hands over the function that describes the element type, not its result. The set's elements
    // are read and written by that type's names, as in [toLow, toHigh].
    static const TTypeInfo t = SetTypeInfo("TFlTones", &TypeInfo<TFlTone>);
    return &t;
}
template <> const TTypeInfo* TypeInfo<TFlColor>() {
    // The names are a convenience over the whole 32-bit range: 2 is written as fcBlue, 5 as the
    // plain number. An unknown name, such as fcGreen, is an error on reading.
    static const TTypeInfo t = IntegerTypeInfo("TFlColor", INT32_MIN, INT32_MAX, {{fcRed, "fcRed"}, {fcBlue, "fcBlue"}});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TFlCountEvent>() {
    // Describes the handler's signature, by which the reader refuses to bind CountChanged to an
    // event that takes only a sender.
    static const TTypeInfo t = EventTypeInfo<TFlCountEvent>("TFlCountEvent");
    return &t;
}

namespace {

// The names of components in the order their Loaded ran. Widgets and forms share it, so SetUp
// empties it before each FilerTest case.
std::vector<String> LoadedLog;

// A sub-object, as a font is to a control.
class TFlPen : public TPersistent {
public:
    DECLARE_METACLASS(TFlPen);
    // Must start at the default that the property table declares. A value equal to the default is
    // not written, so after a read the field holds whatever the constructor gave it.
    Longint FWidth = 1;
    String FStyle;
};
IMPLEMENT_METACLASS(TFlPen, TPersistent,
    .Property("Width", &TFlPen::FWidth, 1)
    .Property("Style", &TFlPen::FStyle))

// A component that sits in a parent component, as a control in its parent.
class TFlWidget : public TComponent {
public:
    using TComponent::TComponent;
    // Parent and child may be destroyed in either order, since the form owns both. Clearing the
    // children's FParent keeps their destructors from touching this widget's freed list, and
    // leaving the parent's list keeps the parent from reaching a dead child.
    ~TFlWidget() override {
        for (TFlWidget* kid : FKids) kid->FParent = nullptr;
        if (FParent) std::erase(FParent->FKids, this);
        delete FPen;
    }
    DECLARE_METACLASS(TFlWidget);

    TFlPen* Pen() const { return FPen; }
    // The writer asks this before storing Secret; the value 'hide' keeps the property out of the
    // stream.
    bool IsSecretStored() const { return FSecret != "hide"; }

    bool HasParent() const override { return FParent != nullptr; }
    // The parent decides under which object a widget is written, apart from its owner: the form
    // owns every widget it reads, yet Deep is written inside Inner.
    TComponent* GetParentComponent() const override { return FParent; }
    void SetParentComponent(TComponent* Value) override {
        // Notes whether the reader was still at work when the parent was set; ReaderBuildsTheForm
        // looks at it afterwards.
        FReadingWhenParented = ComponentState().Contains(csReading);
        // A parent that is no widget, such as the form, gives null here. The widget then counts as
        // having no parent and is written directly under the root.
        FParent = dynamic_cast<TFlWidget*>(Value);
        if (FParent) FParent->FKids.push_back(this);
    }
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
        // Calls back in the order in which the children were parented, which becomes their order
        // in the stream.
        for (TFlWidget* kid : FKids) Proc(kid);
    }
    void Loaded() override {
        // Takes the state before the inherited Loaded runs, so the note does not depend on what
        // that call does to the flags.
        FLoadingInLoaded = ComponentState().Contains(csLoading);
        LoadedLog.push_back(Name());
        TComponent::Loaded();
    }

    // These starting values are what a read leaves in place for a property that the stream lacks,
    // so those with a declared default must match it.
    Longint FCount = 0;
    Longint FLimit = 10;
    Smallint FSmall = 0;
    Int64 FBig = 0;
    Boolean FActive = false;
    TFlTone FTone = toMid;
    TFlTones FTones;
    TFlColor FColor = fcRed;
    Double FRatio = 0;
    Single FGain = 0;
    Extended FExact = 0;
    Currency FPrice;
    String FCaption;
    String FSecret;
    // Owned by the widget and freed in its destructor. The reader fills this object in place
    // through the Pen property, which has a getter and no setter.
    TFlPen* FPen = new TFlPen;
    TFlWidget* FBuddy = nullptr;
    TComponent* FHost = nullptr;
    TNotifyEvent FOnPing;
    TFlCountEvent FOnCount;

    // From here on the fields are links and notes for the tests; they are not in the property
    // table and so never stored.
    TFlWidget* FParent = nullptr;
    std::vector<TFlWidget*> FKids;
    bool FReadingWhenParented = false;
    bool FLoadingInLoaded = false;
};
// The order of this table is the order in the stream, so moving an entry changes the stored bytes.
// A third argument is the default at which the value is left out. Stored() applies to the property
// declared just before it, here Secret.
IMPLEMENT_METACLASS(TFlWidget, TComponent,
    .Property("Count", &TFlWidget::FCount)
    .Property("Limit", &TFlWidget::FLimit, 10)
    .Property("Small", &TFlWidget::FSmall, 0)
    .Property("Big", &TFlWidget::FBig)
    .Property("Active", &TFlWidget::FActive, false)
    .Property("Tone", &TFlWidget::FTone, toMid)
    .Property("Tones", &TFlWidget::FTones, TFlTones{})
    .Property("Color", &TFlWidget::FColor, fcRed)
    .Property("Ratio", &TFlWidget::FRatio)
    .Property("Gain", &TFlWidget::FGain)
    .Property("Exact", &TFlWidget::FExact)
    .Property("Price", &TFlWidget::FPrice)
    .Property("Caption", &TFlWidget::FCaption)
    .Property("Secret", &TFlWidget::FSecret).Stored(&TFlWidget::IsSecretStored)
    .Property("Pen", &TFlWidget::Pen)
    .Property("Buddy", &TFlWidget::FBuddy)
    .Property("Host", &TFlWidget::FHost)
    .Property("OnPing", &TFlWidget::FOnPing)
    .Property("OnCount", &TFlWidget::FOnCount))

// A descendant that stores an inherited property only when it is set.
class TFlQuiet : public TFlWidget {
public:
    using TFlWidget::TFlWidget;
    DECLARE_METACLASS(TFlQuiet);
    bool IsCountStored() const { return FCount != 0; }
};
// Changes by name when an inherited property is stored, without declaring it again. Count is
// stored when it is not 0, Limit never, even when it differs from its default.
IMPLEMENT_METACLASS(TFlQuiet, TFlWidget,
    .Stored("Count", &TFlQuiet::IsCountStored)
    .Stored("Limit", false))

// A class that no field of the form names: found only through the registry.
class TFlGadget : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TFlGadget);
};
IMPLEMENT_METACLASS(TFlGadget, TComponent)

class TFlForm : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TFlForm);
    void Loaded() override {
        LoadedLog.push_back(Name());
        TComponent::Loaded();
    }

    // The handlers keep what they were given, so a test can fire an event and see that it reached
    // this form.
    void PanelPing(TObject* Sender) { Pings.push_back(Sender); }
    void CountChanged(TObject*, Integer n) { LastCount = n; }

    String FCaption;
    TFlWidget* FFocus = nullptr;
    TNotifyEvent FOnPing;
    // The reader sets each of these to the component of the same name, and a failed read must
    // leave them null again.
    TFlWidget* Panel = nullptr;
    TFlWidget* Inner = nullptr;
    TFlWidget* Deep = nullptr;
    TFlWidget* Side = nullptr;
    TFlGadget* Gadget = nullptr;
    TFlGadget* WrongKind = nullptr;
    std::vector<TObject*> Pings;
    Integer LastCount = 0;
};
// Field and Method list the names that a stream may use. A component without a field, or an event
// naming a method that is not listed, makes the read fail; WrongKind has a type that does not suit
// the widget a case gives it.
IMPLEMENT_METACLASS(TFlForm, TComponent,
    .Property("Caption", &TFlForm::FCaption)
    .Property("Focus", &TFlForm::FFocus)
    .Property("OnPing", &TFlForm::FOnPing)
    .Field("Panel", &TFlForm::Panel)
    .Field("Inner", &TFlForm::Inner)
    .Field("Deep", &TFlForm::Deep)
    .Field("Side", &TFlForm::Side)
    .Field("Gadget", &TFlForm::Gadget)
    .Field("WrongKind", &TFlForm::WrongKind)
    .Method<&TFlForm::PanelPing>("PanelPing")
    .Method<&TFlForm::CountChanged>("CountChanged"))

std::vector<Byte> ToBinary(const String& text) {
    // Takes the text's bytes as they are. Most cases build their streams this way, so the text
    // converter has to work before the reader can be tested.
    TMemoryStream in(std::vector<Byte>(text.begin(), text.end()));
    TMemoryStream out;
    ObjectTextToBinary(in, out);
    return out.Bytes();
}

String ToText(const std::vector<Byte>& binary) {
    TMemoryStream in(binary);
    TMemoryStream out;
    ObjectBinaryToText(in, out);
    return String(out.Bytes().begin(), out.Bytes().end());
}

void Read(const std::vector<Byte>& binary, TComponent* root) {
    TMemoryStream in(binary);
    // The root is made by the caller and filled by the reader; the components below it are created
    // during the read and owned by the root.
    ReadRootComponent(in, root);
}

std::vector<Byte> Write(TComponent* root) {
    TMemoryStream out;
    WriteRootComponent(out, root);
    return out.Bytes();
}

// Everything the writer stores of this form, in the order it stores it.
const char* const StoredForm =
    "object Form: TFlForm\n"
    "  Caption = 'Main'\n"
    "  Focus = Deep\n"
    "  OnPing = PanelPing\n"
    "  object Panel: TFlWidget\n"
    "    Count = 0\n"
    "    Limit = 300\n"
    "    Small = -2\n"
    "    Big = 5000000000\n"
    "    Active = True\n"
    "    Tone = toHigh\n"
    "    Tones = [toLow, toHigh]\n"
    "    Color = fcBlue\n"
    "    Ratio = 0.1\n"
    "    Gain = 0.25\n"
    "    Exact = 1.5E20\n"
    "    Price = 125000c\n"
    "    Caption = 'It''s'#13#10'here'\n"
    "    Secret = 'shown'\n"
    "    Pen.Width = 3\n"
    "    Pen.Style = 'dash'\n"
    "    Host = Form\n"
    "    OnPing = PanelPing\n"
    "    OnCount = CountChanged\n"
    "    object Inner: TFlWidget\n"
    "      Count = 7\n"
    "      Color = 5\n"
    "      Buddy = Side\n"
    "      object Deep: TFlWidget\n"
    "        Count = 1\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  object Side: TFlWidget\n"
    "    Count = 2\n"
    "  end\n"
    "end\n";

class FilerTest : public ::testing::Test {
protected:
    // Without this, names logged by an earlier case would stand before the expected ones.
    void SetUp() override { LoadedLog.clear(); }
};

TEST_F(FilerTest, ReaderBuildsTheForm) {
    TFlForm form(nullptr);
    Read(ToBinary(StoredForm), &form);

    EXPECT_EQ(form.Name(), "Form");
    EXPECT_EQ(form.FCaption, "Main");
    ASSERT_NE(form.Panel, nullptr);
    ASSERT_NE(form.Inner, nullptr);
    ASSERT_NE(form.Deep, nullptr);
    ASSERT_NE(form.Side, nullptr);
    // Inner and Deep are nested two and three levels down but belong to the root like the others,
    // so it counts all four.
    EXPECT_EQ(form.ComponentCount(), 4);
    EXPECT_EQ(form.Panel->Owner(), &form);
    EXPECT_EQ(form.Inner->FParent, form.Panel);
    EXPECT_EQ(form.Deep->FParent, form.Inner);
    EXPECT_EQ(form.Panel->FParent, nullptr);  // listed in the root, which is no widget
    EXPECT_TRUE(form.Deep->FReadingWhenParented);

    const TFlWidget& p = *form.Panel;
    EXPECT_EQ(p.FCount, 0);
    EXPECT_EQ(p.FLimit, 300);
    EXPECT_EQ(p.FSmall, -2);
    EXPECT_EQ(p.FBig, 5000000000LL);
    EXPECT_TRUE(p.FActive);
    EXPECT_EQ(p.FTone, toHigh);
    EXPECT_EQ(p.FTones, (TFlTones{toLow, toHigh}));
    EXPECT_EQ(p.FColor, fcBlue);
    EXPECT_EQ(p.FRatio, 0.1);
    EXPECT_EQ(p.FGain, 0.25f);
    EXPECT_EQ(p.FExact, 1.5E20L);
    // Currency is held in ten-thousandths, so the 125000c in the text stands for 12.5.
    EXPECT_EQ(p.FPrice, Currency::FromScaled(125000));
    EXPECT_EQ(p.FCaption, "It's\r\nhere");
    EXPECT_EQ(p.FPen->FWidth, 3);
    EXPECT_EQ(p.FPen->FStyle, "dash");
    // No name is declared for 5, so it has to pass through as a number.
    EXPECT_EQ(form.Inner->FColor, 5);

    // References, also forward ones and the root, are resolved once everything is read.
    EXPECT_EQ(p.FHost, &form);
    EXPECT_EQ(form.Inner->FBuddy, form.Side);
    EXPECT_EQ(form.FFocus, form.Deep);

    // Events are bound to the root's methods.
    p.FOnPing(form.Side);
    form.FOnPing(&form);
    ASSERT_EQ(form.Pings.size(), 2u);
    EXPECT_EQ(form.Pings[0], form.Side);
    p.FOnCount(nullptr, 42);
    EXPECT_EQ(form.LastCount, 42);

    // Stream order, root first and parents before children.
    EXPECT_EQ(LoadedLog, (std::vector<String>{"Form", "Panel", "Inner", "Deep", "Side"}));
    // Deep comes after its parents, yet it was still marked as loading when its own Loaded ran.
    // The marks must be gone once the read is over.
    EXPECT_TRUE(form.Deep->FLoadingInLoaded);
    for (TComponent* c : {static_cast<TComponent*>(&form), static_cast<TComponent*>(form.Deep)}) {
        EXPECT_FALSE(c->ComponentState().Contains(csLoading));
        EXPECT_FALSE(c->ComponentState().Contains(csReading));
    }
}

TEST_F(FilerTest, WriterStoresWhatItReadByteForByte) {
    const String text = StoredForm;
    const std::vector<Byte> stored = ToBinary(text);
    TFlForm form(nullptr);
    Read(stored, &form);
    // Compares the text first, because a difference there is readable. The bytes below also catch
    // what the text hides, such as a number stored in a wider form than it needs.
    EXPECT_EQ(ToText(Write(&form)), text);
    EXPECT_EQ(Write(&form), stored);
}

TEST_F(FilerTest, WriterLeavesOutDefaultsAndWhatIsNotStored) {
    TFlForm form(nullptr);
    form.SetName("Form");
    // Owned by the form, which frees it; no parent is set, so it is written directly under the
    // root.
    auto* w = new TFlWidget(&form);
    w->SetName("Panel");
    w->FSecret = "hide";
    // A widget may refer to itself; the reference is written as its own name.
    w->FBuddy = w;
    w->FOnPing = TNotifyEvent::Of<&TFlForm::PanelPing>(&form);
    // Big, Ratio, Caption and others have no declared default either, but an empty string, a zero
    // of those types, a null reference and an unset event are left out. A 32-bit Count of 0 is
    // not.
    EXPECT_EQ(ToText(Write(&form)),
              "object Form: TFlForm\n"
              "  object Panel: TFlWidget\n"
              "    Count = 0\n"  // no default declared: always stored
              "    Buddy = Panel\n"
              "    OnPing = PanelPing\n"
              "  end\n"
              "end\n");
}

TEST_F(FilerTest, DescendantsMayStoreAnInheritedPropertyDifferently) {
    TFlForm form(nullptr);
    form.SetName("Form");
    auto* quiet = new TFlQuiet(&form);
    quiet->SetName("Panel");
    // Differs from the default of 10, so only the changed storing rule can keep it out.
    quiet->FLimit = 99;
    auto* loud = new TFlWidget(&form);
    loud->SetName("Side");
    EXPECT_EQ(ToText(Write(&form)),
              "object Form: TFlForm\n"
              "  object Panel: TFlQuiet\n"
              "  end\n"
              "  object Side: TFlWidget\n"
              "    Count = 0\n"
              "  end\n"
              "end\n");
    quiet->FCount = 4;
    const std::vector<const TPropInfo*> props = GetPropList(quiet->ClassInfo());
    // Changing the storing rule must not add a second entry for Count or Limit, or they would be
    // written twice.
    EXPECT_EQ(props.size(), GetPropList(loud->ClassInfo()).size());
    // The position equals the length of the two lines before it, so Count comes right after the
    // widget's header and nothing else was stored ahead of it.
    EXPECT_EQ(ToText(Write(&form)).find("    Count = 4\n"), String("object Form: TFlForm\n  object Panel: TFlQuiet\n").size());
}

TEST_F(FilerTest, WhatTheWriterWritesReadsBackToEqualValues) {
    TFlForm form(nullptr);
    form.SetName("Built");
    // Longer than the 255 bytes a short string can hold and with a character beyond ASCII, so the
    // caption needs the wide form.
    form.FCaption = String(300, 'x') + "\xC3\xA9";
    auto* a = new TFlWidget(&form);
    a->SetName("A");
    auto* b = new TFlWidget(&form);
    b->SetName("Panel");
    // The form owns b, but a is its parent, so the stream nests b in a.
    b->SetParentComponent(a);
    // The extremes of each type, and a third, which has no exact binary form, so any narrower type
    // on the way would change a value.
    a->FBig = INT64_MIN;
    a->FSmall = -32768;
    a->FCount = INT32_MAX;
    a->FTones = {toMid};
    a->FRatio = -2.0;
    a->FExact = 1.0L / 3;
    a->FGain = 1e-30f;
    a->FPrice = Currency::FromScaled(INT64_MAX);
    a->FBuddy = b;
    b->FOnCount = TFlCountEvent::Of<&TFlForm::CountChanged>(&form);
    form.FFocus = b;

    const std::vector<Byte> first = Write(&form);
    TFlForm copy(nullptr);
    // Fields hold the built form's components by their names; A has no field.
    EXPECT_THROW(Read(first, &copy), EReadError);
    a->SetName("Side");
    const std::vector<Byte> stored = Write(&form);
    Read(stored, &copy);
    ASSERT_NE(copy.Side, nullptr);
    ASSERT_NE(copy.Panel, nullptr);
    EXPECT_EQ(copy.FCaption, form.FCaption);
    EXPECT_EQ(copy.Side->FBig, INT64_MIN);
    EXPECT_EQ(copy.Side->FSmall, -32768);
    EXPECT_EQ(copy.Side->FCount, INT32_MAX);
    EXPECT_EQ(copy.Side->FTones, TFlTones{toMid});
    EXPECT_EQ(copy.Side->FRatio, -2.0);
    EXPECT_EQ(copy.Side->FExact, 1.0L / 3);
    EXPECT_EQ(copy.Side->FGain, 1e-30f);
    EXPECT_EQ(copy.Side->FPrice, Currency::FromScaled(INT64_MAX));
    EXPECT_EQ(copy.Side->FBuddy, copy.Panel);
    EXPECT_EQ(copy.Panel->FParent, copy.Side);
    EXPECT_EQ(copy.FFocus, copy.Panel);
    copy.Panel->FOnCount(nullptr, 9);
    EXPECT_EQ(copy.LastCount, 9);
    EXPECT_EQ(Write(&copy), stored);
    // And through the text form and back, the same bytes again.
    EXPECT_EQ(ToBinary(ToText(stored)), stored);
}

// Takes ints so that tags, lengths and characters can stand in one list without casts; each is cut
// to its low byte.
std::vector<Byte> Bytes(std::initializer_list<int> bytes) { return std::vector<Byte>(bytes.begin(), bytes.end()); }

std::vector<Byte> Join(std::vector<Byte> a, const std::vector<Byte>& b) {
    for (Byte x : b) a.push_back(x);
    return a;
}

std::vector<Byte> Chars(const String& s) { return std::vector<Byte>(s.begin(), s.end()); }

// ASCII text as UTF-16LE code units.
std::vector<Byte> Utf16(const String& ascii) {
    // Each character becomes its own byte and a zero. That is right for ASCII only; the cases
    // write the units of other characters by hand.
    std::vector<Byte> b;
    for (char c : ascii) b.insert(b.end(), {static_cast<Byte>(c), 0});
    return b;
}

// A TFlForm named F whose Caption holds the value's bytes, as the writer lays it out.
std::vector<Byte> FormWithCaption(const std::vector<Byte>& value) {
    // Signature, class name and object name come first, each name led by its length byte. The
    // value starts at 4 + 8 + 2 + 8 = 22, the offset that an error message below quotes. Of the
    // two closing bytes, one ends the properties and the other the child objects.
    std::vector<Byte> b = Join(Chars("TPF0"), Bytes({7}));
    b = Join(Join(Join(Join(b, Chars("TFlForm")), Bytes({1, 'F', 7})), Chars("Caption")), value);
    return Join(b, Bytes({vaNull, vaNull}));
}

// Other readers take a short or long string's bytes in their own code page, so a caption with
// any character beyond ASCII must be stored as UTF-16.
TEST_F(FilerTest, StringsBeyondAsciiAreStoredAsWideStrings) {
    // 300 characters, too many for a length byte. Its length is stored as 0x012C, and with one
    // more character as 0x012D.
    const String longAscii(300, 'x');
    const struct {
        String caption;
        std::vector<Byte> value;
    } cases[] = {
        {"Copyright \xC2\xA9 Vandrosk",
         Join(Join(Join(Bytes({vaWString, 20, 0, 0, 0}), Utf16("Copyright ")), Bytes({0xA9, 0x00})), Utf16(" Vandrosk"))},
        {"\xE2\x82\xAC", Bytes({vaWString, 1, 0, 0, 0, 0xAC, 0x20})},
        {"a\xF0\x9F\x98\x80", Bytes({vaWString, 3, 0, 0, 0, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE})},
        {longAscii + "\xC3\xA9", Join(Join(Bytes({vaWString, 0x2D, 0x01, 0, 0}), Utf16(longAscii)), Bytes({0xE9, 0}))},
        {"plain", Join(Bytes({vaString, 5}), Chars("plain"))},
        {longAscii, Join(Bytes({vaLString, 0x2C, 0x01, 0, 0}), Chars(longAscii))},
    };
    // The length of a wide string counts UTF-16 units, not characters or bytes: the euro sign is
    // one unit, the letter with the emoji three, as the emoji takes a surrogate pair.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.substr(0, 40));
        TFlForm form(nullptr);
        form.SetName("F");
        form.FCaption = c.caption;
        const std::vector<Byte> stored = Write(&form);
        EXPECT_EQ(stored, FormWithCaption(c.value));
        TFlForm copy(nullptr);
        Read(stored, &copy);
        EXPECT_EQ(copy.FCaption, c.caption);
    }
    TFlForm form(nullptr);
    // A lone 0xE9 starts a UTF-8 sequence that never comes, so there is no character to store and
    // the write must fail.
    form.FCaption = "caf\xE9";
    try {
        Write(&form);
        ADD_FAILURE() << "no exception";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "The string 'caf\xE9' is not valid UTF-8");
    }
}

// A form of the platform holds its short and long strings in Windows-1252; UTF-8 bytes and the
// wide and UTF-8 tags read as they are.
TEST_F(FilerTest, StoredStringsReadAsTheirCharacters) {
    const struct {
        std::vector<Byte> value;
        String caption;
        String text;
    } cases[] = {
        {Join(Join(Bytes({vaString, 20}), Chars("Copyright \xA9")), Chars(" Vandrosk")), "Copyright \xC2\xA9 Vandrosk",
         "'Copyright '#169' Vandrosk'"},
        {Bytes({vaString, 4, 0x80, 0x9F, 0x81, 0xFF}), "\xE2\x82\xAC\xC5\xB8\xC2\x81\xC3\xBF", "#8364#376#129#255"},
        {Bytes({vaString, 6, 0x8A, 0x96, 0x99, 0x8C, 0xE4, 0xDF}), "\xC5\xA0\xE2\x80\x93\xE2\x84\xA2\xC5\x92\xC3\xA4\xC3\x9F",
         "#352#8211#8482#338#228#223"},
        {Bytes({vaString, 2, 0xC2, 0xA9}), "\xC2\xA9", "#169"},
        {Bytes({vaLString, 4, 0, 0, 0, 'c', 'a', 'f', 0xE9}), "caf\xC3\xA9", "'caf'#233"},
        {Bytes({vaWString, 1, 0, 0, 0, 0xA9, 0}), "\xC2\xA9", "#169"},
        {Bytes({vaUTF8String, 2, 0, 0, 0, 0xC2, 0xA9}), "\xC2\xA9", "#169"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<Byte> stored = FormWithCaption(c.value);
        TFlForm form(nullptr);
        Read(stored, &form);
        EXPECT_EQ(form.FCaption, c.caption);
        const String text = "object F: TFlForm\n  Caption = " + c.text + "\nend\n";
        EXPECT_EQ(ToText(stored), text);
        // What the text form reads back to is what the writer writes for the caption.
        EXPECT_EQ(ToBinary(text), Write(&form));
    }
    TFlForm form(nullptr);
    try {
        // The UTF-8 tag says what the bytes are, so a stray 0xA9 is an error here and does not
        // fall back to Windows-1252.
        Read(FormWithCaption(Bytes({vaUTF8String, 1, 0, 0, 0, 0xA9})), &form);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "The UTF-8 string '\xA9' is not valid UTF-8 (F.Caption, at offset 22)");
    }
    EXPECT_EQ(form.FCaption, "");
}

TEST_F(FilerTest, RegisteredClassesAreFoundByName) {
    // The registry is shared by the whole process. This holds because no other case registers the
    // class, and the last lines take it out again, so the test can be repeated.
    EXPECT_EQ(GetClass("TFlGadget"), nullptr);
    EXPECT_THROW(FindClass("TFlGadget"), EClassNotFound);
    // Registering the same class twice is accepted, and the lookup below ignores case.
    RegisterClasses({&TFlGadget::Class(), &TFlGadget::Class()});
    EXPECT_EQ(GetClass("tflgadget"), &TFlGadget::Class());
    // A different class description under the same name must be refused, or a stream's class name
    // would have two meanings.
    static TMetaClass impostor{MetaClass<TFlGadget, TComponent>("TFlGadget")};
    EXPECT_THROW(RegisterClass(&impostor), EFilerError);

    TFlForm form(nullptr);
    Read(ToBinary("object Form: TFlForm\n  object Gadget: TFlGadget\n  end\nend\n"), &form);
    EXPECT_NE(form.Gadget, nullptr);
    UnRegisterClass(&TFlGadget::Class());
    EXPECT_EQ(GetClass("TFlGadget"), nullptr);
}

TEST_F(FilerTest, SecondFormIsNamedUniquely) {
    TComponent owner(nullptr);
    // Both belong to one owner, within which names are unique. The second form read from the same
    // bytes therefore has to take another name.
    auto* first = new TFlForm(&owner);
    auto* second = new TFlForm(&owner);
    const std::vector<Byte> stored = ToBinary("object Form: TFlForm\nend\n");
    Read(stored, first);
    Read(stored, second);
    EXPECT_EQ(first->Name(), "Form");
    EXPECT_EQ(second->Name(), "Form_1");
}

TEST_F(FilerTest, BadFormsRaiseAndLeaveNothingBehind) {
    const struct {
        const char* text;
        const char* message;
        // Tells which of the two exception types must arrive: a missing class has its own, the
        // rest raise EReadError.
        bool classNotFound;
    } cases[] = {
        {"object Form: TFlForm\n  object Panel: TNoSuchClass\n  end\nend\n", "Class TNoSuchClass not found", true},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n    Nope = 1\n  end\nend\n",
         "Property Nope of TFlWidget does not exist (Panel.Nope, at offset", false},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n    Pen.Nope = 1\n  end\nend\n",
         "Property Nope of TFlPen does not exist", false},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n    Tone = toLoud\n  end\nend\n",
         "'toLoud' is not a value of TFlTone", false},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n    Tones = [toLow, toLoud]\n  end\nend\n",
         "'toLoud' is not a value of TFlTone", false},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n    Color = fcGreen\n  end\nend\n",
         "'fcGreen' is not an identifier of TFlColor", false},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n    Count = 'seven'\n  end\nend\n",
         "Property Count takes an integer, not a vaString", false},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n    Small = 40000\n  end\nend\n",
         "Value 40000 is out of the range of SmallInt", false},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n    Caption = 7\n  end\nend\n",
         "Property Caption takes a string, not a vaInt8", false},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n  end\n  object Unlisted: TFlWidget\n  end\nend\n",
         "Field TFlForm.Unlisted not found", false},
        {"object Form: TFlForm\n  object WrongKind: TFlWidget\n  end\nend\n",
         "Field TFlForm.WrongKind is of class TFlGadget, not TFlWidget", false},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n    OnPing = Nowhere\n  end\nend\n",
         "Method TFlForm.Nowhere not found", false},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n    OnPing = CountChanged\n  end\nend\n",
         "Method TFlForm.CountChanged handles a TFlCountEvent, not a TNotifyEvent", false},
        {"object Form: TFlForm\n  Focus = Panel\n  object Panel: TFlWidget\n    Buddy = Ghost\n  end\nend\n",
         "Component 'Ghost' referenced by property Buddy not found (Panel.Buddy", false},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n  end\n  object Side: TFlWidget\n    Buddy = Form\n  end\nend\n",
         "Component Form is a TFlForm, which property Buddy of type TFlWidget cannot hold", false},
        {"object Form: TFlForm\n  object Panel: TFlWidget\n  end\n  object Panel: TFlWidget\n  end\nend\n",
         "A component named Panel already exists", false},
        {"object Form: TFlWidget\nend\n", "The stream holds a TFlWidget, which TFlForm neither is nor derives from", false},
        {"object Form: TFlForm\n  inherited Panel: TFlWidget\n  end\nend\n",
         "The form has no inherited component named 'Panel'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TFlForm form(nullptr);
        // Stands outside the try block, so the text must convert without error and the fault must
        // be found by the reader.
        const std::vector<Byte> stored = ToBinary(c.text);
        try {
            Read(stored, &form);
            ADD_FAILURE() << "no exception";
        } catch (const EClassNotFound& e) {
            EXPECT_TRUE(c.classNotFound);
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        } catch (const EReadError& e) {
            EXPECT_FALSE(c.classNotFound);
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
        // Several cases fail after a good Panel was built, or only when references are resolved at
        // the end. Those components must be gone too and the form's fields null again.
        EXPECT_EQ(form.ComponentCount(), 0);
        EXPECT_EQ(form.Panel, nullptr);
        EXPECT_EQ(form.Side, nullptr);
        EXPECT_FALSE(form.ComponentState().Contains(csLoading));
    }
}

// A list that ended too early leaves the rest of the form after the root's end; reading only
// up to there would build a form without it and say nothing.
TEST_F(FilerTest, BytesAfterTheRootAreRefusedAndLeaveNothingBehind) {
    const std::vector<Byte> whole = ToBinary("object Form: TFlForm\n  object Panel: TFlWidget\n  end\nend\n");
    const std::vector<Byte> side = ToBinary("object Side: TFlWidget\nend\n");
    std::vector<Byte> stored = whole;
    // Skips the second stream's 4-byte signature, so what follows the root looks like one more
    // object and not like a new stream.
    stored.insert(stored.end(), side.begin() + 4, side.end());
    TFlForm form(nullptr);
    try {
        Read(stored, &form);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
        // The count and the offset are worked out from the two streams, so the test holds whatever
        // their lengths.
        EXPECT_EQ(e.Message(), IntToStr(static_cast<Int64>(side.size() - 4)) + " bytes after the end of the form (at offset " +
                                   IntToStr(static_cast<Int64>(whole.size())) + ")");
    }
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.Panel, nullptr);
    EXPECT_FALSE(form.ComponentState().Contains(csLoading));
}

TEST_F(FilerTest, WrongSignatureIsAnError) {
    TFlForm form(nullptr);
    try {
        // Only the fourth byte is wrong, so the signature has to be compared in full.
        Read({'T', 'P', 'F', '1', 0}, &form);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Invalid stream format: expected the signature 'TPF0', found 'TPF1'");
    }
}

TEST_F(FilerTest, StreamCutAtAnyByteIsAnErrorAndLeaksNothing) {
    const std::vector<Byte> stored = ToBinary(
        "object Form: TFlForm\n"
        "  Focus = Inner\n"
        "  object Panel: TFlWidget\n"
        "    Big = 5000000000\n"
        "    Tones = [toLow]\n"
        "    Exact = 2.5\n"
        "    Caption = 'abc'\n"
        "    Pen.Width = 3\n"
        "    OnPing = PanelPing\n"
        "    object Inner: TFlWidget\n"
        "      Buddy = Panel\n"
        "    end\n"
        "  end\n"
        "end\n");
    {
        TFlForm whole(nullptr);
        // Shows that the uncut stream reads well, so an error in the loop below comes from the
        // cut.
        Read(stored, &whole);
        ASSERT_NE(whole.Inner, nullptr);
    }
    // Covers every length from no bytes at all to one short of the whole, where just the last end
    // mark is missing. A cut inside a number, a name or a list must raise the same kind of error.
    for (size_t length = 0; length < stored.size(); ++length) {
        SCOPED_TRACE(length);
        TFlForm form(nullptr);
        EXPECT_THROW(Read(std::vector<Byte>(stored.begin(), stored.begin() + static_cast<long>(length)), &form),
                     EReadError);
        EXPECT_EQ(form.ComponentCount(), 0);
        EXPECT_EQ(form.Panel, nullptr);
        EXPECT_EQ(form.Inner, nullptr);
    }
}

// Any byte of a stream changed: the read succeeds or raises, and a failed one leaves nothing.
TEST_F(FilerTest, DamagedStreamsNeverCrashOrLeak) {
    const std::vector<Byte> stored = ToBinary(StoredForm);
    // Starts after the signature, which has its own test. Each round changes one byte in a fresh
    // copy. 0xF1 and 0xFF are above 239, the longest class name, so in the place of such a length
    // they are taken for flags.
    for (size_t i = 4; i < stored.size(); ++i)
        for (Byte value : {Byte{0x00}, Byte{0x07}, Byte{0x7F}, Byte{0xF1}, Byte{0xFF}}) {
            std::vector<Byte> damaged = stored;
            damaged[i] = value;
            TFlForm form(nullptr);
            try {
                Read(damaged, &form);
            } catch (const Exception&) {
                EXPECT_EQ(form.ComponentCount(), 0) << "byte " << i << " = " << int(value);
                EXPECT_EQ(form.Panel, nullptr);
            }
        }
    // Unnamed widgets, each the only child of the one before, deeper than any form.
    std::vector<Byte> deep = {'T', 'P', 'F', '0', 7, 'T', 'F', 'l', 'F', 'o', 'r', 'm', 0, vaNull};
    // Each turn adds a class name, an empty object name and the end of the properties, so the next
    // object is its child. The length 12 is given because the text holds zero bytes. No child list
    // is ever closed, so even a reader that went down all 1000 levels would run out of bytes.
    for (int i = 0; i < 1000; ++i)
        for (char c : String("\x09TFlWidget\x00\x00", 12)) deep.push_back(static_cast<Byte>(c));
    TFlForm form(nullptr);
    EXPECT_THROW(Read(deep, &form), EReadError);
    EXPECT_EQ(form.ComponentCount(), 0);
}

// A component whose class has a name of the given length, as a class built at run time may.
class TNamedAtRunTime : public TComponent {
public:
    explicit TNamedAtRunTime(const TMetaClass& Class) : TComponent(nullptr), FClass(Class) {}
    // The writer takes the class name from here, so an object can be written under a name that no
    // declared class has.
    TClass ClassType() const override { return &FClass; }

private:
    // A reference, not a copy, so the description must outlive the component.
    const TMetaClass& FClass;
};

// Its length byte would be read as the object's flags.
TEST(FilerWriter, RefusesAClassNameTheBinaryFormCannotHold) {
    const struct {
        size_t length;
        bool written;
    } cases[] = {{MaxClassNameLength, true}, {MaxClassNameLength + 1, false}, {255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // The leading T counts too, so the name has exactly the length asked for. Declared before
        // the component, it is destroyed after it.
        const TMetaClass metaClass("T" + String(c.length - 1, 'x'), &TComponent::Class());
        TNamedAtRunTime component(metaClass);
        component.SetName("Root");
        try {
            const std::vector<Byte> bytes = Write(&component);
            EXPECT_TRUE(c.written);
            // The class name's length byte follows the 4-byte signature. At 239 it is still a
            // plain length; one more would be 0xF0.
            EXPECT_EQ(bytes.at(4), c.length);
        } catch (const EWriteError& e) {
            EXPECT_FALSE(c.written);
            EXPECT_NE(e.Message().find("is longer than the 239 bytes that a binary form holds"), String::npos) << e.Message();
        }
    }
}

} // namespace
