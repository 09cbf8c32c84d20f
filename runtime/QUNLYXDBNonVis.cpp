#include "QUNLYXDBNonVis.h"
#include "QUNLYXClassRefDefs.h"

#include "rtl/FloatText.h"

#include <cmath>

namespace QUNLYXDBNonVis {

namespace {

// The column's values into the series, which is empty without an open dataset and the field.
// A stored form reads it once it has been read.
void ReadColumn(const TComponent* Component, const QUNLYXDBLink::TQUNFieldLink& Link, QUNLYXNonVis::TQUNDescStats& Stats) {
    if (Component->ComponentState().Contains(csLoading)) return;
    const std::vector<Extended> values = Link.ColumnValues();  // what raises here leaves the series
    Stats.Clear();
    for (const Extended value : values) Stats.AddValue(value);
}

// A column that cannot be read leaves the component on the column it had.
template <class F>
void SetColumn(QUNLYXDBLink::TQUNFieldLink& Link, const String& Name, F refresh) {
    const String previous = Link.FieldName();
    Link.SetFieldName(Name);
    try {
        refresh();
    } catch (...) {
        Link.SetFieldName(previous);
        throw;
    }
}

// The continued fraction of the incomplete beta function (Abramowitz and Stegun 26.5.8),
// evaluated by Lentz's method.
Extended BetaFraction(Extended a, Extended b, Extended x) {
    constexpr Extended tiny = 1e-300L, epsilon = 1e-18L;
    const auto guard = [](Extended v) { return std::fabs(v) < tiny ? tiny : v; };
    Extended c = 1, d = 1 / guard(1 - (a + b) * x / (a + 1)), h = d;
    for (int m = 1; m <= 1000; ++m) {
        const Extended m2 = 2.0L * m;
        Extended aa = m * (b - m) * x / ((a - 1 + m2) * (a + m2));
        d = 1 / guard(1 + aa * d);
        c = guard(1 + aa / c);
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1 + m2));
        d = 1 / guard(1 + aa * d);
        c = guard(1 + aa / c);
        const Extended step = d * c;
        h *= step;
        if (std::fabs(step - 1) < epsilon) break;
    }
    return h;
}

// The regularised incomplete beta function I_x(a, b).
Extended IncompleteBeta(Extended a, Extended b, Extended x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    const Extended front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    // The fraction converges fast only on its own side of the mean; the other side by symmetry.
    if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
    return 1 - front * BetaFraction(b, a, 1 - x) / b;
}

} // namespace

Extended StudentTwoSidedP(Extended T, Extended DegreesOfFreedom) {
    if (!(DegreesOfFreedom > 0)) throw EInvalidOperation("Student's t distribution needs a positive number of degrees of freedom");
    if (std::isinf(T)) return 0;
    return IncompleteBeta(DegreesOfFreedom / 2, 0.5L, DegreesOfFreedom / (DegreesOfFreedom + T * T));
}

// ---- TQUNDBDescStats ----

TQUNDBDescStats::TQUNDBDescStats(TComponent* AOwner) : TQUNDescStats(AOwner) {
    // Another current record leaves the column as it was.
    FDataLink.OnActiveChange = [this] { Refresh(); };
}

void TQUNDBDescStats::SetDataSource(TDataSource* Value) { FDataLink.SetDataSource(Value); }

void TQUNDBDescStats::SetDataField(const String& Value) { SetColumn(FDataLink, Value, [this] { Refresh(); }); }

void TQUNDBDescStats::Refresh() { ReadColumn(this, FDataLink, *this); }

void TQUNDBDescStats::Loaded() {
    TQUNDescStats::Loaded();
    Refresh();
}

// ---- TQUNDBHypMean ----

TQUNDBHypMean::TQUNDBHypMean(TComponent* AOwner) : TComponent(AOwner) {
    // Another current record leaves the column as it was.
    FDataLink.OnActiveChange = [this] { Refresh(); };
}

void TQUNDBHypMean::SetDataSource(TDataSource* Value) { FDataLink.SetDataSource(Value); }

void TQUNDBHypMean::SetDataField(const String& Value) { SetColumn(FDataLink, Value, [this] { Refresh(); }); }

void TQUNDBHypMean::SetHypothesisMean(Extended AValue) {
    if (!std::isfinite(AValue))
        throw EInvalidOperation(QuotedStr(FloatToStr(AValue)) + " cannot be the hypothesis mean: it must be finite");
    FHypothesisMean = AValue;
}

void TQUNDBHypMean::Refresh() { ReadColumn(this, FDataLink, FStats); }

void TQUNDBHypMean::Loaded() {
    TComponent::Loaded();
    Refresh();
}

Extended TQUNDBHypMean::TValue() const {
    const Extended deviation = FStats.StdDev();  // raises for fewer than two values
    if (deviation == 0) throw EInvalidOperation("Cannot compute the t statistic: the data has no spread");
    return (FStats.Mean() - FHypothesisMean) / (deviation / std::sqrt(static_cast<Extended>(Count())));
}

Extended TQUNDBHypMean::PValue() const { return StudentTwoSidedP(TValue(), DegreesOfFreedom()); }

// ---- metaclasses ----

IMPLEMENT_METACLASS(TQUNDBDescStats, QUNLYXNonVis::TQUNDescStats,
    .Property("DataSource", &TQUNDBDescStats::DataSource, &TQUNDBDescStats::SetDataSource)
    .Property("DataField", &TQUNDBDescStats::DataField, &TQUNDBDescStats::SetDataField)
    .Property("Count", &TQUNDBDescStats::Count))

IMPLEMENT_METACLASS(TQUNDBHypMean, TComponent,
    .Property("DataSource", &TQUNDBHypMean::DataSource, &TQUNDBHypMean::SetDataSource)
    .Property("DataField", &TQUNDBHypMean::DataField, &TQUNDBHypMean::SetDataField)
    .Property("HypothesisMean", &TQUNDBHypMean::HypothesisMean, &TQUNDBHypMean::SetHypothesisMean)
    .Property("Count", &TQUNDBHypMean::Count))

} // namespace QUNLYXDBNonVis

QUN_CLASS_REF(QUNLYXDBNonVis, TQUNDBDescStats)
QUN_CLASS_REF(QUNLYXDBNonVis, TQUNDBHypMean)
