// QUNLYXConvertors (qunlyxrt): the unit convertors of the palette page "QUNLYXConv".
//
// A convertor holds a Value in its FromUnit and shows it in its ToUnit as Result. Every
// conversion goes through the quantity's SI unit (kelvin, metre, kilogram, cubic metre, ...)
// in Extended, with the defining constants written out exactly (international foot 0.3048 m,
// avoirdupois pound 0.45359237 kg, US gallon 3.785411784 L, standard gravity 9.80665 m/s², IT
// British thermal unit 1055.05585262 J, curie 3.7e10 Bq); units defined from others are
// computed from those constants, never rounded by hand. Temperature scales differ by an offset
// as well as a factor. Fuel consumption mixes two kinds of unit: volume per distance (L/100 km,
// gallons per 100 miles) and distance per volume (km/L, mpg), each the reciprocal of the other.
//
// Result is recomputed whenever Value, FromUnit or ToUnit changes, and OnChange fires after the
// change. A change that cannot be converted raises and leaves the convertor as it was:
// - a Value that is NaN or infinite is an EConvertError;
// - a temperature below absolute zero, a negative fuel consumption, a zero converted between the
//   two kinds of fuel unit (its reciprocal is infinite) and a result beyond Extended's range are
//   ERangeErrors; a unit ordinal outside the enumeration is an ERangeError too.
// Every message names the value with its unit ("-300 °C is below absolute zero"). While a form
// is being read the properties are only stored, and Loaded converts them once they are all in,
// so the order in which a stored form lists them does not matter.
//
// A new convertor holds the Value 1, so that it shows the factor between its two units. OnChange
// fires after any change of what a convertor shows: Value, FromUnit, ToUnit, Decimals.
#pragma once

#include "rtl/Classes.h"
#include "QUNLYXClassRefs.h"

namespace QUNLYXConvertors {

// Whether ResultText ends in the ToUnit's sign ("32.0000 °F"); TQUNGlobalSettings sets it.
extern Boolean QUNShowUnitSymbols;
// The Decimals a convertor created from now on starts with; TQUNGlobalSettings sets it.
extern Byte QUNDefaultDecimals;

enum TTempUnit : Byte { tuCelsius, tuFahrenheit, tuKelvin, tuRankine, tuReaumur, tuDelisle, tuNewton, tuRomer };

enum TDistUnit : Byte {
    duNanometre, duMicrometre, duMillimetre, duCentimetre, duMetre, duKilometre, duInch, duFoot, duYard,
    duFathom, duChain, duFurlong, duMile, duNauticalMile, duAstronomicalUnit, duLightYear,
};

enum TMassUnit : Byte {
    muMicrogram, muMilligram, muGram, muKilogram, muTonne, muGrain, muCarat, muOunce, muTroyOunce, muPound,
    muStone, muSlug, muShortTon, muLongTon,
};

enum TVolUnit : Byte {
    vuMillilitre, vuLitre, vuCubicMetre, vuCubicInch, vuCubicFoot, vuCubicYard, vuUSFluidOunce, vuUSCup,
    vuUSPint, vuUSQuart, vuUSGallon, vuImpFluidOunce, vuImpPint, vuImpQuart, vuImpGallon, vuOilBarrel,
};

enum TAreaUnit : Byte {
    auSquareMillimetre, auSquareCentimetre, auSquareMetre, auAre, auHectare, auSquareKilometre, auSquareInch,
    auSquareFoot, auSquareYard, auAcre, auSquareMile,
};

enum TPressureUnit : Byte {
    puPascal, puHectopascal, puKilopascal, puMegapascal, puMillibar, puBar, puAtmosphere,
    puTechnicalAtmosphere, puTorr, puMillimetreOfMercury, puInchOfMercury, puPoundPerSquareInch,
};

enum TVelocityUnit : Byte {
    spMetrePerSecond, spKilometrePerHour, spFootPerSecond, spMilePerHour, spKnot, spSpeedOfLight,
};

enum TAccelUnit : Byte {
    acMetrePerSecondSq, acGal, acFootPerSecondSq, acInchPerSecondSq, acKilometrePerHourPerSecond,
    acMilePerHourPerSecond, acStandardGravity,
};

enum TForceUnit : Byte {
    foNewton, foKilonewton, foDyne, foKilogramForce, foTonneForce, foPoundal, foOunceForce, foPoundForce, foKip,
};

enum TEnergyUnit : Byte {
    enJoule, enKilojoule, enMegajoule, enErg, enElectronVolt, enCalorie, enKilocalorie, enCalorieIT,
    enWattHour, enKilowattHour, enFootPound, enBTU, enTherm, enTonTNT,
};

enum TPowerUnit : Byte {
    pwMilliwatt, pwWatt, pwKilowatt, pwMegawatt, pwCaloriePerSecond, pwKilocaloriePerHour, pwFootPoundPerSecond,
    pwBTUPerHour, pwHorsepower, pwMetricHorsepower, pwElectricHorsepower, pwTonOfRefrigeration,
};

// Volume per distance (L/100 km, gallons per 100 miles) and distance per volume (km/L, mpg).
enum TFuelUnit : Byte {
    fuLitrePer100Km, fuKmPerLitre, fuMilesPerGallonUS, fuMilesPerGallonUK, fuGallonsPer100MilesUS,
    fuGallonsPer100MilesUK,
};

enum TFlowUnit : Byte {
    flCubicMetrePerSecond, flCubicMetrePerHour, flLitrePerSecond, flLitrePerMinute, flLitrePerHour,
    flCubicFootPerSecond, flCubicFootPerMinute, flUSGallonPerMinute, flImpGallonPerMinute, flOilBarrelPerDay,
};

enum TFlowMassUnit : Byte {
    fmKilogramPerSecond, fmGramPerSecond, fmKilogramPerMinute, fmKilogramPerHour, fmTonnePerHour,
    fmTonnePerDay, fmPoundPerSecond, fmPoundPerMinute, fmPoundPerHour, fmShortTonPerHour,
};

enum TTorqueUnit : Byte {
    tqNewtonMetre, tqKilonewtonMetre, tqNewtonCentimetre, tqDyneCentimetre, tqKilogramForceMetre,
    tqKilogramForceCentimetre, tqPoundForceFoot, tqPoundForceInch, tqOunceForceInch,
};

enum TRActiveUnit : Byte {
    raBecquerel, raKilobecquerel, raMegabecquerel, raGigabecquerel, raTerabecquerel, raDisintegrationsPerMinute,
    raRutherford, raPicocurie, raNanocurie, raMicrocurie, raMillicurie, raCurie,
};

// What every convertor shares: the value, its conversion and the change event. Abstract: the
// units, and so the conversion, are a descendant's.
class TQUNBaseConvertor : public TComponent {
public:
    explicit TQUNBaseConvertor(TComponent* AOwner);

    DECLARE_METACLASS(TQUNBaseConvertor);

    Extended Value() const { return FValue; }
    void SetValue(Extended AValue);
    Extended Result() const { return FResult; }
    // How many decimals ResultText shows, at most 18 (Extended holds no more).
    Byte Decimals() const { return FDecimals; }
    void SetDecimals(Byte AValue);
    // Result as text with Decimals decimals, '.' as the decimal point, scientific from 1e15 on.
    String ResultText() const;
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(const TNotifyEvent& AValue) { FOnChange = AValue; }

    void Loaded() override;

protected:
    // The conversion of AValue between two units given by their ordinals, checked.
    virtual Extended ConvertOrdinal(Extended AValue, Longint AFrom, Longint ATo) const = 0;
    virtual String UnitSign(Longint AUnit) const = 0;
    // Converts, and only when that succeeds stores the new state and fires OnChange.
    void Change(Extended AValue, Longint AFrom, Longint ATo);

    Longint FFromUnit = 0;
    Longint FToUnit = 0;
    Extended FValue = 1;
    Extended FResult = 0;

private:
    Byte FDecimals;
    TNotifyEvent FOnChange;
};

// The part of a convertor that knows its enumeration of units U. Descendants only name their
// class and pick two default units.
template <class U>
class TQUNUnitConvertor : public TQUNBaseConvertor {
public:
    using TUnit = U;

    U FromUnit() const { return static_cast<U>(FFromUnit); }
    void SetFromUnit(U AValue);
    U ToUnit() const { return static_cast<U>(FToUnit); }
    void SetToUnit(U AValue);

    // AValue in AFrom expressed in ATo; raises as the top of this unit says.
    static Extended Convert(Extended AValue, U AFrom, U ATo);
    // The unit's sign as ResultText and the messages write it: "°C", "km/L", "lbf·ft".
    static String UnitSymbol(U AUnit);

protected:
    TQUNUnitConvertor(TComponent* AOwner, U AFrom, U ATo);
    Extended ConvertOrdinal(Extended AValue, Longint AFrom, Longint ATo) const override;
    String UnitSign(Longint AUnit) const override;
};

// Defined once, beside the unit tables, for the sixteen convertors below.
extern template class TQUNUnitConvertor<TTempUnit>;
extern template class TQUNUnitConvertor<TDistUnit>;
extern template class TQUNUnitConvertor<TMassUnit>;
extern template class TQUNUnitConvertor<TVolUnit>;
extern template class TQUNUnitConvertor<TAreaUnit>;
extern template class TQUNUnitConvertor<TPressureUnit>;
extern template class TQUNUnitConvertor<TVelocityUnit>;
extern template class TQUNUnitConvertor<TAccelUnit>;
extern template class TQUNUnitConvertor<TForceUnit>;
extern template class TQUNUnitConvertor<TEnergyUnit>;
extern template class TQUNUnitConvertor<TPowerUnit>;
extern template class TQUNUnitConvertor<TFuelUnit>;
extern template class TQUNUnitConvertor<TFlowUnit>;
extern template class TQUNUnitConvertor<TFlowMassUnit>;
extern template class TQUNUnitConvertor<TTorqueUnit>;
extern template class TQUNUnitConvertor<TRActiveUnit>;

// Temperature: Celsius, Fahrenheit, Kelvin, Rankine, Réaumur, Delisle, Newton, Rømer.
class TQUNTempConvertor : public TQUNUnitConvertor<TTempUnit> {
public:
    static constexpr TTempUnit DefaultFrom = tuCelsius, DefaultTo = tuFahrenheit;
    explicit TQUNTempConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNTempConvertor);
};

// Length, from nanometres to light-years.
class TQUNDistConvertor : public TQUNUnitConvertor<TDistUnit> {
public:
    static constexpr TDistUnit DefaultFrom = duMetre, DefaultTo = duFoot;
    explicit TQUNDistConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNDistConvertor);
};

// Mass, metric, avoirdupois and troy.
class TQUNMassConvertor : public TQUNUnitConvertor<TMassUnit> {
public:
    static constexpr TMassUnit DefaultFrom = muKilogram, DefaultTo = muPound;
    explicit TQUNMassConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNMassConvertor);
};

// Volume, metric, US customary and imperial.
class TQUNVolConvertor : public TQUNUnitConvertor<TVolUnit> {
public:
    static constexpr TVolUnit DefaultFrom = vuLitre, DefaultTo = vuUSGallon;
    explicit TQUNVolConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNVolConvertor);
};

// Area, metric and imperial, land measures included.
class TQUNAreaConvertor : public TQUNUnitConvertor<TAreaUnit> {
public:
    static constexpr TAreaUnit DefaultFrom = auSquareMetre, DefaultTo = auSquareFoot;
    explicit TQUNAreaConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNAreaConvertor);
};

// Pressure, including the conventional mercury columns.
class TQUNPressureConvertor : public TQUNUnitConvertor<TPressureUnit> {
public:
    static constexpr TPressureUnit DefaultFrom = puKilopascal, DefaultTo = puPoundPerSquareInch;
    explicit TQUNPressureConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNPressureConvertor);
};

// Speed.
class TQUNVelocityConvertor : public TQUNUnitConvertor<TVelocityUnit> {
public:
    static constexpr TVelocityUnit DefaultFrom = spKilometrePerHour, DefaultTo = spMilePerHour;
    explicit TQUNVelocityConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNVelocityConvertor);
};

// Acceleration, standard gravity among the units.
class TQUNAccelConvertor : public TQUNUnitConvertor<TAccelUnit> {
public:
    static constexpr TAccelUnit DefaultFrom = acMetrePerSecondSq, DefaultTo = acStandardGravity;
    explicit TQUNAccelConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNAccelConvertor);
};

// Force, SI, CGS, gravitational and imperial.
class TQUNForceConvertor : public TQUNUnitConvertor<TForceUnit> {
public:
    static constexpr TForceUnit DefaultFrom = foNewton, DefaultTo = foPoundForce;
    explicit TQUNForceConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNForceConvertor);
};

// Energy and work.
class TQUNEnergyConvertor : public TQUNUnitConvertor<TEnergyUnit> {
public:
    static constexpr TEnergyUnit DefaultFrom = enKilojoule, DefaultTo = enKilocalorie;
    explicit TQUNEnergyConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNEnergyConvertor);
};

// Power, the three horsepowers among the units.
class TQUNPowerConvertor : public TQUNUnitConvertor<TPowerUnit> {
public:
    static constexpr TPowerUnit DefaultFrom = pwKilowatt, DefaultTo = pwHorsepower;
    explicit TQUNPowerConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNPowerConvertor);
};

// Fuel consumption and its reciprocal, fuel economy.
class TQUNFuelConvertor : public TQUNUnitConvertor<TFuelUnit> {
public:
    static constexpr TFuelUnit DefaultFrom = fuLitrePer100Km, DefaultTo = fuMilesPerGallonUS;
    explicit TQUNFuelConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNFuelConvertor);
};

// Volume flow.
class TQUNFlowConvertor : public TQUNUnitConvertor<TFlowUnit> {
public:
    static constexpr TFlowUnit DefaultFrom = flLitrePerMinute, DefaultTo = flUSGallonPerMinute;
    explicit TQUNFlowConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNFlowConvertor);
};

// Mass flow.
class TQUNFlowMassConvertor : public TQUNUnitConvertor<TFlowMassUnit> {
public:
    static constexpr TFlowMassUnit DefaultFrom = fmKilogramPerHour, DefaultTo = fmPoundPerHour;
    explicit TQUNFlowMassConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNFlowMassConvertor);
};

// Torque.
class TQUNTorqueConvertor : public TQUNUnitConvertor<TTorqueUnit> {
public:
    static constexpr TTorqueUnit DefaultFrom = tqNewtonMetre, DefaultTo = tqPoundForceFoot;
    explicit TQUNTorqueConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNTorqueConvertor);
};

// Radioactivity: becquerel, curie, rutherford and their multiples.
class TQUNRActiveConvertor : public TQUNUnitConvertor<TRActiveUnit> {
public:
    static constexpr TRActiveUnit DefaultFrom = raBecquerel, DefaultTo = raCurie;
    explicit TQUNRActiveConvertor(TComponent* AOwner) : TQUNUnitConvertor(AOwner, DefaultFrom, DefaultTo) {}
    DECLARE_METACLASS(TQUNRActiveConvertor);
};

} // namespace QUNLYXConvertors

template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TTempUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TDistUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TMassUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TVolUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TAreaUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TPressureUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TVelocityUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TAccelUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TForceUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TEnergyUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TPowerUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TFuelUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TFlowUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TFlowMassUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TTorqueUnit>();
template <> const TTypeInfo* TypeInfo<QUNLYXConvertors::TRActiveUnit>();
