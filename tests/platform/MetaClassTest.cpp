#include "Fixtures.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <optional>
#include <random>

namespace {

// Builds the gadget through its class reference and without an owner, so the unique_ptr is the one
// that frees it.
std::unique_ptr<TGadget> NewGadget() { return std::unique_ptr<TGadget>(As<TGadget>(CreateComponent(ClassRef<TGadget>(), nullptr))); }

TEST(MetaClass, DescribesTheHierarchy) {
    const TClass gadget = ClassRef<TGadget>();
    EXPECT_EQ(gadget->ClassName(), "TGadget");
    EXPECT_EQ(gadget->ClassParent(), ClassRef<TComponent>());
    EXPECT_TRUE(gadget->InheritsFrom(ClassRef<TPersistent>()));
    // A class counts as its own descendant, and null as nobody's ancestor.
    EXPECT_TRUE(gadget->InheritsFrom(gadget));
    EXPECT_FALSE(ClassRef<TComponent>()->InheritsFrom(gadget));
    EXPECT_FALSE(gadget->InheritsFrom(nullptr));
    EXPECT_EQ(gadget->ClassInfo()->Kind, tkClass);
    EXPECT_EQ(gadget->ClassInfo()->ClassType, gadget);
    // There is one description per type, so types can be compared by address. The tests on
    // properties and events rely on that.
    EXPECT_EQ(TypeInfo<TGadget*>(), gadget->ClassInfo());
}

TEST(MetaClass, PropertiesCarryTheTypesOfTheirMembers) {
    const struct {
        const char* name;
        const TTypeInfo* type;
    } cases[] = {
        {"Name", TypeInfo<String>()},          {"Tag", TypeInfo<Longint>()},
        {"Count", TypeInfo<Longint>()},        {"Mask", TypeInfo<Cardinal>()},
        {"Active", TypeInfo<Boolean>()},       {"Shade", TypeInfo<TShade>()},
        {"Shades", TypeInfo<TShades>()},       {"SingleValue", TypeInfo<Single>()},
        {"DoubleValue", TypeInfo<Double>()},   {"ExtendedValue", TypeInfo<Extended>()},
        {"Price", TypeInfo<Currency>()},       {"Buddy", TypeInfo<TGadget*>()},
        {"Pen", TypeInfo<TPen*>()},            {"OnChange", TypeInfo<TNotifyEvent>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TPropInfo* prop = GetPropInfo(ClassRef<TGadget>()->ClassInfo(), c.name);
        // Has to stop the test, as the next line follows the pointer.
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->PropType(), c.type);
    }
    // Names are found whatever their case, and both spellings give the same descriptor.
    EXPECT_EQ(GetPropInfo(ClassRef<TGadget>()->ClassInfo(), "count"), GetPropInfo(ClassRef<TGadget>()->ClassInfo(), "COUNT"));
    EXPECT_EQ(GetPropInfo(ClassRef<TGadget>()->ClassInfo(), "Nothing"), nullptr);
    // Both are floating-point properties to the accessors; FloatType is what tells them apart.
    EXPECT_EQ(TypeInfo<Extended>()->FloatType, ftExtended);
    EXPECT_EQ(TypeInfo<Currency>()->FloatType, ftCurr);
}

TEST(MetaClass, PropListPutsAncestorsFirstAndRedeclaredOnce) {
    std::vector<String> names;
    for (const TPropInfo* p : GetPropList(ClassRef<TSuperGadget>()->ClassInfo())) names.push_back(p->Name);
    // Guards the fixed indexes below.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "Name");
    EXPECT_EQ(names[1], "Tag");
    // TSuperGadget declares Count again, but the name keeps the place it had in TGadget and is
    // listed once. Properties new in the descendant, here Extra, come at the end.
    EXPECT_EQ(names[2], "Count");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Count"), 1);
    EXPECT_EQ(names.back(), "Extra");
    // The redeclared Count is the descendant's own descriptor, in the ancestor's place.
    EXPECT_EQ(GetPropInfo(ClassRef<TSuperGadget>()->ClassInfo(), "Count")->Owner, ClassRef<TSuperGadget>());
}

TEST(MetaClass, AccessorsReadAndWriteEveryKind) {
    auto g = NewGadget();
    auto buddy = NewGadget();
    SetOrdProp(g.get(), GetPropInfo(g.get(), "Count"), -7);
    SetOrdProp(g.get(), GetPropInfo(g.get(), "Active"), 1);
    SetOrdProp(g.get(), GetPropInfo(g.get(), "Shade"), shDark);
    // A set travels through the ordinal accessor as its bit mask, one bit for each member.
    SetOrdProp(g.get(), GetPropInfo(g.get(), "Shades"), TShades{shLight, shDark}.Mask());
    SetFloatProp(g.get(), GetPropInfo(g.get(), "DoubleValue"), 0.1L);
    SetFloatProp(g.get(), GetPropInfo(g.get(), "Price"), 12.3456L);
    SetStrProp(g.get(), GetPropInfo(g.get(), "Caption"), "Hello");
    SetObjectProp(g.get(), GetPropInfo(g.get(), "Buddy"), buddy.get());
    EXPECT_EQ(g->FCount, -7);
    EXPECT_TRUE(g->FActive);
    EXPECT_EQ(g->FShade, shDark);
    EXPECT_TRUE(g->FShades.Contains(shDark) && g->FShades.Contains(shLight) && !g->FShades.Contains(shMedium));
    EXPECT_EQ(g->FDouble, 0.1);
    // 12.3456 times 10000. The integer is compared because it is what the property really stores.
    EXPECT_EQ(g->FPrice.Scaled(), 123456);
    EXPECT_EQ(g->FCaption, "Hello");
    EXPECT_EQ(g->FBuddy, buddy.get());
    EXPECT_EQ(GetOrdProp(g.get(), GetPropInfo(g.get(), "Count")), -7);
    EXPECT_EQ(GetFloatProp(g.get(), GetPropInfo(g.get(), "Price")), 12.3456L);
    EXPECT_EQ(GetObjectProp(g.get(), GetPropInfo(g.get(), "Pen")), g->FPen);
    // Has a value to read but takes none, as the next test shows.
    EXPECT_EQ(GetOrdProp(g.get(), GetPropInfo(g.get(), "ReadOnlyCount")), 42);
}

TEST(MetaClass, AccessorsRefuseWhatDoesNotFit) {
    auto g = NewGadget();
    auto pen = std::make_unique<TPen>();
    EXPECT_THROW(GetStrProp(g.get(), GetPropInfo(g.get(), "Count")), EPropertyError);
    EXPECT_THROW(GetFloatProp(g.get(), GetPropInfo(g.get(), "Caption")), EPropertyError);
    EXPECT_THROW(SetOrdProp(g.get(), GetPropInfo(g.get(), "ReadOnlyCount"), 1), EPropertyError);
    // The type of the property decides, not just that an object was passed: a pen is no gadget,
    // and Buddy must still be null afterwards.
    EXPECT_THROW(SetObjectProp(g.get(), GetPropInfo(g.get(), "Buddy"), pen.get()), EInvalidCast);
    EXPECT_EQ(g->FBuddy, nullptr);
}

TEST(MetaClass, FloatStorageRoundsToTheType) {
    auto g = NewGadget();
    SetFloatProp(g.get(), GetPropInfo(g.get(), "SingleValue"), 0.1L);
    EXPECT_EQ(g->FSingle, 0.1f);
    // The largest Single is about 3.4e38. A value beyond the range is an error and is not stored
    // as infinity, and the earlier 0.1 has to survive it.
    EXPECT_THROW(SetFloatProp(g.get(), GetPropInfo(g.get(), "SingleValue"), 1e39L), EOverflow);
    EXPECT_THROW(SetFloatProp(g.get(), GetPropInfo(g.get(), "DoubleValue"), LDBL_MAX), EOverflow);
    EXPECT_EQ(g->FSingle, 0.1f);
    // Currency: to the nearest ten-thousandth, ties to even.
    const struct {
        // In ten-thousandths the first three are 0.5, 1.5 and -1.5, which go to the even
        // neighbours 0, 2 and -2. The last one is the largest amount there is.
        Extended value;
        Int64 scaled;
    } cases[] = {{0.00005L, 0}, {0.00015L, 2}, {-0.00015L, -2}, {-0.0001L, -1}, {922337203685477.5807L, INT64_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(ExtendedToCurrency(c.value).Scaled(), c.scaled);
    }
    // Scaled, this is 1e19, above the limit of about 9.22e18. A NaN has no size to compare and so
    // gets its own exception.
    EXPECT_THROW(ExtendedToCurrency(1e15L), EOverflow);
    EXPECT_THROW(ExtendedToCurrency(NAN), EInvalidOperation);
}

// Values n/32, whose scaled amount n * 312.5 is exact, so each case tests the rounding alone: a
// tie goes to the even neighbour, at both ends of the range too, and an amount beyond it is an
// error, whatever rounding the floating-point unit has been set to.
TEST(MetaClass, CurrencyRoundsTiesToEvenInEveryRoundingMode) {
    // 3/32 scales to 937.5 and goes up to 938, while 5/32 scales to 1562.5 and goes down to 1562.
    // The large pair scales to 9223372036854775312.5, which still fits; the next odd n adds 625
    // and passes INT64_MAX.
    const struct {
        Int64 thirtySeconds;
        std::optional<Int64> scaled;  // none: overflow
    } cases[] = {
        {1, 312},   {3, 938},   {5, 1562},  {-1, -312}, {-3, -938}, {-5, -1562}, {7, 2188},
        {29514790517935281, 9223372036854775312}, {-29514790517935281, -9223372036854775312},
        {29514790517935283, std::nullopt},        {-29514790517935283, std::nullopt},
    };
    const int saved = std::fegetround();
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << c.thirtySeconds << "/32");
            // Dividing by a power of two is exact, so the rounding mode under test cannot alter
            // the input.
            const Extended value = static_cast<Extended>(c.thirtySeconds) / 32;
            if (c.scaled) EXPECT_EQ(ExtendedToCurrency(value).Scaled(), *c.scaled);
            else EXPECT_THROW(ExtendedToCurrency(value), EOverflow);
        }
    }
    // The mode must be back before the comparison below, because nearbyintl follows the current
    // mode and has to round to nearest there.
    std::fesetround(saved);
    // Against the unit's own rounding to nearest, over every magnitude the conversion takes:
    // amounts below a ten-thousandth, around the halves, and up to the ends of the range.
    std::mt19937_64 random(20261225);
    // The generator has a fixed seed, so a failing value turns up again in the next run.
    for (int i = 0; i < 200000; ++i) {
        const int magnitude = static_cast<int>(random() % 68) - 4;  // the scaled amount about 2^-4 .. 2^63
        // A random 64-bit integer divided by 2^64 is a fraction below 1, which ldexp then moves to
        // the chosen magnitude.
        const Extended scaled = std::ldexp(static_cast<Extended>(random()) / 18446744073709551616.0L, magnitude) *
                                (random() & 1 ? -1 : 1);
        const Extended value = scaled / Currency::Scale;
        // Worked out from value times the scale and not from the amount above: the division by
        // 10000 has already rounded, and the conversion sees just its result.
        const Extended expected = nearbyintl(value * Currency::Scale);
        SCOPED_TRACE(testing::Message() << std::hexfloat << value);
        // Keeps the cast to Int64 within range, since an amount may still round up to 2^63.
        if (std::fabs(expected) < 9223372036854775807.0L) {
            EXPECT_EQ(ExtendedToCurrency(value).Scaled(), static_cast<Int64>(expected));
        }
    }
    for (const Extended half : {0.5L, 1.5L, 2.5L, -0.5L, -1.5L, -2.5L, 0.49999999999999999999L})
        EXPECT_EQ(ExtendedToCurrency(half / Currency::Scale).Scaled(), static_cast<Int64>(nearbyintl(half / Currency::Scale * Currency::Scale)));
    EXPECT_THROW(ExtendedToCurrency(INFINITY), EOverflow);
    EXPECT_THROW(ExtendedToCurrency(-INFINITY), EOverflow);
}

// The conversion reads the scaled value's exponent and mantissa itself, so every class of value
// the format has is checked against the unit's own rounding (default mode) and range: zeros and
// subnormals, the last values below and the first beyond each end of the range, the edge of the
// halves, the largest finite values, infinities and NaNs of either sign.
TEST(MetaClass, CurrencyConversionTakesEveryKindOfValue) {
    // The first amount too large for Int64, and exactly representable. The range is lopsided:
    // -2^63 is valid, +2^63 is not.
    constexpr Extended twoTo63 = 9223372036854775808.0L;
    std::vector<Extended> values = {0.0L,     -0.0L,     LDBL_TRUE_MIN, -LDBL_TRUE_MIN, LDBL_MIN,  -LDBL_MIN,
                                    LDBL_MAX, -LDBL_MAX, INFINITY,      -INFINITY,      NAN,       -NAN,
                                    1.0L,     -1.0L,     0.4L,          0.7L,           -0.7L};
    for (const Extended edge : {0.5L, 1.0L, 2.0L, twoTo63 / 2, twoTo63, 2 * twoTo63}) {
        for (const Extended sign : {1.0L, -1.0L}) {
            Extended below = sign * edge / Currency::Scale, above = below;
            // Takes the value at the edge and its three nearest neighbours on either side; the
            // first round enters the edge twice, which does no harm.
            for (int step = 0; step < 4; ++step) {
                values.push_back(below);
                values.push_back(above);
                below = std::nextafter(below, -INFINITY);
                above = std::nextafter(above, INFINITY);
            }
        }
    }
    for (const Extended value : values) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << value);
        const Extended scaled = value * Currency::Scale;
        // Comes first because comparisons with a NaN are false, so it would slip past the range
        // check into the cast.
        if (std::isnan(scaled)) {
            EXPECT_THROW(ExtendedToCurrency(value), EInvalidOperation);
            continue;
        }
        const Extended expected = nearbyintl(scaled);
        // LDBL_MAX becomes infinite when scaled and is caught here together with the infinities.
        if (expected >= twoTo63 || expected < -twoTo63) EXPECT_THROW(ExtendedToCurrency(value), EOverflow);
        else EXPECT_EQ(ExtendedToCurrency(value).Scaled(), static_cast<Int64>(expected));
    }
}

// The float accessor of a Currency property hands over scaled / 10000; scaling back must give
// the scaled integer again for every value, or the Object Inspector would show another amount.
TEST(MetaClass, CurrencyThroughTheFloatAccessorIsExact) {
    // Amounts near both ends matter most, as they leave the least room for the rounding of the
    // quotient. The scaled integers themselves fit the 64-bit mantissa of Extended without loss.
    const Int64 cases[] = {0, 1, -1, 123, 99999999, INT64_MAX, INT64_MIN, INT64_MAX - 1, INT64_MIN + 1,
                           4611686018427387903, -4611686018427387905, 1234567890123456789};
    for (Int64 scaled : cases) {
        SCOPED_TRACE(scaled);
        EXPECT_EQ(ExtendedToCurrency(CurrencyToExtended(Currency::FromScaled(scaled))).Scaled(), scaled);
    }
}

TEST(MetaClass, VirtualConstructorBuildsTheClassAsked) {
    auto owner = NewGadget();
    // The owner frees the new component, so the plain pointer is never deleted here.
    TComponent* made = CreateComponent(ClassRef<TSuperGadget>(), owner.get());
    EXPECT_EQ(made->ClassType(), ClassRef<TSuperGadget>());
    EXPECT_EQ(made->Owner(), owner.get());
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_THROW(ClassRef<TGadget>()->Create(), EInvalidOperation);  // a component needs its owner
    // Being creatable is not enough: CreateComponent returns a component, and TPersistent is not
    // one.
    EXPECT_THROW(CreateComponent(ClassRef<TPersistent>(), nullptr), EInvalidCast);
    EXPECT_THROW(TObject::Class().Create(), EAbstractError);
    // A class that does not report its own metaclass is caught at its first construction, and
    // nothing half-made stays with the owner.
    EXPECT_THROW(CreateComponent(&TForgetful::Class(), owner.get()), EInvalidOperation);
    // Still just the component made at the start.
    EXPECT_EQ(owner->ComponentCount(), 1);
}

// A declaration that cannot be listed: its Stored follows no property.
class TMisdeclared : public TGadget {
public:
    using TGadget::TGadget;
    DECLARE_METACLASS(TMisdeclared);
};
// Stored stands before the first property, so there is nothing it could apply to.
IMPLEMENT_METACLASS(TMisdeclared, TGadget, .Stored(false).Property("Extra", &TMisdeclared::FCount))

TEST(MetaClass, MembersAreListedOnFirstUseAndAFaultyListingIsReportedEachTime) {
    // Naming, deriving and constructing need no listing, so the fault shows only on use.
    const TClass misdeclared = ClassRef<TMisdeclared>();
    EXPECT_EQ(misdeclared->ClassName(), "TMisdeclared");
    EXPECT_TRUE(misdeclared->InheritsFrom(ClassRef<TGadget>()));
    EXPECT_TRUE(misdeclared->CanCreate());
    // The second round shows that a failed listing is not taken for a finished one: the same error
    // has to come again.
    for (int use = 0; use < 2; ++use) {
        try {
            // Count belongs to the ancestor, but the class's own members have to be listed before
            // the search, so even this name fails.
            misdeclared->FindProperty("Count");
            ADD_FAILURE() << "listed a faulty declaration";
        } catch (const EPropertyError& e) {
            EXPECT_EQ(e.Message(), "Stored of TMisdeclared follows no property");
        }
    }
    // The ancestor's listing stands on its own.
    EXPECT_NE(ClassRef<TGadget>()->FindProperty("Count"), nullptr);
}

TEST(MetaClass, VerifiedCast) {
    auto g = NewGadget();
    TObject* obj = g.get();
    EXPECT_EQ(As<TComponent>(obj), g.get());
    // Null passes through the cast as null, while an object of the wrong class is an error.
    EXPECT_EQ(As<TGadget>(static_cast<TObject*>(nullptr)), nullptr);
    EXPECT_THROW(As<TSuperGadget>(obj), EInvalidCast);
}

TEST(MetaClass, EventsBindToPublishedMethodsByName) {
    auto g = NewGadget();
    const TMethodInfo* method = g->ClassType()->MethodAddress("changed");
    ASSERT_NE(method, nullptr);
    // The signature is the type information of the event, so a method can be matched with an event
    // property by comparing addresses.
    EXPECT_EQ(method->Signature(), TypeInfo<TNotifyEvent>());
    // A bound method is a pair of code and object; the code alone would not say which gadget to
    // call.
    SetMethodProp(g.get(), GetPropInfo(g.get(), "OnChange"), TMethod{method->Code, g.get()});
    g->FOnChange(g.get());
    EXPECT_EQ(g->ChangedCalls, 1);
    // The way back from code to name gives the declared spelling, although the search above used
    // small letters.
    EXPECT_EQ(g->ClassType()->MethodName(GetMethodProp(g.get(), GetPropInfo(g.get(), "OnChange")).Code), "Changed");
    EXPECT_EQ(g->FOnChange, TNotifyEvent::Of<&TGadget::Changed>(g.get()));
    TNotifyEvent unassigned;
    unassigned(g.get());  // does nothing
    EXPECT_EQ(g->ChangedCalls, 1);
}

TEST(MetaClass, FieldsAcceptOnlyTheirClass) {
    auto g = NewGadget();
    auto other = NewGadget();
    auto pen = std::make_unique<TPen>();
    const TFieldInfo* field = g->ClassType()->FieldAddress("BUDDY");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->FieldClass(), ClassRef<TGadget>());
    EXPECT_TRUE(field->Assign(g.get(), other.get()));
    EXPECT_EQ(g->FBuddy, other.get());
    // A field that does not fit is reported by the return value and not by an exception as in
    // SetObjectProp. The old content stays.
    EXPECT_FALSE(field->Assign(g.get(), pen.get()));
    EXPECT_EQ(g->FBuddy, other.get());
}

// A class made at run time that adds its fields as it learns them, as the designer's class of a
// form does while a form file is read.
class TGrowingClass : public TMetaClass {
public:
    TGrowingClass() : TMetaClass("TGrowing", ClassRef<TGadget>()) {}
    void Add(const String& Name, TClass (*FieldClass)()) { FFields.push_back(TFieldInfo{Name, FieldClass, {}, {}}); }
};

TEST(MetaClass, FieldSearchesFindTheFirstOfANameIgnoringCaseAndFieldsAddedLater) {
    TGrowingClass c;
    EXPECT_EQ(c.FieldAddress("Edit1"), nullptr);
    EXPECT_EQ(c.FieldClassNamed("TPen"), nullptr);
    c.Add("Edit1", &ClassRef<TGadget>);
    c.Add("EDIT1", &ClassRef<TPen>);  // the same name: the first one is the field
    c.Add("Pen", &ClassRef<TPen>);
    const struct {
        const char* name;
        const char* found;  // nullptr: none
    } fields[] = {{"edit1", "Edit1"}, {"EDIT1", "Edit1"}, {"pEn", "Pen"}, {"Buddy", "Buddy"}, {"Edit", nullptr}, {"", nullptr}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        const TFieldInfo* field = c.FieldAddress(f.name);
        if (!f.found) {
            EXPECT_EQ(field, nullptr);
            continue;
        }
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->Name, f.found);
    }
    EXPECT_EQ(c.FieldAddress("Edit1")->FieldClass(), ClassRef<TGadget>());
    // Field classes by name: this class's own first, then the ancestors' (TGadget's Buddy).
    EXPECT_EQ(c.FieldClassNamed("tpen"), ClassRef<TPen>());
    EXPECT_EQ(c.FieldClassNamed("TGADGET"), ClassRef<TGadget>());
    EXPECT_EQ(ClassRef<TGadget>()->FieldClassNamed("TPen"), nullptr);
    EXPECT_EQ(c.FieldClassNamed("TComponent"), nullptr);
}

TEST(TypeInformation, EnumerationsAndOrdinals) {
    EXPECT_EQ(GetEnumName(TypeInfo<Boolean>(), 1), "True");
    // Names are matched without regard to case, and an unknown one gives -1. In the other
    // direction a value without a name comes back as its digits.
    EXPECT_EQ(GetEnumValue(TypeInfo<TShade>(), "SHDARK"), 2);
    EXPECT_EQ(GetEnumValue(TypeInfo<TShade>(), "shPurple"), -1);
    EXPECT_EQ(GetEnumName(TypeInfo<TShade>(), 7), "7");
    EXPECT_EQ(TypeInfo<Longint>()->Name, "Integer");
    EXPECT_EQ(TypeInfo<Cardinal>()->OrdType, otULong);
    EXPECT_EQ(TypeInfo<Int64>()->Kind, tkInt64);
    EXPECT_EQ(TypeInfo<String>()->Kind, tkLString);
    EXPECT_EQ(TypeInfo<TShades>()->CompType(), TypeInfo<TShade>());
}

} // namespace
