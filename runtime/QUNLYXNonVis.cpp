/*
 * Implements three components that are not controls: one passes options on to variables shared by
 * the whole program, one computes statistics over collected values and one wraps the calculator
 * dialog. The options reach the shared variables through the setters and again after loading, but
 * not in design mode. The statistics cache nothing: each call checks through Require that there is
 * enough data and then works from FData, with Moments supplying the mean and the spread, skewness
 * and kurtosis figures.
 */
#include "QUNLYXNonVis.h"

#include "QUNLYXCalc.h"
#include "QUNLYXClassRefDefs.h"
#include "QUNLYXConvertors.h"
#include "QUNLYXCurr.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace QUNLYXNonVis {

namespace {

String FloatText(Extended value) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same value. It
    // also writes infinities and NaN, the values AddValue has to report.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? String(buf, end) : String("?");
}

// Neumaier's compensated sum: the rounding error of each addition is carried along, so large
// values of opposite sign do not swallow the small ones between them.
template <class F>
Extended CompensatedSum(const std::vector<Extended>& data, F term) {
    Extended sum = 0, compensation = 0;
    for (Extended x : data) {
        const Extended t = term(x);
        const Extended next = sum + t;
        // The larger operand goes first, so the bracket recovers what the smaller one lost. For
        // 1e40, 1, -1e40 the plain sum ends at 0, but the second step stores (1e40 - 1e40) + 1 =
        // 1, so the result is 1. Compiler options that reorder floating-point arithmetic would
        // cancel this term.
        compensation += std::fabs(sum) >= std::fabs(t) ? (sum - next) + t : (t - next) + sum;
        sum = next;
    }
    return sum + compensation;
}

} // namespace

// ---- TQUNGlobalSettings ----

IMPLEMENT_METACLASS(TQUNGlobalSettings, TComponent,
    .Property("UseCurrencySymbol", &TQUNGlobalSettings::UseCurrencySymbol, &TQUNGlobalSettings::SetUseCurrencySymbol, true)
    .Property("ShowUnitSymbols", &TQUNGlobalSettings::ShowUnitSymbols, &TQUNGlobalSettings::SetShowUnitSymbols, true)
    .Property("ConvertorDecimals", &TQUNGlobalSettings::ConvertorDecimals, &TQUNGlobalSettings::SetConvertorDecimals, 4))

TQUNGlobalSettings::TQUNGlobalSettings(TComponent* AOwner) : TComponent(AOwner) {}

// Each setter writes only its own variable, so setting one option does not take back what
// another component set for the others.
void TQUNGlobalSettings::SetUseCurrencySymbol(Boolean AValue) {
    FUseCurrencySymbol = AValue;
    // The field keeps the setting in design mode too; only the shared variable is left alone
    // there, so editing a form does not change the running program.
    if (!ComponentState().Contains(csDesigning)) QUNLYXCurr::QUNUseCurrencySymbol = AValue;
}

void TQUNGlobalSettings::SetShowUnitSymbols(Boolean AValue) {
    FShowUnitSymbols = AValue;
    if (!ComponentState().Contains(csDesigning)) QUNLYXConvertors::QUNShowUnitSymbols = AValue;
}

void TQUNGlobalSettings::SetConvertorDecimals(Byte AValue) {
    // A Byte cannot be negative, so only the upper end is tested: 18 passes, 19 throws before
    // anything changes.
    if (AValue > 18) throw ERangeError(IntToStr(AValue) + " is not a valid number of decimals (0 to 18)");
    FConvertorDecimals = AValue;
    if (!ComponentState().Contains(csDesigning)) QUNLYXConvertors::QUNDefaultDecimals = AValue;
}

void TQUNGlobalSettings::Apply() const {
    if (ComponentState().Contains(csDesigning)) return;
    QUNLYXCurr::QUNUseCurrencySymbol = FUseCurrencySymbol;
    QUNLYXConvertors::QUNShowUnitSymbols = FShowUnitSymbols;
    QUNLYXConvertors::QUNDefaultDecimals = FConvertorDecimals;
}

void TQUNGlobalSettings::Loaded() {
    TComponent::Loaded();
    // Applies all three options, including those whose setters did not run during loading because
    // they kept their defaults.
    Apply();
}

// ---- TQUNDescStats ----

IMPLEMENT_METACLASS(TQUNDescStats, TComponent,
    .Property("Population", &TQUNDescStats::Population, &TQUNDescStats::SetPopulation, false))

void TQUNDescStats::AddValue(Extended AValue) {
    // Besides spoiling every sum, a NaN has no place in an ordering, which the sorting in Median
    // and Mode relies on.
    if (!std::isfinite(AValue))
        throw EInvalidOperation(QuotedStr(FloatText(AValue)) + " cannot be added to the data: a value must be finite");
    FData.push_back(AValue);
}

// Empty data has its own message and is tested first. A caller asking for one value therefore
// never reaches the second message and can pass an empty reason.
void TQUNDescStats::Require(size_t count, const char* statistic, const char* why) const {
    if (FData.empty()) throw EInvalidOperation(String("Cannot compute the ") + statistic + ": there is no data");
    if (FData.size() < count)
        throw EInvalidOperation(String("Cannot compute the ") + statistic + " of " + IntToStr(Count()) +
                                (FData.size() == 1 ? " value" : " values") + ": " + why);
}

Extended TQUNDescStats::Sum() const {
    Require(1, "sum", "");
    return CompensatedSum(FData, [](Extended x) { return x; });
}

Extended TQUNDescStats::Mean() const {
    Require(1, "mean", "");
    return Moments().Mean;
}

Extended TQUNDescStats::Median() const {
    Require(1, "median", "");
    std::vector<Extended> sorted = FData;
    const size_t mid = sorted.size() / 2;
    // Works on a copy, so FData keeps its order. Nothing before mid is larger than sorted[mid], so
    // the lower middle value is the maximum of the front part. For 4, 1, 3, 2 the upper is 3, the
    // lower 2 and the median 2.5.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(mid), sorted.end());
    const Extended upper = sorted[mid];
    if (sorted.size() % 2) return upper;
    const Extended lower = *std::max_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(mid));
    return lower + (upper - lower) / 2;  // no overflow near the top of the range
}

Extended TQUNDescStats::Mode() const {
    Require(1, "mode", "");
    std::vector<Extended> sorted = FData;
    // Sorting puts equal values side by side, so each is counted as one run. For 3, 1, 3, 1 both
    // runs have length 2 and the result is 1; if all values differ, it is the minimum.
    std::sort(sorted.begin(), sorted.end());
    Extended best = sorted.front();
    size_t bestRun = 0;
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
        if (j - i > bestRun) {  // strictly longer: the smallest of equal runs stays
            best = sorted[i];
            bestRun = j - i;
        }
        i = j;
    }
    return best;
}

Extended TQUNDescStats::Min() const {
    Require(1, "minimum", "");
    return *std::min_element(FData.begin(), FData.end());
}

Extended TQUNDescStats::Max() const {
    Require(1, "maximum", "");
    return *std::max_element(FData.begin(), FData.end());
}

Extended TQUNDescStats::Range() const {
    Require(1, "range", "");
    const auto [lo, hi] = std::minmax_element(FData.begin(), FData.end());
    return *hi - *lo;
}

// Divides by n, so callers must have passed Require first. The results are central moments over n:
// for 2, 4, 6 the mean is 4, M2 is 8/3, M3 is 0 and M4 is 32/3.
TQUNDescStats::TMoments TQUNDescStats::Moments() const {
    const Extended n = static_cast<Extended>(FData.size());
    // The mean, corrected by the mean of the residuals: what rounding left of them.
    Extended mean = CompensatedSum(FData, [](Extended x) { return x; }) / n;
    mean += CompensatedSum(FData, [mean](Extended x) { return x - mean; }) / n;
    Extended s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    for (Extended x : FData) {
        const Extended d = x - mean, d2 = d * d;
        s1 += d;
        s2 += d2;
        s3 += d2 * d;
        s4 += d2 * d2;
    }
    // The corrected two-pass form: s1 would be zero in exact arithmetic; subtracting its square
    // removes the error the mean still carries.
    const Extended m2 = std::max<Extended>(0, (s2 - s1 * s1 / n) / n);
    return {mean, m2, s3 / n, s4 / n};
}

Extended TQUNDescStats::Variance() const {
    if (FPopulation) {
        Require(1, "population variance", "");
        return Moments().M2;
    }
    Require(2, "sample variance", "it needs at least 2");
    const Extended n = static_cast<Extended>(FData.size());
    // Turns the division by n into one by n - 1: for 2, 4, 6 it is 8/3 * 3 / 2 = 4.
    return Moments().M2 * n / (n - 1);
}

Extended TQUNDescStats::StdDev() const {
    // Variance would check the count as well, but its message would name the wrong statistic.
    if (FPopulation) Require(1, "population standard deviation", "");
    else Require(2, "sample standard deviation", "it needs at least 2");
    return std::sqrt(Variance());
}

Extended TQUNDescStats::Skewness() const {
    if (FPopulation) Require(1, "population skewness", "");
    else Require(3, "sample skewness", "it needs at least 3");
    const TMoments m = Moments();
    // Guards the division below. It also stops a single value in population mode, which Require
    // lets through.
    if (m.M2 == 0) throw EInvalidOperation("Cannot compute the skewness: all values are equal, so there is no spread");
    const Extended g1 = m.M3 / (m.M2 * std::sqrt(m.M2));
    if (FPopulation) return g1;
    const Extended n = static_cast<Extended>(FData.size());
    // Needs n above 2, which Require ensured. For 1, 1, 4 g1 is about 0.707 and the sample result
    // about 1.732.
    return g1 * std::sqrt(n * (n - 1)) / (n - 2);
}

Extended TQUNDescStats::Kurtosis() const {
    if (FPopulation) Require(1, "population kurtosis", "");
    else Require(4, "sample kurtosis", "it needs at least 4");
    const TMoments m = Moments();
    if (m.M2 == 0) throw EInvalidOperation("Cannot compute the kurtosis: all values are equal, so there is no spread");
    const Extended g2 = m.M4 / (m.M2 * m.M2) - 3;
    if (FPopulation) return g2;
    const Extended n = static_cast<Extended>(FData.size());
    // For 1, 2, 3, 4 g2 is 2.5625 / 1.5625 - 3 = -1.36, and the sample result is (5 * -1.36 + 6) *
    // 3 / 2 = -1.2. At least four values keep n - 3 above zero.
    return ((n + 1) * g2 + 6) * (n - 1) / ((n - 2) * (n - 3));
}

// ---- TQUNCalculator ----

IMPLEMENT_METACLASS(TQUNCalculator, TComponent,
    .Property("Value", &TQUNCalculator::Value, &TQUNCalculator::SetValue)
    .Property("Title", &TQUNCalculator::Title, &TQUNCalculator::SetTitle)
    .Property("Option", &TQUNCalculator::Option, &TQUNCalculator::SetOption, 4))

TQUNCalculator::TQUNCalculator(TComponent* AOwner) : TComponent(AOwner), FTitle("QUN Calc") {}

Boolean TQUNCalculator::Execute() {
    Extended value = FValue;  // the dialog works on a copy: a cancel or an error changes nothing
    const Boolean accepted = QUNLYXCalc::DisplayCalc(FTitle, value, FOption);
    if (accepted) FValue = value;
    return accepted;
}

} // namespace QUNLYXNonVis

using namespace QUNLYXNonVis;

// Each of the three components has one entry; a new one needs its metaclass above and a line here.
QUN_CLASS_REF(QUNLYXNonVis, TQUNGlobalSettings)
QUN_CLASS_REF(QUNLYXNonVis, TQUNDescStats)
QUN_CLASS_REF(QUNLYXNonVis, TQUNCalculator)
