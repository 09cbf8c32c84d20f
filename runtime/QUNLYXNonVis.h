// QUNLYXNonVis (qunlyxrt): the non-visual components of the palette page "QUNLYXNV".
//
// TQUNGlobalSettings puts the suite's process-wide options on a form. Each published option is
// written to its runtime variable when it is set and again when the form that holds it has been
// read (Loaded), so the options a form leaves at their defaults are in force too; while the
// component is being designed nothing is written, because the design host formats with its own
// settings. The variables keep their values after the component is gone, as any assignment to
// them does; with two such components on forms, the one set last wins.
//
// TQUNDescStats collects a data series and describes it. Every statistic is computed in
// Extended from the stored values when it is asked for: sums are compensated and the moments
// are taken about the mean in a second pass, so a series like 1e9+1, 1e9+2, 1e9+3 keeps its
// variance. Too little data for a statistic (none at all for most, two values for a sample
// variance, three for a sample skewness, four for a sample kurtosis) and a skewness or kurtosis
// of data without spread are EInvalidOperations that say which statistic and why.
//
// TQUNCalculator shows the runtime's calculator dialog (QUNLYXCalc::DisplayCalc) on its Value.
#pragma once

#include "rtl/Classes.h"
#include "QUNLYXClassRefs.h"

#include <vector>

namespace QUNLYXNonVis {

// The suite's global options:
// - UseCurrencySymbol (True): QUNLYXCurr::QUNUseCurrencySymbol, whether currency texts carry the
//   currency symbol;
// - ShowUnitSymbols (True): QUNLYXConvertors::QUNShowUnitSymbols, whether a convertor's
//   ResultText ends in its unit's sign;
// - ConvertorDecimals (4, at most 18): QUNLYXConvertors::QUNDefaultDecimals, the Decimals a
//   convertor created afterwards starts with.
class TQUNGlobalSettings : public TComponent {
public:
    explicit TQUNGlobalSettings(TComponent* AOwner);

    DECLARE_METACLASS(TQUNGlobalSettings);

    Boolean UseCurrencySymbol() const { return FUseCurrencySymbol; }
    void SetUseCurrencySymbol(Boolean AValue);
    Boolean ShowUnitSymbols() const { return FShowUnitSymbols; }
    void SetShowUnitSymbols(Boolean AValue);
    Byte ConvertorDecimals() const { return FConvertorDecimals; }
    void SetConvertorDecimals(Byte AValue);

    // Writes every option to its variable now (unless designing).
    void Apply() const;
    void Loaded() override;

private:
    Boolean FUseCurrencySymbol = true;
    Boolean FShowUnitSymbols = true;
    Byte FConvertorDecimals = 4;
};

// Descriptive statistics of a data series. Population (False) chooses the population forms of
// Variance, StdDev, Skewness and Kurtosis over the sample forms (Bessel's correction, the
// adjusted Fisher–Pearson skewness, the sample excess kurtosis as spreadsheets compute them).
// Kurtosis is the excess kurtosis: 0 for a normal distribution.
class TQUNDescStats : public TComponent {
public:
    using TComponent::TComponent;

    DECLARE_METACLASS(TQUNDescStats);

    Boolean Population() const { return FPopulation; }
    void SetPopulation(Boolean AValue) { FPopulation = AValue; }

    // A value must be finite; NaN or an infinity is an EInvalidOperation that quotes it.
    void AddValue(Extended AValue);
    void Clear() { FData.clear(); }
    Longint Count() const { return static_cast<Longint>(FData.size()); }

    Extended Sum() const;
    Extended Mean() const;
    // The middle value, or the mean of the two middle values of an even count.
    Extended Median() const;
    // The value that occurs most often; of several equally often, the smallest. So data without
    // a repeated value gives its minimum.
    Extended Mode() const;
    Extended Min() const;
    Extended Max() const;
    Extended Range() const;
    Extended Variance() const;
    Extended StdDev() const;
    Extended Skewness() const;
    Extended Kurtosis() const;

private:
    struct TMoments {
        Extended Mean, M2, M3, M4;  // central moments, divided by the count
    };
    void Require(size_t count, const char* statistic, const char* why) const;
    TMoments Moments() const;

    std::vector<Extended> FData;
    Boolean FPopulation = false;
};

// The calculator as a component: Title ("QUN Calc"), Option (4) and Value are passed to
// QUNLYXCalc::DisplayCalc by Execute.
class TQUNCalculator : public TComponent {
public:
    explicit TQUNCalculator(TComponent* AOwner);

    DECLARE_METACLASS(TQUNCalculator);

    Extended Value() const { return FValue; }
    void SetValue(Extended AValue) { FValue = AValue; }
    const String& Title() const { return FTitle; }
    void SetTitle(const String& AValue) { FTitle = AValue; }
    Byte Option() const { return FOption; }
    void SetOption(Byte AValue) { FOption = AValue; }

    // Shows the calculator on Value. True when the user accepted: Value holds the result. False,
    // or an exception from the dialog, leaves Value as it was.
    Boolean Execute();

private:
    Extended FValue = 0;
    String FTitle;
    Byte FOption = 4;
};

} // namespace QUNLYXNonVis
