/*
 * Checks the unit convertors by two routes: the static Convert functions, fed from tables of known
 * values, and convertor components, driven by their setters or by published properties looked up
 * by name. Close judges computed numbers with a tolerance, while Raised turns an exception into
 * text so that failures can be compared word for word. ConvertorClasses feeds the tests that
 * create components by class, so a class left out of it misses both the round trip and the
 * creation check. QUNDefaultDecimals and QUNShowUnitSymbols are shared globals that affect the
 * results, so the tests that set them hold them in a ScopedValue.
 */
#include "QUNLYXConvertors.h"

#include "rtl/ScopedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

using namespace QUNLYXConvertors;

namespace {

// Extended carries 64 bits of mantissa; a few operations through the SI unit stay far inside
// this, while a wrong digit in any defining constant does not.
::testing::AssertionResult Close(Extended actual, Extended expected) {
    // A relative tolerance would shrink to nothing when zero is expected, so that case gets a
    // fixed 1e-15. Otherwise the margin scales with the expected value: for 212 it is about
    // 2.1e-15. A NaN result fails in either case, because its comparison below is false.
    const Extended tolerance = expected == 0 ? 1e-15L : std::fabs(expected) * 1e-17L;
    if (std::fabs(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    char buf[128];
    // Twenty-one significant digits are enough to tell any two neighbouring 64-bit mantissas
    // apart, so a failure in the last bit is still visible in the message. Two such numbers with
    // sign and exponent fit easily in the buffer.
    std::snprintf(buf, sizeof buf, "got %.21Lg, expected %.21Lg", actual, expected);
    return ::testing::AssertionFailure() << buf;
}

// What an exception says, as the host would report it: "ERangeError: ...".
String Raised(const std::function<void()>& action) {
    try {
        // Only exceptions derived from Exception become text. Anything else passes through to the
        // test framework and fails the test there.
        action();
    } catch (const Exception& e) {
        return e.ClassName() + ": " + e.Message();
    }
    // A plain string instead of a failure here: the caller compares it with the expected message,
    // so a missing exception shows up as an ordinary mismatch.
    return "nothing raised";
}

// Sixteen concrete classes. TQUNBaseConvertor stays out because creating it raises. A new
// convertor has to be added here, and the component count in the creation test raised with it.
const TClass ConvertorClasses[] = {
    ClassRef<TQUNTempConvertor>(),     ClassRef<TQUNDistConvertor>(),     ClassRef<TQUNMassConvertor>(),
    ClassRef<TQUNVolConvertor>(),      ClassRef<TQUNAreaConvertor>(),     ClassRef<TQUNPressureConvertor>(),
    ClassRef<TQUNVelocityConvertor>(), ClassRef<TQUNAccelConvertor>(),    ClassRef<TQUNForceConvertor>(),
    ClassRef<TQUNEnergyConvertor>(),   ClassRef<TQUNPowerConvertor>(),    ClassRef<TQUNFuelConvertor>(),
    ClassRef<TQUNFlowConvertor>(),     ClassRef<TQUNFlowMassConvertor>(), ClassRef<TQUNTorqueConvertor>(),
    ClassRef<TQUNRActiveConvertor>(),
};

// Target for OnChange. Changed has the signature of a notify event, so it can be bound straight to
// a convertor; the count shows how often the event fired and LastSender shows which object sent
// it.
class TChangeCounter : public TObject {
public:
    void Changed(TObject* Sender) {
        ++Count;
        LastSender = Sender;
    }
    int Count = 0;
    TObject* LastSender = nullptr;
};

} // namespace

// Pairs with independently known answers, which a round trip cannot replace: a wrong factor
// cancels out on the way back but not here. The temperature rows cover offsets as well as factors,
// for example 100 °C is 100 * 21/40 + 7.5 = 60 °Rø. The fuel rows cover the reciprocal: 5 L/100 km
// is 100 / 5 = 20 km/L.
TEST(Convertors, KnownPairs) {
    using T = TQUNTempConvertor;
    // All conversions run while this array is being initialised, before the loop starts. An
    // exception from one row therefore ends the test without naming the row.
    const struct {
        const char* what;
        // Expected values with a fraction need the L suffix. As a double, 273.15 is off by about
        // 2.3e-14, while Close allows only about 2.7e-15 at that size. Whole numbers such as 212
        // are exact either way.
        Extended actual, expected;
    } cases[] = {
        {"100 °C in °F", T::Convert(100, tuCelsius, tuFahrenheit), 212},
        {"-40 °C in °F", T::Convert(-40, tuCelsius, tuFahrenheit), -40},
        {"32 °F in °C", T::Convert(32, tuFahrenheit, tuCelsius), 0},
        {"0 °C in K", T::Convert(0, tuCelsius, tuKelvin), 273.15L},
        {"0 K in °F", T::Convert(0, tuKelvin, tuFahrenheit), -459.67L},
        {"491.67 °R in °C", T::Convert(491.67L, tuRankine, tuCelsius), 0},
        {"100 °C in °Ré", T::Convert(100, tuCelsius, tuReaumur), 80},
        {"0 °C in °De", T::Convert(0, tuCelsius, tuDelisle), 150},
        {"100 °C in °N", T::Convert(100, tuCelsius, tuNewton), 33},
        {"100 °C in °Rø", T::Convert(100, tuCelsius, tuRomer), 60},
        {"0 °Rø in °C", T::Convert(0, tuRomer, tuCelsius), -14.2857142857142857142857L},

        {"1 mi in km", TQUNDistConvertor::Convert(1, duMile, duKilometre), 1.609344L},
        {"1 in in mm", TQUNDistConvertor::Convert(1, duInch, duMillimetre), 25.4L},
        {"1 furlong in yd", TQUNDistConvertor::Convert(1, duFurlong, duYard), 220},
        {"1 fathom in ft", TQUNDistConvertor::Convert(1, duFathom, duFoot), 6},
        {"1 nmi in m", TQUNDistConvertor::Convert(1, duNauticalMile, duMetre), 1852},
        {"1 ly in au", TQUNDistConvertor::Convert(1, duLightYear, duAstronomicalUnit), 63241.0770842662802686536L},

        {"1 lb in g", TQUNMassConvertor::Convert(1, muPound, muGram), 453.59237L},
        {"1 st in kg", TQUNMassConvertor::Convert(1, muStone, muKilogram), 6.35029318L},
        {"1 oz in g", TQUNMassConvertor::Convert(1, muOunce, muGram), 28.349523125L},
        {"1 oz t in g", TQUNMassConvertor::Convert(1, muTroyOunce, muGram), 31.1034768L},
        {"1 gr in mg", TQUNMassConvertor::Convert(1, muGrain, muMilligram), 64.79891L},
        {"1 slug in kg", TQUNMassConvertor::Convert(1, muSlug, muKilogram), 14.5939029372063648294L},
        {"1 t in lb", TQUNMassConvertor::Convert(1, muTonne, muPound), 2204.62262184877580723L},
        {"1 long ton in kg", TQUNMassConvertor::Convert(1, muLongTon, muKilogram), 1016.0469088L},

        {"1 US gal in L", TQUNVolConvertor::Convert(1, vuUSGallon, vuLitre), 3.785411784L},
        {"1 US gal in in³", TQUNVolConvertor::Convert(1, vuUSGallon, vuCubicInch), 231},
        {"1 UK gal in L", TQUNVolConvertor::Convert(1, vuImpGallon, vuLitre), 4.54609L},
        {"1 bbl in L", TQUNVolConvertor::Convert(1, vuOilBarrel, vuLitre), 158.987294928L},
        {"1 US fl oz in mL", TQUNVolConvertor::Convert(1, vuUSFluidOunce, vuMillilitre), 29.5735295625L},
        {"1 UK fl oz in mL", TQUNVolConvertor::Convert(1, vuImpFluidOunce, vuMillilitre), 28.4130625L},
        {"1 UK pt in mL", TQUNVolConvertor::Convert(1, vuImpPint, vuMillilitre), 568.26125L},
        {"1 ft³ in L", TQUNVolConvertor::Convert(1, vuCubicFoot, vuLitre), 28.316846592L},

        {"1 ac in ft²", TQUNAreaConvertor::Convert(1, auAcre, auSquareFoot), 43560},
        {"1 mi² in ac", TQUNAreaConvertor::Convert(1, auSquareMile, auAcre), 640},
        {"1 ha in ac", TQUNAreaConvertor::Convert(1, auHectare, auAcre), 2.47105381467165342248L},
        {"1 in² in cm²", TQUNAreaConvertor::Convert(1, auSquareInch, auSquareCentimetre), 6.4516L},

        {"1 atm in Torr", TQUNPressureConvertor::Convert(1, puAtmosphere, puTorr), 760},
        {"1 atm in bar", TQUNPressureConvertor::Convert(1, puAtmosphere, puBar), 1.01325L},
        {"1 psi in Pa", TQUNPressureConvertor::Convert(1, puPoundPerSquareInch, puPascal), 6894.75729316836133672L},
        {"1 inHg in Pa", TQUNPressureConvertor::Convert(1, puInchOfMercury, puPascal), 3386.388640341L},
        {"1 at in kPa", TQUNPressureConvertor::Convert(1, puTechnicalAtmosphere, puKilopascal), 98.0665L},

        {"100 km/h in mph", TQUNVelocityConvertor::Convert(100, spKilometrePerHour, spMilePerHour), 62.1371192237333969617L},
        {"1 kn in km/h", TQUNVelocityConvertor::Convert(1, spKnot, spKilometrePerHour), 1.852L},
        {"15 mph in ft/s", TQUNVelocityConvertor::Convert(15, spMilePerHour, spFootPerSecond), 22},
        {"c in km/h", TQUNVelocityConvertor::Convert(1, spSpeedOfLight, spKilometrePerHour), 1079252848.8L},

        {"1 g₀ in ft/s²", TQUNAccelConvertor::Convert(1, acStandardGravity, acFootPerSecondSq), 32.1740485564304461942L},
        {"1 m/s² in Gal", TQUNAccelConvertor::Convert(1, acMetrePerSecondSq, acGal), 100},

        {"1 lbf in N", TQUNForceConvertor::Convert(1, foPoundForce, foNewton), 4.4482216152605L},
        {"1 kgf in N", TQUNForceConvertor::Convert(1, foKilogramForce, foNewton), 9.80665L},
        {"1 N in dyn", TQUNForceConvertor::Convert(1, foNewton, foDyne), 1e5L},
        {"1 pdl in N", TQUNForceConvertor::Convert(1, foPoundal, foNewton), 0.138254954376L},
        {"16 ozf in lbf", TQUNForceConvertor::Convert(16, foOunceForce, foPoundForce), 1},

        {"1 kWh in MJ", TQUNEnergyConvertor::Convert(1, enKilowattHour, enMegajoule), 3.6L},
        {"1 kcal in kJ", TQUNEnergyConvertor::Convert(1, enKilocalorie, enKilojoule), 4.184L},
        {"1 BTU in J", TQUNEnergyConvertor::Convert(1, enBTU, enJoule), 1055.05585262L},
        {"1 eV in J", TQUNEnergyConvertor::Convert(1, enElectronVolt, enJoule), 1.602176634e-19L},
        {"1 ft·lbf in J", TQUNEnergyConvertor::Convert(1, enFootPound, enJoule), 1.3558179483314004L},
        {"1 thm (US) in MJ", TQUNEnergyConvertor::Convert(1, enTherm, enMegajoule), 105.4804L},

        {"1 hp in W", TQUNPowerConvertor::Convert(1, pwHorsepower, pwWatt), 745.69987158227022L},
        {"1 PS in W", TQUNPowerConvertor::Convert(1, pwMetricHorsepower, pwWatt), 735.49875L},
        {"1 TR in BTU/h", TQUNPowerConvertor::Convert(1, pwTonOfRefrigeration, pwBTUPerHour), 12000},
        {"1 TR in W", TQUNPowerConvertor::Convert(1, pwTonOfRefrigeration, pwWatt), 3516.85284206666666667L},

        {"10 L/100 km in km/L", TQUNFuelConvertor::Convert(10, fuLitrePer100Km, fuKmPerLitre), 10},
        {"5 L/100 km in km/L", TQUNFuelConvertor::Convert(5, fuLitrePer100Km, fuKmPerLitre), 20},
        {"10 L/100 km in mpg (US)", TQUNFuelConvertor::Convert(10, fuLitrePer100Km, fuMilesPerGallonUS), 23.5214583333333333333L},
        {"30 mpg (US) in L/100 km", TQUNFuelConvertor::Convert(30, fuMilesPerGallonUS, fuLitrePer100Km), 7.84048611111111111111L},
        {"1 mpg (US) in mpg (UK)", TQUNFuelConvertor::Convert(1, fuMilesPerGallonUS, fuMilesPerGallonUK), 1.20094992550485492967L},
        {"1 gal (US)/100 mi in L/100 km", TQUNFuelConvertor::Convert(1, fuGallonsPer100MilesUS, fuLitrePer100Km), 2.35214583333333333333L},
        {"25 mpg (US) in gal (US)/100 mi", TQUNFuelConvertor::Convert(25, fuMilesPerGallonUS, fuGallonsPer100MilesUS), 4},
        {"0 km/L in mpg (US)", TQUNFuelConvertor::Convert(0, fuKmPerLitre, fuMilesPerGallonUS), 0},

        {"1 gal (US)/min in L/min", TQUNFlowConvertor::Convert(1, flUSGallonPerMinute, flLitrePerMinute), 3.785411784L},
        {"1 ft³/min in L/min", TQUNFlowConvertor::Convert(1, flCubicFootPerMinute, flLitrePerMinute), 28.316846592L},
        {"1 bbl/d in m³/h", TQUNFlowConvertor::Convert(1, flOilBarrelPerDay, flCubicMetrePerHour), 0.006624470622L},
        {"36 m³/h in L/s", TQUNFlowConvertor::Convert(36, flCubicMetrePerHour, flLitrePerSecond), 10},

        {"1 lb/s in kg/s", TQUNFlowMassConvertor::Convert(1, fmPoundPerSecond, fmKilogramPerSecond), 0.45359237L},
        {"1 kg/s in t/h", TQUNFlowMassConvertor::Convert(1, fmKilogramPerSecond, fmTonnePerHour), 3.6L},
        {"1 ton (US)/h in lb/h", TQUNFlowMassConvertor::Convert(1, fmShortTonPerHour, fmPoundPerHour), 2000},
        {"24 t/d in kg/h", TQUNFlowMassConvertor::Convert(24, fmTonnePerDay, fmKilogramPerHour), 1000},

        {"1 lbf·ft in N·m", TQUNTorqueConvertor::Convert(1, tqPoundForceFoot, tqNewtonMetre), 1.3558179483314004L},
        {"12 lbf·in in lbf·ft", TQUNTorqueConvertor::Convert(12, tqPoundForceInch, tqPoundForceFoot), 1},
        {"1 kgf·m in N·m", TQUNTorqueConvertor::Convert(1, tqKilogramForceMetre, tqNewtonMetre), 9.80665L},
        {"1 N·m in dyn·cm", TQUNTorqueConvertor::Convert(1, tqNewtonMetre, tqDyneCentimetre), 1e7L},
        {"16 ozf·in in lbf·in", TQUNTorqueConvertor::Convert(16, tqOunceForceInch, tqPoundForceInch), 1},

        {"1 Ci in GBq", TQUNRActiveConvertor::Convert(1, raCurie, raGigabecquerel), 37},
        {"1 mCi in MBq", TQUNRActiveConvertor::Convert(1, raMillicurie, raMegabecquerel), 37},
        {"1 Rd in MBq", TQUNRActiveConvertor::Convert(1, raRutherford, raMegabecquerel), 1},
        {"1 Rd in µCi", TQUNRActiveConvertor::Convert(1, raRutherford, raMicrocurie), 27.027027027027027027L},
        {"1 Bq in dpm", TQUNRActiveConvertor::Convert(1, raBecquerel, raDisintegrationsPerMinute), 60},
        {"1 µCi in dpm", TQUNRActiveConvertor::Convert(1, raMicrocurie, raDisintegrationsPerMinute), 2.22e6L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT rather than ASSERT, so one wrong constant does not hide the rows after it; the
        // trace above names the row that failed.
        EXPECT_TRUE(Close(c.actual, c.expected));
    }
}

// These compare without tolerance. Converting 1 into the target unit has to return the very
// Extended value that the literal gives, so a constant that went through a double, or a needless
// extra rounding step, would show here even where Close would let a last-bit error pass.
TEST(Convertors, DefiningConstantsAreExact) {
    EXPECT_EQ(TQUNDistConvertor::Convert(1, duFoot, duMetre), 0.3048L);
    EXPECT_EQ(TQUNMassConvertor::Convert(1, muPound, muKilogram), 0.45359237L);
    EXPECT_EQ(TQUNAccelConvertor::Convert(1, acStandardGravity, acMetrePerSecondSq), 9.80665L);
    // 3.7e10 is a whole number well below 2^64, so Extended holds it exactly and rounding is no
    // excuse for a difference.
    EXPECT_EQ(TQUNRActiveConvertor::Convert(1, raCurie, raBecquerel), 3.7e10L);
    // The same unit on both sides gives the value back untouched.
    EXPECT_EQ(TQUNTempConvertor::Convert(0.1L, tuFahrenheit, tuFahrenheit), 0.1L);
}

// Every ordered pair of units of every convertor, through the published properties: what goes
// there comes back.
TEST(Convertors, RoundTripEveryPairOfUnits) {
    TComponent owner(nullptr);
    for (TClass cls : ConvertorClasses) {
        SCOPED_TRACE(cls->ClassName());
        // Created by class reference, so one loop body serves all the convertors. The component is
        // handed to owner and is not deleted here.
        TComponent* conv = CreateComponent(cls, &owner);
        const TPropInfo* from = GetPropInfo(conv, "FromUnit");
        const TPropInfo* to = GetPropInfo(conv, "ToUnit");
        const TPropInfo* value = GetPropInfo(conv, "Value");
        const TPropInfo* result = GetPropInfo(conv, "Result");
        // Ordinals start at 0, so the highest one plus 1 is the number of units: TTempUnit ends at
        // 7 and gives 8. A unit added to an enumeration is picked up without touching this test.
        const Int64 units = from->PropType()->MaxValue + 1;
        // Guards against a pass that proves nothing: with a broken MaxValue the loops below could
        // run few times or not at all and still report success.
        ASSERT_GE(units, 6);
        for (Int64 a = 0; a < units; ++a)
            for (Int64 b = 0; b < units; ++b) {
                // Both names come from the FromUnit type because a and b are ordinals of the same
                // enumeration.
                SCOPED_TRACE(GetEnumName(from->PropType(), static_cast<Longint>(a)) + " -> " +
                             GetEnumName(from->PropType(), static_cast<Longint>(b)));
                // Every unit takes 123.456 (above absolute zero in each scale), so it is set
                // before the units change and no step on the way is out of range.
                const Extended start = 123.456L;
                // The previous pass left its converted number in Value, and that may be impossible
                // in the next unit. After kelvin to Celsius it is -149.694, and going on to kelvin
                // as FromUnit with that value would raise.
                SetFloatProp(conv, value, start);
                SetOrdProp(conv, from, a);
                SetOrdProp(conv, to, b);
                const Extended there = GetFloatProp(conv, result);
                SetFloatProp(conv, value, start);
                SetOrdProp(conv, from, b);
                SetOrdProp(conv, to, a);
                // Set last, once FromUnit is b, because the number only has meaning in that unit.
                // With 123.456 K the way there gives -149.694 °C; writing that while FromUnit was
                // still kelvin would be refused as below absolute zero.
                SetFloatProp(conv, value, there);
                // When a equals b this also covers the conversion of a unit to itself.
                EXPECT_TRUE(Close(GetFloatProp(conv, result), start));
            }
    }
}

// Refused input has to name the value, the unit and the reason, so the whole message is compared.
// The limits are tested closely: -273.16 °C would be -0.01 K, and 560 °De would be 373.15 - 560 *
// 2/3, about -0.18 K. The check also applies when no arithmetic is needed, as with -1 K to kelvin,
// and negative consumption is refused even towards another consumption unit.
TEST(Convertors, OutOfDomainValuesAreNamed) {
    using T = TQUNTempConvertor;
    using Fu = TQUNFuelConvertor;
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    // NaN and infinity are refused on input with EConvertError, whereas a finite input whose
    // result overflows Extended, like 1e4931 light years in nanometres, gives ERangeError.
    const Extended inf = std::numeric_limits<Extended>::infinity();
    const struct {
        const char* what;
        // Wrapped in a function so that the conversion runs inside Raised. Called directly in the
        // table, the first row would throw before anything could be compared.
        std::function<void()> action;
        String expected;
    } cases[] = {
        {"below 0 K in °C", [] { T::Convert(-273.16L, tuCelsius, tuKelvin); },
         "ERangeError: -273.16 °C is below absolute zero"},
        {"below 0 K in °F", [] { T::Convert(-460, tuFahrenheit, tuCelsius); },
         "ERangeError: -460 °F is below absolute zero"},
        {"negative kelvin, same unit", [] { T::Convert(-1, tuKelvin, tuKelvin); },
         "ERangeError: -1 K is below absolute zero"},
        {"Delisle counts downwards", [] { T::Convert(560, tuDelisle, tuKelvin); },
         "ERangeError: 560 °De is below absolute zero"},
        {"zero consumption to economy", [] { Fu::Convert(0, fuLitrePer100Km, fuKmPerLitre); },
         "ERangeError: 0 L/100 km has no equivalent in km/L: the reciprocal of zero is infinite"},
        {"zero economy to consumption", [] { Fu::Convert(0, fuMilesPerGallonUS, fuGallonsPer100MilesUS); },
         "ERangeError: 0 mpg (US) has no equivalent in gal (US)/100 mi: the reciprocal of zero is infinite"},
        {"negative consumption", [] { Fu::Convert(-5, fuLitrePer100Km, fuGallonsPer100MilesUK); },
         "ERangeError: -5 L/100 km is not a fuel consumption: it cannot be negative"},
        {"NaN", [nan] { TQUNMassConvertor::Convert(nan, muGram, muOunce); },
         "EConvertError: 'nan' is not a mass that can be converted"},
        {"infinity", [inf] { TQUNDistConvertor::Convert(-inf, duMetre, duFoot); },
         "EConvertError: '-inf' is not a distance that can be converted"},
        {"beyond Extended", [] { TQUNDistConvertor::Convert(1e4931L, duLightYear, duNanometre); },
         "ERangeError: 1e+4931 ly is out of range in nm"},
        {"unit ordinal outside the enumeration", [] { T::Convert(1, static_cast<TTempUnit>(8), tuKelvin); },
         "ERangeError: 8 is not a valid TTempUnit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Raised(c.action), c.expected);
    }
}

TEST(Convertors, AbsoluteZeroTypedAsADoubleIsStillAbsoluteZero) {
    // 459.67 as a double is not the Extended constant; the user still means 0 K.
    const double typed = -459.67;
    // EXPECT_EQ and not Close: the result has to be exactly 0, and a tiny leftover above or below
    // it will not do.
    EXPECT_EQ(TQUNTempConvertor::Convert(typed, tuFahrenheit, tuKelvin), 0);
    // No L suffix on purpose. The double nearest to -273.15 lies about 2.3e-14 above the Extended
    // constant, so adding the offset alone would leave that much kelvin instead of 0.
    EXPECT_EQ(TQUNTempConvertor::Convert(-273.15, tuCelsius, tuKelvin), 0);
    // The other direction starts from an exact 0 and must return the full Extended constant, so
    // here the expected value does carry the suffix.
    EXPECT_EQ(TQUNTempConvertor::Convert(0, tuKelvin, tuCelsius), -273.15L);
}

TEST(Convertors, EveryPaletteClassIsCreatableWithAnOwner) {
    TComponent owner(nullptr);
    for (TClass cls : ConvertorClasses) {
        SCOPED_TRACE(cls->ClassName());
        TComponent* conv = CreateComponent(cls, &owner);
        // Being created through a class reference must still give the concrete class, not just
        // something that descends from the base.
        EXPECT_EQ(conv->ClassType(), cls);
        EXPECT_EQ(conv->Owner(), &owner);
        EXPECT_TRUE(conv->InheritsFrom(ClassRef<TQUNBaseConvertor>()));
        // A fresh convertor starts with Value 1, so it shows a usable factor before anything is
        // set.
        EXPECT_EQ(GetFloatProp(conv, GetPropInfo(conv, "Value")), 1);
    }
    // One component for each entry of ConvertorClasses. This proves that they registered with the
    // owner, and it has to change together with that list.
    EXPECT_EQ(owner.ComponentCount(), 16);
    // The base has no units of its own.
    EXPECT_FALSE(ClassRef<TQUNBaseConvertor>()->CanCreate());
    // CreateComponent must refuse the base with a message that names the class. This comes after
    // the count so that the attempt cannot influence it.
    EXPECT_EQ(Raised([&] { CreateComponent(ClassRef<TQUNBaseConvertor>(), &owner); }),
              "EAbstractError: Cannot create an instance of abstract class TQUNBaseConvertor");
}

TEST(Convertors, PublishedProperties) {
    // Declared before the convertor so that the default is already 4 when conv is constructed,
    // whatever other tests or settings use.
    const ScopedValue keepDecimals(QUNDefaultDecimals, Byte{4});
    TQUNTempConvertor conv(nullptr);
    const TPropInfo* from = GetPropInfo(&conv, "FromUnit");
    // ASSERT, because the next lines dereference the pointer.
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->PropType(), TypeInfo<TTempUnit>());
    EXPECT_EQ(from->PropType()->Name, "TTempUnit");
    // The order matters as much as the spelling, since a name's position is its ordinal. Eight
    // names mean that 7 is the last valid value, which is why 8 is refused further down.
    EXPECT_EQ(from->PropType()->EnumNames,
              (std::vector<String>{"tuCelsius", "tuFahrenheit", "tuKelvin", "tuRankine", "tuReaumur", "tuDelisle",
                                   "tuNewton", "tuRomer"}));
    // The two units start out different, Celsius and Fahrenheit, so an untouched convertor already
    // converts something.
    EXPECT_EQ(from->Default, Ord(tuCelsius));
    EXPECT_EQ(GetPropInfo(&conv, "ToUnit")->Default, Ord(tuFahrenheit));
    // Looks up names by ordinal in two other enumerations; a name list out of step with its
    // enumeration would return a neighbour's name.
    EXPECT_EQ(GetEnumName(TypeInfo<TRActiveUnit>(), raRutherford), "raRutherford");
    EXPECT_EQ(GetEnumName(TypeInfo<TFuelUnit>(), fuMilesPerGallonUK), "fuMilesPerGallonUK");

    const struct {
        const char* name;
        TTypeKind kind;
        Extended write;  // ordinals pass through it too
        Extended read;
    } cases[] = {
        {"Value", tkFloat, 25, 25},
        {"FromUnit", tkEnumeration, tuKelvin, tuKelvin},
        {"ToUnit", tkEnumeration, tuRankine, tuRankine},
        {"Decimals", tkInteger, 2, 2},
    };
    // The rows run in order on one convertor and their effects add up: afterwards it holds 25,
    // kelvin to Rankine, with 2 decimals. The Result and ResultText checks after the loop depend
    // on exactly that state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TPropInfo* prop = GetPropInfo(&conv, c.name);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->PropType()->Kind, c.kind);
        // Floating-point and ordinal properties have separate accessors, so the kind picks the
        // pair. The enumeration values and the decimals are small whole numbers, so storing them
        // as Extended in the table and casting them back loses nothing.
        if (c.kind == tkFloat) {
            SetFloatProp(&conv, prop, c.write);
            EXPECT_EQ(GetFloatProp(&conv, prop), c.read);
        } else {
            SetOrdProp(&conv, prop, static_cast<NativeInt>(c.write));
            EXPECT_EQ(GetOrdProp(&conv, prop), static_cast<NativeInt>(c.read));
        }
    }
    // 25 K is 45 °R.
    EXPECT_TRUE(Close(GetFloatProp(&conv, GetPropInfo(&conv, "Result")), 45));
    // 25 K * 9/5 = 45; the two decimals come from the Decimals row above and the symbol from
    // ToUnit.
    EXPECT_EQ(GetStrProp(&conv, GetPropInfo(&conv, "ResultText")), "45.00 °R");
    // Result and ResultText are computed from the other properties, so writing them has to raise
    // rather than be silently ignored.
    EXPECT_EQ(Raised([&] { SetFloatProp(&conv, GetPropInfo(&conv, "Result"), 1); }),
              "EPropertyError: Property Result is read-only");
    EXPECT_EQ(Raised([&] { SetStrProp(&conv, GetPropInfo(&conv, "ResultText"), "1"); }),
              "EPropertyError: Property ResultText is read-only");
    // Writing by ordinal bypasses the compiler's type check, so the range has to be enforced at
    // run time. Valid ordinals are 0 to 7.
    EXPECT_EQ(Raised([&] { SetOrdProp(&conv, from, 8); }), "ERangeError: 8 is not a valid TTempUnit");
    EXPECT_EQ(Raised([&] { SetOrdProp(&conv, GetPropInfo(&conv, "Decimals"), 19); }),
              "ERangeError: 19 is not a valid number of decimals (0 to 18)");
    // Decimals follows QUNDefaultDecimals, so it is always stored.
    EXPECT_FALSE(GetPropInfo(&conv, "Decimals")->Default.has_value());
}

TEST(Convertors, ResultText) {
    // The loop below overwrites this global for its rows, so it is put under a ScopedValue first.
    const ScopedValue keepSymbols(QUNShowUnitSymbols, true);
    TQUNDistConvertor conv(nullptr);
    conv.SetFromUnit(duMile);
    conv.SetToUnit(duKilometre);
    const struct {
        Extended value;
        Byte decimals;
        bool symbols;
        // With 1 mi = 1.609344 km, 4 decimals give 1.6093 and 0 decimals round up to 2. Without
        // symbols the text ends at the last digit, with no trailing space. -1e-9 mi rounds to zero
        // and must not keep its minus sign, and 1e15 mi is too long for plain digits, so it
        // switches to an exponent with the same number of decimals.
        const char* text;
    } cases[] = {
        {1, 4, true, "1.6093 km"},
        {1, 0, true, "2 km"},
        {1, 6, false, "1.609344"},
        {-1e-9L, 4, true, "0.0000 km"},
        {1e15L, 2, true, "1.61e+15 km"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Set before ResultText is read, so the text has to follow the current setting and not the
        // one in force when the convertor was created.
        QUNShowUnitSymbols = c.symbols;
        conv.SetValue(c.value);
        conv.SetDecimals(c.decimals);
        EXPECT_EQ(conv.ResultText(), c.text);
    }
}

TEST(Convertors, OnChangeFiresAfterASuccessfulChangeOnly) {
    TQUNTempConvertor conv(nullptr);
    TChangeCounter counter;
    // Bound before the first change, so the counts below include everything done to this
    // convertor.
    conv.SetOnChange(TNotifyEvent::Of<&TChangeCounter::Changed>(&counter));

    conv.SetValue(100);
    EXPECT_EQ(counter.Count, 1);
    EXPECT_EQ(counter.LastSender, &conv);
    // The units are still the defaults, so 100 is read as Celsius and gives 212 °F.
    EXPECT_TRUE(Close(conv.Result(), 212));
    conv.SetToUnit(tuKelvin);
    conv.SetFromUnit(tuFahrenheit);
    conv.SetDecimals(1);
    // One event for the value plus one each for the two units and the decimals. Decimals counts as
    // well: it leaves the number alone but changes the text.
    EXPECT_EQ(counter.Count, 4);
    conv.SetValue(100);  // no change, no event
    EXPECT_EQ(counter.Count, 4);

    // A change that cannot be converted leaves the convertor as it was.
    EXPECT_EQ(Raised([&] { conv.SetValue(-500); }), "ERangeError: -500 °F is below absolute zero");
    // Two steps with different outcomes: 100 is valid in kelvin, so the unit change succeeds and
    // fires, and only then is -1 refused.
    EXPECT_EQ(Raised([&] { conv.SetFromUnit(tuKelvin); conv.SetValue(-1); }),
              "ERangeError: -1 K is below absolute zero");
    // The refused values left no trace: Value is still 100, FromUnit keeps the kelvin set just
    // before the failure, and kelvin to kelvin returns 100.
    EXPECT_EQ(conv.Value(), 100);
    EXPECT_EQ(conv.FromUnit(), tuKelvin);
    EXPECT_EQ(conv.Result(), 100);
    EXPECT_EQ(counter.Count, 5);  // only the unit change went through
}

// A stored form lists Value before FromUnit; -300 °F is fine even though -300 °C is not.
TEST(Convertors, ReadingAFormConvertsOnceEverythingIsIn) {
    TQUNTempConvertor conv(nullptr);
    // While loading, the setters store values without checking the combination. Otherwise the next
    // line would raise, because FromUnit is still Celsius and -300 lies below -273.15.
    conv.SetLoading(true);
    conv.SetValue(-300);
    conv.SetFromUnit(tuFahrenheit);
    conv.SetToUnit(tuCelsius);
    // Ends loading, and only now are value and units judged together: (-300 - 32) * 5/9 is about
    // -184.44 °C.
    conv.Loaded();
    EXPECT_FALSE(conv.ComponentState().Contains(csLoading));
    EXPECT_TRUE(Close(conv.Result(), -184.444444444444444444L));

    TQUNTempConvertor bad(nullptr);
    bad.SetLoading(true);
    bad.SetValue(-300);
    // Here no FromUnit follows, so -300 stays in Celsius. Loading only postpones the check, and
    // the error comes out of Loaded.
    EXPECT_EQ(Raised([&] { bad.Loaded(); }), "ERangeError: -300 °C is below absolute zero");
    // Loading is switched on again explicitly, so this does not depend on the state the failed
    // Loaded left behind. An ordinal outside the enumeration is refused even while loading, since
    // no later property could make it valid.
    EXPECT_EQ(Raised([&] { bad.SetLoading(true); bad.SetToUnit(static_cast<TTempUnit>(200)); }),
              "ERangeError: 200 is not a valid TTempUnit");
}
