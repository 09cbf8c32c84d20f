/*
 * Converts a value between two units of one of sixteen physical quantities and publishes that as
 * components. A constexpr table for each quantity gives a factor, and where needed an offset, to
 * its base unit; QuantityOf ties a table to its unit enumeration, and ConvertUnits does the
 * arithmetic and the checks through the base unit. TQUNBaseConvertor holds value, unit ordinals
 * and result, and reaches the right table through ConvertOrdinal and UnitSign, which
 * TQUNUnitConvertor supplies for its enumeration. Property setters funnel into Change, which
 * converts at once, or only stores while a form is read and leaves the conversion to Loaded.
 */
#include "QUNLYXConvertors.h"

#include "QUNLYXClassRefDefs.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <span>

namespace QUNLYXConvertors {

// Read on each call of ResultText, so a change shows at the next read of every convertor, without
// any OnChange.
Boolean QUNShowUnitSymbols = true;
// Copied by the constructor: changing it affects convertors created afterwards, not those that
// already exist.
Byte QUNDefaultDecimals = 4;

namespace {

// One unit of a quantity. A linear unit gives SI = (value + Offset) * Factor; a reciprocal one
// (distance per volume against the base's volume per distance) gives SI = Factor / value.
struct TUnitDef {
    // The enumerator's value, which must equal the entry's position in its table; InOrder checks
    // this while compiling.
    Longint Ordinal;
    // The enumerator's name as text, handed to EnumTypeInfo by UnitTypeInfo.
    const char* Ident;
    // What the user sees after a number, in ResultText and in the error messages.
    const char* Sign;
    // May be negative: the Delisle scale runs downwards, so its factor is -2/3.
    Extended Factor;
    // Added before scaling, so it is counted in the unit's own degrees: 32 °F gives (32 + 459.67)
    // * 5 / 9 = 273.15 K.
    Extended Offset = 0;
    Boolean Reciprocal = false;
};

// Which values make sense for a quantity. AboveAbsoluteZero is tested in ToBase, on the kelvin
// value; NonNegative is tested in ConvertUnits, on the value as given; Any accepts negative
// numbers too.
enum class TDomain { Any, AboveAbsoluteZero, NonNegative };

// All that ConvertUnits needs to know of a quantity, so one untyped routine serves all the unit
// enumerations.
struct TQuantity {
    // Appears in the error for a bad ordinal and as the name of the published enumeration type.
    const char* TypeName;
    // Fills in the error messages, as in "is not a temperature that can be converted".
    const char* Noun;
    TDomain Domain;
    // Only a view: the tables it refers to are constants that live as long as the process.
    std::span<const TUnitDef> Units;
};

// The tables are indexed by the enumerations' ordinals; this keeps a reordered enumerator
// from silently taking its neighbour's factor.
constexpr bool InOrder(std::span<const TUnitDef> units, Longint last) {
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i].Ordinal != static_cast<Longint>(i)) return false;
    // Catches a table that is too short or too long for the enumerator named in the assert. When
    // an enumerator is appended, the assert after its table must name the new last one.
    return units.size() == static_cast<size_t>(last) + 1;
}

// The defining constants, exact by international agreement.
constexpr Extended Inch = 0.0254L;
constexpr Extended Foot = 0.3048L;
constexpr Extended Yard = 0.9144L;
constexpr Extended Mile = 1609.344L;
constexpr Extended Pound = 0.45359237L;
constexpr Extended Gravity = 9.80665L;
// The force of one pound under standard gravity, about 4.4482 N. The pressure, energy, power and
// torque tables derive their pound-force units from it, so they agree with one another.
constexpr Extended PoundForce = Pound * Gravity;
constexpr Extended USGallon = 3.785411784e-3L;  // m³
constexpr Extended ImpGallon = 4.54609e-3L;     // m³
constexpr Extended BTU = 1055.05585262L;         // the International Table one
constexpr Extended MillimetreOfMercury = 133.322387415L;
constexpr Extended Curie = 3.7e10L;
// Seconds, held as Extended rather than as integers: 1 / Minute and 1852 / Hour in the tables
// below would otherwise be integer divisions and come to 0.
constexpr Extended Minute = 60, Hour = 3600, Day = 86400;

// The base is the kelvin. Each offset is the distance from absolute zero to the scale's own zero:
// Delisle's 0 gives (0 - 559.725) * -2 / 3 = 373.15 K, and its 150 gives 273.15 K.
constexpr TUnitDef TempUnits[] = {
    {tuCelsius, "tuCelsius", "°C", 1, 273.15L},
    {tuFahrenheit, "tuFahrenheit", "°F", 5.0L / 9, 459.67L},
    {tuKelvin, "tuKelvin", "K", 1},
    {tuRankine, "tuRankine", "°R", 5.0L / 9},
    {tuReaumur, "tuReaumur", "°Ré", 5.0L / 4, 218.52L},
    {tuDelisle, "tuDelisle", "°De", -2.0L / 3, -559.725L},
    {tuNewton, "tuNewton", "°N", 100.0L / 33, 90.1395L},
    {tuRomer, "tuRomer", "°Rø", 40.0L / 21, 135.90375L},
};
// Stops the build when table and enumeration disagree; UnitOf indexes the table by ordinal and
// relies on it.
static_assert(InOrder(TempUnits, tuRomer));

// The base is the metre. Customary lengths are built from the foot, so a furlong is 660 * 0.3048 =
// 201.168 m; the light year is 365.25 days at 299792458 m/s.
constexpr TUnitDef DistUnits[] = {
    {duNanometre, "duNanometre", "nm", 1e-9L},
    {duMicrometre, "duMicrometre", "µm", 1e-6L},
    {duMillimetre, "duMillimetre", "mm", 1e-3L},
    {duCentimetre, "duCentimetre", "cm", 1e-2L},
    {duMetre, "duMetre", "m", 1},
    {duKilometre, "duKilometre", "km", 1e3L},
    {duInch, "duInch", "in", Inch},
    {duFoot, "duFoot", "ft", Foot},
    {duYard, "duYard", "yd", Yard},
    {duFathom, "duFathom", "ftm", 6 * Foot},
    {duChain, "duChain", "ch", 66 * Foot},
    {duFurlong, "duFurlong", "fur", 660 * Foot},
    {duMile, "duMile", "mi", Mile},
    {duNauticalMile, "duNauticalMile", "nmi", 1852},
    {duAstronomicalUnit, "duAstronomicalUnit", "au", 149597870700.0L},
    {duLightYear, "duLightYear", "ly", 9460730472580800.0L},
};
static_assert(InOrder(DistUnits, duLightYear));

// The base is the kilogram. Grain, ounce and troy ounce all go back to the pound of 7000 grains: a
// troy ounce is 480 of them, 0.0311034768 kg. The slug is the mass that one pound-force
// accelerates by one foot per second squared, about 14.594 kg.
constexpr TUnitDef MassUnits[] = {
    {muMicrogram, "muMicrogram", "µg", 1e-9L},
    {muMilligram, "muMilligram", "mg", 1e-6L},
    {muGram, "muGram", "g", 1e-3L},
    {muKilogram, "muKilogram", "kg", 1},
    {muTonne, "muTonne", "t", 1e3L},
    {muGrain, "muGrain", "gr", Pound / 7000},
    {muCarat, "muCarat", "ct", 2e-4L},
    {muOunce, "muOunce", "oz", Pound / 16},
    {muTroyOunce, "muTroyOunce", "oz t", 480 * Pound / 7000},
    {muPound, "muPound", "lb", Pound},
    {muStone, "muStone", "st", 14 * Pound},
    {muSlug, "muSlug", "slug", PoundForce / Foot},
    {muShortTon, "muShortTon", "ton (US)", 2000 * Pound},
    {muLongTon, "muLongTon", "ton (UK)", 2240 * Pound},
};
static_assert(InOrder(MassUnits, muLongTon));

// The base is the cubic metre. US and UK units of the same name differ not only in the gallon but
// in its division: a fluid ounce is 1/128 of the US gallon (29.57 mL) and 1/160 of the UK one
// (28.41 mL).
constexpr TUnitDef VolUnits[] = {
    {vuMillilitre, "vuMillilitre", "mL", 1e-6L},
    {vuLitre, "vuLitre", "L", 1e-3L},
    {vuCubicMetre, "vuCubicMetre", "m³", 1},
    {vuCubicInch, "vuCubicInch", "in³", Inch * Inch * Inch},
    {vuCubicFoot, "vuCubicFoot", "ft³", Foot * Foot * Foot},
    {vuCubicYard, "vuCubicYard", "yd³", Yard * Yard * Yard},
    {vuUSFluidOunce, "vuUSFluidOunce", "fl oz (US)", USGallon / 128},
    {vuUSCup, "vuUSCup", "cup (US)", USGallon / 16},
    {vuUSPint, "vuUSPint", "pt (US)", USGallon / 8},
    {vuUSQuart, "vuUSQuart", "qt (US)", USGallon / 4},
    {vuUSGallon, "vuUSGallon", "gal (US)", USGallon},
    {vuImpFluidOunce, "vuImpFluidOunce", "fl oz (UK)", ImpGallon / 160},
    {vuImpPint, "vuImpPint", "pt (UK)", ImpGallon / 8},
    {vuImpQuart, "vuImpQuart", "qt (UK)", ImpGallon / 4},
    {vuImpGallon, "vuImpGallon", "gal (UK)", ImpGallon},
    {vuOilBarrel, "vuOilBarrel", "bbl", 42 * USGallon},
};
static_assert(InOrder(VolUnits, vuOilBarrel));

// The base is the square metre. An acre is 4840 square yards, 4046.8564224 m².
constexpr TUnitDef AreaUnits[] = {
    {auSquareMillimetre, "auSquareMillimetre", "mm²", 1e-6L},
    {auSquareCentimetre, "auSquareCentimetre", "cm²", 1e-4L},
    {auSquareMetre, "auSquareMetre", "m²", 1},
    {auAre, "auAre", "a", 1e2L},
    {auHectare, "auHectare", "ha", 1e4L},
    {auSquareKilometre, "auSquareKilometre", "km²", 1e6L},
    {auSquareInch, "auSquareInch", "in²", Inch * Inch},
    {auSquareFoot, "auSquareFoot", "ft²", Foot * Foot},
    {auSquareYard, "auSquareYard", "yd²", Yard * Yard},
    {auAcre, "auAcre", "ac", 4840 * Yard * Yard},
    {auSquareMile, "auSquareMile", "mi²", Mile * Mile},
};
static_assert(InOrder(AreaUnits, auSquareMile));

// The base is the pascal. The technical atmosphere is one kilogram-force per square centimetre,
// hence 9.80665 * 10000 = 98066.5 Pa. Torr and mmHg are separate entries because their factors
// differ slightly: 101325 / 760 against the conventional 133.322387415.
constexpr TUnitDef PressureUnits[] = {
    {puPascal, "puPascal", "Pa", 1},
    {puHectopascal, "puHectopascal", "hPa", 1e2L},
    {puKilopascal, "puKilopascal", "kPa", 1e3L},
    {puMegapascal, "puMegapascal", "MPa", 1e6L},
    {puMillibar, "puMillibar", "mbar", 1e2L},
    {puBar, "puBar", "bar", 1e5L},
    {puAtmosphere, "puAtmosphere", "atm", 101325},
    {puTechnicalAtmosphere, "puTechnicalAtmosphere", "at", Gravity * 1e4L},
    {puTorr, "puTorr", "Torr", 101325.0L / 760},
    {puMillimetreOfMercury, "puMillimetreOfMercury", "mmHg", MillimetreOfMercury},
    {puInchOfMercury, "puInchOfMercury", "inHg", MillimetreOfMercury * 25.4L},
    {puPoundPerSquareInch, "puPoundPerSquareInch", "psi", PoundForce / (Inch * Inch)},
};
static_assert(InOrder(PressureUnits, puPoundPerSquareInch));

constexpr TUnitDef VelocityUnits[] = {
    {spMetrePerSecond, "spMetrePerSecond", "m/s", 1},
    {spKilometrePerHour, "spKilometrePerHour", "km/h", 1e3L / Hour},
    {spFootPerSecond, "spFootPerSecond", "ft/s", Foot},
    {spMilePerHour, "spMilePerHour", "mph", Mile / Hour},
    {spKnot, "spKnot", "kn", 1852 / Hour},
    {spSpeedOfLight, "spSpeedOfLight", "c", 299792458},
};
static_assert(InOrder(VelocityUnits, spSpeedOfLight));

constexpr TUnitDef AccelUnits[] = {
    {acMetrePerSecondSq, "acMetrePerSecondSq", "m/s²", 1},
    {acGal, "acGal", "Gal", 1e-2L},
    {acFootPerSecondSq, "acFootPerSecondSq", "ft/s²", Foot},
    {acInchPerSecondSq, "acInchPerSecondSq", "in/s²", Inch},
    {acKilometrePerHourPerSecond, "acKilometrePerHourPerSecond", "km/(h·s)", 1e3L / Hour},
    {acMilePerHourPerSecond, "acMilePerHourPerSecond", "mph/s", Mile / Hour},
    {acStandardGravity, "acStandardGravity", "g₀", Gravity},
};
static_assert(InOrder(AccelUnits, acStandardGravity));

constexpr TUnitDef ForceUnits[] = {
    {foNewton, "foNewton", "N", 1},
    {foKilonewton, "foKilonewton", "kN", 1e3L},
    {foDyne, "foDyne", "dyn", 1e-5L},
    {foKilogramForce, "foKilogramForce", "kgf", Gravity},
    {foTonneForce, "foTonneForce", "tf", 1e3L * Gravity},
    {foPoundal, "foPoundal", "pdl", Pound * Foot},
    {foOunceForce, "foOunceForce", "ozf", PoundForce / 16},
    {foPoundForce, "foPoundForce", "lbf", PoundForce},
    {foKip, "foKip", "kip", 1e3L * PoundForce},
};
static_assert(InOrder(ForceUnits, foKip));

// The base is the joule. The therm is a figure of its own and not a multiple of the BTU constant:
// 100000 * BTU would be 105505585.262 J, not 105480400 J. The plain calorie, kilocalorie and ton
// of TNT share the 4.184 J calorie, whereas cal (IT) is 4.1868 J.
constexpr TUnitDef EnergyUnits[] = {
    {enJoule, "enJoule", "J", 1},
    {enKilojoule, "enKilojoule", "kJ", 1e3L},
    {enMegajoule, "enMegajoule", "MJ", 1e6L},
    {enErg, "enErg", "erg", 1e-7L},
    {enElectronVolt, "enElectronVolt", "eV", 1.602176634e-19L},
    {enCalorie, "enCalorie", "cal", 4.184L},  // thermochemical
    {enKilocalorie, "enKilocalorie", "kcal", 4184},
    {enCalorieIT, "enCalorieIT", "cal (IT)", 4.1868L},
    {enWattHour, "enWattHour", "Wh", Hour},
    {enKilowattHour, "enKilowattHour", "kWh", 1e3L * Hour},
    {enFootPound, "enFootPound", "ft·lbf", Foot * PoundForce},
    {enBTU, "enBTU", "BTU", BTU},
    {enTherm, "enTherm", "thm (US)", 105480400},
    {enTonTNT, "enTonTNT", "t TNT", 4.184e9L},
};
static_assert(InOrder(EnergyUnits, enTonTNT));

// The base is the watt. The three horsepowers differ: 550 ft·lbf/s is about 745.70 W, 75 kgf·m/s
// is 735.49875 W, and the electric one is 746 W.
constexpr TUnitDef PowerUnits[] = {
    {pwMilliwatt, "pwMilliwatt", "mW", 1e-3L},
    {pwWatt, "pwWatt", "W", 1},
    {pwKilowatt, "pwKilowatt", "kW", 1e3L},
    {pwMegawatt, "pwMegawatt", "MW", 1e6L},
    {pwCaloriePerSecond, "pwCaloriePerSecond", "cal/s", 4.184L},
    {pwKilocaloriePerHour, "pwKilocaloriePerHour", "kcal/h", 4184 / Hour},
    {pwFootPoundPerSecond, "pwFootPoundPerSecond", "ft·lbf/s", Foot * PoundForce},
    {pwBTUPerHour, "pwBTUPerHour", "BTU/h", BTU / Hour},
    {pwHorsepower, "pwHorsepower", "hp", 550 * Foot * PoundForce},
    {pwMetricHorsepower, "pwMetricHorsepower", "PS", 75 * Gravity},
    {pwElectricHorsepower, "pwElectricHorsepower", "hp (E)", 746},
    {pwTonOfRefrigeration, "pwTonOfRefrigeration", "TR", 12000 * BTU / Hour},
};
static_assert(InOrder(PowerUnits, pwTonOfRefrigeration));

// The base is litres per 100 km; a distance-per-volume unit is its reciprocal, scaled.
constexpr Extended LitresPerUSGallon = USGallon * 1e3L, LitresPerImpGallon = ImpGallon * 1e3L;
constexpr Extended KmPerMile = Mile / 1e3L;
// For reciprocal entries Factor is the number that the value divides: 50 mpg (US) is 235.2146 / 50
// = 4.704 L/100 km. The two gallons-per-100-miles units already measure volume per distance and
// stay linear: 2 gal (US)/100 mi is 2 * 2.35215, the same 4.704.
constexpr TUnitDef FuelUnits[] = {
    {fuLitrePer100Km, "fuLitrePer100Km", "L/100 km", 1},
    {fuKmPerLitre, "fuKmPerLitre", "km/L", 100, 0, true},
    {fuMilesPerGallonUS, "fuMilesPerGallonUS", "mpg (US)", 100 * LitresPerUSGallon / KmPerMile, 0, true},
    {fuMilesPerGallonUK, "fuMilesPerGallonUK", "mpg (UK)", 100 * LitresPerImpGallon / KmPerMile, 0, true},
    {fuGallonsPer100MilesUS, "fuGallonsPer100MilesUS", "gal (US)/100 mi", LitresPerUSGallon / KmPerMile},
    {fuGallonsPer100MilesUK, "fuGallonsPer100MilesUK", "gal (UK)/100 mi", LitresPerImpGallon / KmPerMile},
};
static_assert(InOrder(FuelUnits, fuGallonsPer100MilesUK));

constexpr TUnitDef FlowUnits[] = {
    {flCubicMetrePerSecond, "flCubicMetrePerSecond", "m³/s", 1},
    {flCubicMetrePerHour, "flCubicMetrePerHour", "m³/h", 1 / Hour},
    {flLitrePerSecond, "flLitrePerSecond", "L/s", 1e-3L},
    {flLitrePerMinute, "flLitrePerMinute", "L/min", 1e-3L / Minute},
    {flLitrePerHour, "flLitrePerHour", "L/h", 1e-3L / Hour},
    {flCubicFootPerSecond, "flCubicFootPerSecond", "ft³/s", Foot * Foot * Foot},
    {flCubicFootPerMinute, "flCubicFootPerMinute", "ft³/min", Foot * Foot * Foot / Minute},
    {flUSGallonPerMinute, "flUSGallonPerMinute", "gal (US)/min", USGallon / Minute},
    {flImpGallonPerMinute, "flImpGallonPerMinute", "gal (UK)/min", ImpGallon / Minute},
    {flOilBarrelPerDay, "flOilBarrelPerDay", "bbl/d", 42 * USGallon / Day},
};
static_assert(InOrder(FlowUnits, flOilBarrelPerDay));

constexpr TUnitDef FlowMassUnits[] = {
    {fmKilogramPerSecond, "fmKilogramPerSecond", "kg/s", 1},
    {fmGramPerSecond, "fmGramPerSecond", "g/s", 1e-3L},
    {fmKilogramPerMinute, "fmKilogramPerMinute", "kg/min", 1 / Minute},
    {fmKilogramPerHour, "fmKilogramPerHour", "kg/h", 1 / Hour},
    {fmTonnePerHour, "fmTonnePerHour", "t/h", 1e3L / Hour},
    {fmTonnePerDay, "fmTonnePerDay", "t/d", 1e3L / Day},
    {fmPoundPerSecond, "fmPoundPerSecond", "lb/s", Pound},
    {fmPoundPerMinute, "fmPoundPerMinute", "lb/min", Pound / Minute},
    {fmPoundPerHour, "fmPoundPerHour", "lb/h", Pound / Hour},
    {fmShortTonPerHour, "fmShortTonPerHour", "ton (US)/h", 2000 * Pound / Hour},
};
static_assert(InOrder(FlowMassUnits, fmShortTonPerHour));

constexpr TUnitDef TorqueUnits[] = {
    {tqNewtonMetre, "tqNewtonMetre", "N·m", 1},
    {tqKilonewtonMetre, "tqKilonewtonMetre", "kN·m", 1e3L},
    {tqNewtonCentimetre, "tqNewtonCentimetre", "N·cm", 1e-2L},
    {tqDyneCentimetre, "tqDyneCentimetre", "dyn·cm", 1e-7L},
    {tqKilogramForceMetre, "tqKilogramForceMetre", "kgf·m", Gravity},
    {tqKilogramForceCentimetre, "tqKilogramForceCentimetre", "kgf·cm", Gravity / 100},
    {tqPoundForceFoot, "tqPoundForceFoot", "lbf·ft", PoundForce * Foot},
    {tqPoundForceInch, "tqPoundForceInch", "lbf·in", PoundForce * Inch},
    {tqOunceForceInch, "tqOunceForceInch", "ozf·in", PoundForce / 16 * Inch},
};
static_assert(InOrder(TorqueUnits, tqOunceForceInch));

constexpr TUnitDef RActiveUnits[] = {
    {raBecquerel, "raBecquerel", "Bq", 1},
    {raKilobecquerel, "raKilobecquerel", "kBq", 1e3L},
    {raMegabecquerel, "raMegabecquerel", "MBq", 1e6L},
    {raGigabecquerel, "raGigabecquerel", "GBq", 1e9L},
    {raTerabecquerel, "raTerabecquerel", "TBq", 1e12L},
    {raDisintegrationsPerMinute, "raDisintegrationsPerMinute", "dpm", 1 / Minute},
    {raRutherford, "raRutherford", "Rd", 1e6L},
    {raPicocurie, "raPicocurie", "pCi", Curie * 1e-12L},
    {raNanocurie, "raNanocurie", "nCi", Curie * 1e-9L},
    {raMicrocurie, "raMicrocurie", "µCi", Curie * 1e-6L},
    {raMillicurie, "raMillicurie", "mCi", Curie * 1e-3L},
    {raCurie, "raCurie", "Ci", Curie},
};
static_assert(InOrder(RActiveUnits, raCurie));

// Has no general body, so a unit enumeration without a specialisation below fails the build. A new
// quantity needs its table with the assert, a specialisation here, an explicit instantiation of
// TQUNUnitConvertor, a TypeInfo specialisation and its convertor class.
template <class U>
const TQuantity& QuantityOf();

// A function-local static, like those that follow, is ready at its first call, even when that
// comes from another file's static initialisation.
template <> const TQuantity& QuantityOf<TTempUnit>() {
    static const TQuantity q{"TTempUnit", "temperature", TDomain::AboveAbsoluteZero, TempUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TDistUnit>() {
    static const TQuantity q{"TDistUnit", "distance", TDomain::Any, DistUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TMassUnit>() {
    static const TQuantity q{"TMassUnit", "mass", TDomain::Any, MassUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TVolUnit>() {
    static const TQuantity q{"TVolUnit", "volume", TDomain::Any, VolUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TAreaUnit>() {
    static const TQuantity q{"TAreaUnit", "area", TDomain::Any, AreaUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TPressureUnit>() {
    static const TQuantity q{"TPressureUnit", "pressure", TDomain::Any, PressureUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TVelocityUnit>() {
    static const TQuantity q{"TVelocityUnit", "velocity", TDomain::Any, VelocityUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TAccelUnit>() {
    static const TQuantity q{"TAccelUnit", "acceleration", TDomain::Any, AccelUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TForceUnit>() {
    static const TQuantity q{"TForceUnit", "force", TDomain::Any, ForceUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TEnergyUnit>() {
    static const TQuantity q{"TEnergyUnit", "energy", TDomain::Any, EnergyUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TPowerUnit>() {
    static const TQuantity q{"TPowerUnit", "power", TDomain::Any, PowerUnits};
    return q;
}
// The one quantity that refuses negative values, and the only one whose table has reciprocal
// units.
template <> const TQuantity& QuantityOf<TFuelUnit>() {
    static const TQuantity q{"TFuelUnit", "fuel consumption", TDomain::NonNegative, FuelUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TFlowUnit>() {
    static const TQuantity q{"TFlowUnit", "volume flow", TDomain::Any, FlowUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TFlowMassUnit>() {
    static const TQuantity q{"TFlowMassUnit", "mass flow", TDomain::Any, FlowMassUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TTorqueUnit>() {
    static const TQuantity q{"TTorqueUnit", "torque", TDomain::Any, TorqueUnits};
    return q;
}
template <> const TQuantity& QuantityOf<TRActiveUnit>() {
    static const TQuantity q{"TRActiveUnit", "radioactivity", TDomain::Any, RActiveUnits};
    return q;
}

// The shortest text that reads back as the same Extended; independent of the locale.
String FloatText(Extended value) {
    // Room enough for the shortest form, since to_chars without a format picks the shorter of
    // fixed and scientific notation. Infinities and NaN come out as text too, which the error in
    // ConvertUnits relies on.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? String(buf, end) : String("?");
}

// The only place where an ordinal becomes a table entry. An ordinal outside the enumeration is an
// ERangeError such as "99 is not a valid TTempUnit".
const TUnitDef& UnitOf(const TQuantity& q, Longint ordinal) {
    if (ordinal < 0 || static_cast<size_t>(ordinal) >= q.Units.size())
        throw ERangeError(IntToStr(ordinal) + " is not a valid " + q.TypeName);
    return q.Units[static_cast<size_t>(ordinal)];
}

String Named(Extended value, const TUnitDef& unit) { return FloatText(value) + " " + unit.Sign; }

// Brings a value to the quantity's base unit, in which temperatures can be compared with absolute
// zero whatever their scale.
Extended ToBase(const TQuantity& q, Extended value, const TUnitDef& from) {
    // Zero does not get here: ConvertUnits rejects it when just one of the units is reciprocal,
    // and takes another path when both are.
    if (from.Reciprocal) return from.Factor / value;
    Extended base = (value + from.Offset) * from.Factor;
    if (q.Domain == TDomain::AboveAbsoluteZero) {
        // -459.67 or -273.15 typed as a double misses the Extended offset by a rounding, to
        // either side; the user still means absolute zero, neither an error nor 2e-14 K.
        if (std::fabs(base) <= std::fabs(from.Offset * from.Factor) * DBL_EPSILON) return 0;
        // Tested on the kelvin value because scales may run downwards: 600 °De gives (600 -
        // 559.725) * -2 / 3 = -26.85 K and is refused, though the number is positive. For kelvin
        // and Rankine the offset is 0, so the tolerance above is 0 and any negative value ends
        // here.
        if (base < 0) throw ERangeError(Named(value, from) + " is below absolute zero");
    }
    return base;
}

// Undoes ToBase, with the steps in the opposite order: 273.15 K to Fahrenheit is 273.15 / (5 / 9)
// - 459.67 = 32.
Extended FromBase(Extended base, const TUnitDef& to) {
    return to.Reciprocal ? to.Factor / base : base / to.Factor - to.Offset;
}

Extended ConvertUnits(const TQuantity& q, Extended value, Longint fromOrdinal, Longint toOrdinal) {
    const TUnitDef& from = UnitOf(q, fromOrdinal);
    const TUnitDef& to = UnitOf(q, toOrdinal);
    // Must precede the range tests, because NaN compares false with everything and would pass
    // them.
    if (!std::isfinite(value))
        throw EConvertError(QuotedStr(FloatText(value)) + " is not a " + q.Noun + " that can be converted");
    if (q.Domain == TDomain::NonNegative && value < 0)
        throw ERangeError(Named(value, from) + " is not a " + q.Noun + ": it cannot be negative");
    Extended result;
    if (from.Reciprocal && to.Reciprocal) {
        // Two distance-per-volume units are proportional; through the base, zero would not be.
        result = value * (to.Factor / from.Factor);
    } else {
        // 0 L/100 km has no finite mpg and 0 km/L has no finite L/100 km. Raising here gives the
        // user the reason instead of the general out-of-range message below.
        if (from.Reciprocal != to.Reciprocal && value == 0)
            throw ERangeError(Named(value, from) + " has no equivalent in " + to.Sign +
                              ": the reciprocal of zero is infinite");
        result = FromBase(ToBase(q, value, from), to);
    }
    // Stands before the test of the result, so a value so large that its base overflows can still
    // be "converted" to its own unit.
    if (fromOrdinal == toOrdinal) return value;  // checked like any other, but not rounded
    // Finite input can still overflow, by a large factor or by dividing by a very small fuel
    // value.
    if (!std::isfinite(result)) throw ERangeError(Named(value, from) + " is out of range in " + to.Sign);
    return result;
}

// Builds the enumeration's type information from the unit table on first use and keeps one copy
// for each U, so the pointer returned stays valid and the same for the life of the process.
template <class U>
const TTypeInfo* UnitTypeInfo() {
    static const TTypeInfo t = [] {
        const TQuantity& q = QuantityOf<U>();
        std::vector<String> names;
        // Table order is ordinal order, so each name lands at the position of its enumerator.
        for (const TUnitDef& unit : q.Units) names.emplace_back(unit.Ident);
        return EnumTypeInfo(q.TypeName, std::move(names));
    }();
    return &t;
}

// Result as fixed-point text; a value that would need more than 15 integer digits is written
// in scientific form, whose mantissa keeps the same number of decimals.
String FixedText(Extended value, int decimals) {
    // With the 18 decimals that SetDecimals allows, the longest fixed text has a sign, up to 16
    // integer digits and a point, well within the buffer.
    char buf[96];
    const auto format = std::fabs(value) < 1e15L ? std::chars_format::fixed : std::chars_format::scientific;
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format, decimals);
    // If the requested form does not fit the buffer, the shortest exact text is used instead of
    // failing.
    String text = ec == std::errc() ? String(buf, end) : FloatText(value);
    // A tiny negative that rounds to nothing is shown as zero, not "-0.0000".
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == String::npos) text.erase(0, 1);
    return text;
}

// Every convertor publishes its two units, with its own defaults.
constexpr auto PublishConvertorUnits = []<class T>(TClassBuilder<T, TQUNBaseConvertor>&& b) -> TClassBuilder<T, TQUNBaseConvertor>&& {
    // The base class keeps its units as plain ordinals, so the typed properties have to be
    // published for each class T, which must supply DefaultFrom and DefaultTo.
    return std::move(b)
        .Property("FromUnit", &T::FromUnit, &T::SetFromUnit, T::DefaultFrom)
        .Property("ToUnit", &T::ToUnit, &T::SetToUnit, T::DefaultTo);
};

} // namespace

// ---- TQUNBaseConvertor ----

// Decimals has no stored default: its initial value follows QUNDefaultDecimals.
IMPLEMENT_METACLASS(TQUNBaseConvertor, TComponent,
    .Property("Value", &TQUNBaseConvertor::Value, &TQUNBaseConvertor::SetValue)
    .Property("Decimals", &TQUNBaseConvertor::Decimals, &TQUNBaseConvertor::SetDecimals)
    .Property("Result", &TQUNBaseConvertor::Result)
    .Property("ResultText", &TQUNBaseConvertor::ResultText)
    .Property("OnChange", &TQUNBaseConvertor::OnChange, &TQUNBaseConvertor::SetOnChange))

TQUNBaseConvertor::TQUNBaseConvertor(TComponent* AOwner) : TComponent(AOwner), FDecimals(QUNDefaultDecimals) {}

// Setting the value it already has does nothing and raises no event. NaN never equals the old
// value, so it reaches Change, where the conversion refuses it unless a form is being read.
void TQUNBaseConvertor::SetValue(Extended AValue) {
    if (AValue != FValue) Change(AValue, FFromUnit, FToUnit);
}

void TQUNBaseConvertor::SetDecimals(Byte AValue) {
    // Refused before anything is stored, so a bad number leaves the old setting in force.
    if (AValue > 18) throw ERangeError(IntToStr(AValue) + " is not a valid number of decimals (0 to 18)");
    if (AValue == FDecimals) return;
    FDecimals = AValue;
    // Result is the same as before, but ResultText has changed, so listeners are told.
    FOnChange(this);
}

// Formatted afresh on each call from the unrounded FResult; Decimals affects only the text. 20 °C
// in Fahrenheit with 4 decimals reads "68.0000 °F".
String TQUNBaseConvertor::ResultText() const {
    String text = FixedText(FResult, FDecimals);
    if (QUNShowUnitSymbols) text += " " + UnitSign(FToUnit);
    return text;
}

// The one way value and units change after construction. It takes all three together, so a setter
// passes its new value along with the two current ones.
void TQUNBaseConvertor::Change(Extended AValue, Longint AFrom, Longint ATo) {
    // Properties arrive one at a time while a form is read, and a half-read combination may be
    // invalid: a stored -300 meant as °F would be refused if it were tried as °C first. So the
    // parts are only stored here.
    if (ComponentState().Contains(csLoading)) {
        FValue = AValue;
        FFromUnit = AFrom;
        FToUnit = ATo;
        return;
    }
    // Converts before any field is touched: if this raises, the convertor keeps its old value,
    // units and result, which still match one another.
    const Extended result = ConvertOrdinal(AValue, AFrom, ATo);
    FValue = AValue;
    FFromUnit = AFrom;
    FToUnit = ATo;
    FResult = result;
    // Comes last, so a handler that reads the convertor sees the new value, units and result
    // together.
    FOnChange(this);
}

// Makes up for the conversions that Change skipped while loading. OnChange is not raised, and a
// stored combination that cannot be converted raises its exception from here.
void TQUNBaseConvertor::Loaded() {
    TComponent::Loaded();
    FResult = ConvertOrdinal(FValue, FFromUnit, FToUnit);
}

// ---- TQUNUnitConvertor ----

template <class U>
TQUNUnitConvertor<U>::TQUNUnitConvertor(TComponent* AOwner, U AFrom, U ATo) : TQUNBaseConvertor(AOwner) {
    // Set directly rather than through Change, so creating a convertor raises no event. The result
    // is worked out here because the base constructor runs before this class's ConvertOrdinal can
    // be reached. The starting value must suit the units: a fuel pair with just one reciprocal
    // unit needs a value other than zero.
    FFromUnit = AFrom;
    FToUnit = ATo;
    FResult = Convert(FValue, AFrom, ATo);
}

template <class U>
void TQUNUnitConvertor<U>::SetFromUnit(U AValue) {
    // Checked here too: while a form is read Change stores without converting.
    UnitOf(QuantityOf<U>(), AValue);
    // Keeps the number and reinterprets it: 100 with °C becomes 100 with °F, and only the result
    // is recomputed.
    if (AValue != FFromUnit) Change(FValue, AValue, FToUnit);
}

template <class U>
void TQUNUnitConvertor<U>::SetToUnit(U AValue) {
    // Called only for its exception; without it, a bad ordinal read from a form would be stored
    // and not noticed until Loaded.
    UnitOf(QuantityOf<U>(), AValue);
    if (AValue != FToUnit) Change(FValue, FFromUnit, AValue);
}

// Converts without touching any convertor's state; the setters, Change and the constructor all end
// in the same ConvertUnits rules.
template <class U>
Extended TQUNUnitConvertor<U>::Convert(Extended AValue, U AFrom, U ATo) {
    return ConvertUnits(QuantityOf<U>(), AValue, AFrom, ATo);
}

// Raises ERangeError for a value outside the enumeration, as UnitOf does.
template <class U>
String TQUNUnitConvertor<U>::UnitSymbol(U AUnit) {
    return UnitOf(QuantityOf<U>(), AUnit).Sign;
}

// Lets Change and Loaded, which know only ordinals, reach the table of U. ConvertUnits checks both
// ordinals, so they need no cast back to the enumeration.
template <class U>
Extended TQUNUnitConvertor<U>::ConvertOrdinal(Extended AValue, Longint AFrom, Longint ATo) const {
    return ConvertUnits(QuantityOf<U>(), AValue, AFrom, ATo);
}

// The ordinal counterpart of UnitSymbol, through which ResultText finds the sign of the target
// unit.
template <class U>
String TQUNUnitConvertor<U>::UnitSign(Longint AUnit) const {
    return UnitOf(QuantityOf<U>(), AUnit).Sign;
}

// The member bodies exist only in this file, so each unit type must be instantiated here for other
// files to link against. These lines have to follow the QuantityOf specialisations that the bodies
// use.
template class TQUNUnitConvertor<TTempUnit>;
template class TQUNUnitConvertor<TDistUnit>;
template class TQUNUnitConvertor<TMassUnit>;
template class TQUNUnitConvertor<TVolUnit>;
template class TQUNUnitConvertor<TAreaUnit>;
template class TQUNUnitConvertor<TPressureUnit>;
template class TQUNUnitConvertor<TVelocityUnit>;
template class TQUNUnitConvertor<TAccelUnit>;
template class TQUNUnitConvertor<TForceUnit>;
template class TQUNUnitConvertor<TEnergyUnit>;
template class TQUNUnitConvertor<TPowerUnit>;
template class TQUNUnitConvertor<TFuelUnit>;
template class TQUNUnitConvertor<TFlowUnit>;
template class TQUNUnitConvertor<TFlowMassUnit>;
template class TQUNUnitConvertor<TTorqueUnit>;
template class TQUNUnitConvertor<TRActiveUnit>;

// ---- the sixteen convertors ----

IMPLEMENT_METACLASS(TQUNTempConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNDistConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNMassConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNVolConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNAreaConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNPressureConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNVelocityConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNAccelConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNForceConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNEnergyConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNPowerConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNFuelConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNFlowConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNFlowMassConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNTorqueConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

IMPLEMENT_METACLASS(TQUNRActiveConvertor, TQUNBaseConvertor,
    .With(PublishConvertorUnits))

} // namespace QUNLYXConvertors

using namespace QUNLYXConvertors;

// These stand outside the namespace because the TypeInfo template does not belong to it. Each
// returns the single copy that UnitTypeInfo keeps.
template <> const TTypeInfo* TypeInfo<TTempUnit>() { return UnitTypeInfo<TTempUnit>(); }
template <> const TTypeInfo* TypeInfo<TDistUnit>() { return UnitTypeInfo<TDistUnit>(); }
template <> const TTypeInfo* TypeInfo<TMassUnit>() { return UnitTypeInfo<TMassUnit>(); }
template <> const TTypeInfo* TypeInfo<TVolUnit>() { return UnitTypeInfo<TVolUnit>(); }
template <> const TTypeInfo* TypeInfo<TAreaUnit>() { return UnitTypeInfo<TAreaUnit>(); }
template <> const TTypeInfo* TypeInfo<TPressureUnit>() { return UnitTypeInfo<TPressureUnit>(); }
template <> const TTypeInfo* TypeInfo<TVelocityUnit>() { return UnitTypeInfo<TVelocityUnit>(); }
template <> const TTypeInfo* TypeInfo<TAccelUnit>() { return UnitTypeInfo<TAccelUnit>(); }
template <> const TTypeInfo* TypeInfo<TForceUnit>() { return UnitTypeInfo<TForceUnit>(); }
template <> const TTypeInfo* TypeInfo<TEnergyUnit>() { return UnitTypeInfo<TEnergyUnit>(); }
template <> const TTypeInfo* TypeInfo<TPowerUnit>() { return UnitTypeInfo<TPowerUnit>(); }
template <> const TTypeInfo* TypeInfo<TFuelUnit>() { return UnitTypeInfo<TFuelUnit>(); }
template <> const TTypeInfo* TypeInfo<TFlowUnit>() { return UnitTypeInfo<TFlowUnit>(); }
template <> const TTypeInfo* TypeInfo<TFlowMassUnit>() { return UnitTypeInfo<TFlowMassUnit>(); }
template <> const TTypeInfo* TypeInfo<TTorqueUnit>() { return UnitTypeInfo<TTorqueUnit>(); }
template <> const TTypeInfo* TypeInfo<TRActiveUnit>() { return UnitTypeInfo<TRActiveUnit>(); }

// The list holds the common base and the sixteen concrete convertors; a new convertor class needs
// its own line here.
QUN_CLASS_REF(QUNLYXConvertors, TQUNBaseConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNTempConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNDistConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNMassConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNVolConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNAreaConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNPressureConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNVelocityConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNAccelConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNForceConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNEnergyConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNPowerConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNFuelConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNFlowConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNFlowMassConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNTorqueConvertor)
QUN_CLASS_REF(QUNLYXConvertors, TQUNRActiveConvertor)
