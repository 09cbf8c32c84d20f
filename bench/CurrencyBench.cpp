// The currency texts run on every repaint of an Object Inspector row, once per selected
// component for AllEqual: formatting and parsing should cost microseconds, not more.
#include "QUNLYXCurr.h"

#include "rtl/FloatText.h"
#include "rtl/FormatSettings.h"

#include <benchmark/benchmark.h>

using namespace QUNLYXCurr;

namespace {

// A locale with a multi-byte symbol and separators after the number, the busier case.
void UseGermanSettings() { SetFormatSettings(FormatSettingsFor("de_DE")); }

// The locales the figures are measured in: German, US English and the C locale users meet on a
// bare system. The shorter a locale's text, the cheaper the formatter is that a figure divides by.
const char* const FigureLocales[] = {"en_US", "de_DE", "C"};

void BM_Currency2CEStr_Currency(benchmark::State& state) {
    UseGermanSettings();
    const Currency value = Currency::FromScaled(-1234567891234);
    for (auto _ : state) benchmark::DoNotOptimize(Currency2CEStr(value));
}
BENCHMARK(BM_Currency2CEStr_Currency);

void BM_Currency2EStr_QUNCurrency(benchmark::State& state) {
    UseGermanSettings();
    const auto value = static_cast<TQUNCurrency>(-123456789);
    for (auto _ : state) benchmark::DoNotOptimize(Currency2EStr(value));
}
BENCHMARK(BM_Currency2EStr_QUNCurrency);

void BM_Str2Currency(benchmark::State& state) {
    UseGermanSettings();
    const String text = Currency2CEStr(Currency::FromScaled(-1234567891234));
    for (auto _ : state) benchmark::DoNotOptimize(Str2Currency(text));
}
BENCHMARK(BM_Str2Currency);

void BM_Str2QUNCurrency(benchmark::State& state) {
    UseGermanSettings();
    const String text = Currency2CEStr(static_cast<TQUNCurrency>(-123456789));
    for (auto _ : state) benchmark::DoNotOptimize(Str2QUNCurrency(text));
}
BENCHMARK(BM_Str2QUNCurrency);

void BM_FloatToStr_StrToFloat_Double(benchmark::State& state) {
    UseGermanSettings();
    const Double value = 1.0 / 3;
    for (auto _ : state) benchmark::DoNotOptimize(StrToFloat(FloatToStr(value, ftDouble), ftDouble));
}
BENCHMARK(BM_FloatToStr_StrToFloat_Double);

}  // namespace

// ---- Figures: the currency editors and parsers against the formatter they wrap ---------------

#include "Figures.h"
#include "QUNLYXDesignGen.h"
#include "QUNLYXEdits.h"
#include "rtl/ScopedValue.h"

#include <memory>
#include <vector>

namespace {

using namespace QunlyxBench;
using QUNLYXDesignGen::TQUNCurrencyProperty;
using QUNLYXDesignGen::TQUNCurrProperty;
using QUNLYXEdits::TQUNCurrencyEdit;
using QUNLYXEdits::TQUNCurrEdit;

// Amounts of every size and sign, with and without decimals beyond the locale's.
const Int64 SampleAmounts[] = {0, 1, -1, 12345, -1234567, 100000000, -98765432101, 1234567891234, INT64_MAX / 3};

// Components with currency values and an editor for their Value, as the Object Inspector sets
// it up for a selection; every component holds the same amount.
template <class Edit, class Editor>
struct TSelection {
    explicit TSelection(size_t count) {
        for (size_t i = 0; i < count; ++i) Edits.push_back(new Edit(&Owner));
        Prop = GetPropInfo(Edits.front(), "Value");
        Editor_ = std::make_unique<Editor>(nullptr, static_cast<Integer>(count));
        for (size_t i = 0; i < count; ++i) Editor_->SetPropEntry(static_cast<Integer>(i), Edits[i], Prop);
        Editor_->Initialize();
    }
    TComponent Owner{nullptr};
    std::vector<Edit*> Edits;
    const TPropInfo* Prop = nullptr;
    std::unique_ptr<Editor> Editor_;
};

using TCurrencySelection = TSelection<TQUNCurrencyEdit, TQUNCurrencyProperty>;

// The editor's own text accessor, which AllEqual reads each component with.
class TTextReader : public TQUNCurrencyProperty {
public:
    using TQUNCurrencyProperty::TQUNCurrencyProperty;
    using TPropertyEditor::GetStrValueAt;
};
using TCurrSelection = TSelection<TQUNCurrEdit, TQUNCurrProperty>;

// One component per sample amount, each with an editor of its own, so the loop reads values
// that were assigned once.
template <class Selection, class Value>
std::vector<std::unique_ptr<Selection>> OnePerAmount(Value (*value)(Int64)) {
    std::vector<std::unique_ptr<Selection>> all;
    for (Int64 amount : SampleAmounts) {
        all.push_back(std::make_unique<Selection>(1));
        all.back()->Edits[0]->SetValue(value(amount));
    }
    return all;
}

Currency AsCurrency(Int64 amount) { return Currency::FromScaled(amount); }
TQUNCurrency AsCurr(Int64 amount) { return static_cast<TQUNCurrency>(amount % 2000000000); }

// The editor's text of a Currency value against the formatter it ends in, in a locale, with the
// thousands separators on or off as the design setting says.
TBenchFn GetValueOurs(String locale, bool thousands) {
    return [locale, thousands](benchmark::State& state) {
        SetFormatSettings(FormatSettingsFor(locale));
        const ScopedValue separators(QUNLYXDesignGen::DesignThousandSeparators, thousands);
        const auto selections = OnePerAmount<TCurrencySelection>(&AsCurrency);
        size_t turn = 0;
        for (auto _ : state) benchmark::DoNotOptimize(selections[turn++ % selections.size()]->Editor_->GetValue());
    };
}
TBenchFn GetValueBase(String locale, bool thousands) {
    return [locale, thousands](benchmark::State& state) {
        SetFormatSettings(FormatSettingsFor(locale));
        const auto selections = OnePerAmount<TCurrencySelection>(&AsCurrency);
        using TFormat = String (*)(Currency);
        const TFormat format = thousands ? static_cast<TFormat>(&Currency2CEStr) : static_cast<TFormat>(&Currency2EStr);
        size_t turn = 0;
        for (auto _ : state) benchmark::DoNotOptimize(format(selections[turn++ % selections.size()]->Edits[0]->Value()));
    };
}

void CurrGetValueOurs(benchmark::State& state) {
    UseGermanSettings();
    const auto selections = OnePerAmount<TCurrSelection>(&AsCurr);
    size_t turn = 0;
    for (auto _ : state) benchmark::DoNotOptimize(selections[turn++ % selections.size()]->Editor_->GetValue());
}
void CurrGetValueBase(benchmark::State& state) {
    UseGermanSettings();
    const auto selections = OnePerAmount<TCurrSelection>(&AsCurr);
    size_t turn = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Currency2EStr(selections[turn++ % selections.size()]->Edits[0]->Value()));
}

// AllEqual over a selection that is all equal, so every component is read and parsed.
void AllEqualOurs(benchmark::State& state) {
    UseGermanSettings();
    TCurrencySelection many(static_cast<size_t>(state.range(0)));
    for (TQUNCurrencyEdit* e : many.Edits) e->SetValue(Currency::FromScaled(-1234567891234));
    for (auto _ : state) benchmark::DoNotOptimize(many.Editor_->AllEqual());
}
// The same reads and parses, each loop on its own: the text of every component, then the parse
// of every text.
void AllEqualBase(benchmark::State& state) {
    UseGermanSettings();
    TSelection<TQUNCurrencyEdit, TTextReader> many(static_cast<size_t>(state.range(0)));
    for (TQUNCurrencyEdit* e : many.Edits) e->SetValue(Currency::FromScaled(-1234567891234));
    const Integer count = static_cast<Integer>(many.Edits.size());
    std::vector<String> texts(many.Edits.size());
    for (auto _ : state) {
        for (Integer i = 0; i < count; ++i) texts[static_cast<size_t>(i)] = many.Editor_->GetStrValueAt(i);
        for (const String& text : texts) benchmark::DoNotOptimize(Str2Currency(text));
    }
}

std::vector<String> SampleTexts() {
    std::vector<String> texts;
    for (Int64 amount : SampleAmounts) texts.push_back(Currency2EStr(Currency::FromScaled(amount)));
    return texts;
}

TBenchFn ParseOurs(String locale) {
    return [locale](benchmark::State& state) {
        SetFormatSettings(FormatSettingsFor(locale));
        const std::vector<String> texts = SampleTexts();
        size_t turn = 0;
        for (auto _ : state) benchmark::DoNotOptimize(Str2Currency(texts[turn++ % texts.size()]));
    };
}
TBenchFn ParseBase(String locale) {
    return [locale](benchmark::State& state) {
        SetFormatSettings(FormatSettingsFor(locale));
        size_t turn = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(Currency2EStr(Currency::FromScaled(SampleAmounts[turn++ % std::size(SampleAmounts)])));
    };
}

const bool Registered = [] {
    for (const char* locale : FigureLocales) {
        AddPair({String("P2-") + locale, 1.5}, GetValueOurs(locale, false), GetValueBase(locale, false));
        AddPair({String("P2-ThousSep-") + locale, 1.5}, GetValueOurs(locale, true), GetValueBase(locale, true));
    }
    AddPair({"P2-Curr", 1.25}, CurrGetValueOurs, CurrGetValueBase);
    const TPair p3 = AddPair({"P3", 1.2}, AllEqualOurs, AllEqualBase);
    p3.Ours->Arg(10000)->Unit(benchmark::kMillisecond);
    p3.Base->Arg(10000)->Unit(benchmark::kMillisecond);
    // Linear: a component of a selection of 100,000 costs what one of 1,000 does.
    const TPair linear = AddPair({"P3-linear", 1.2, 100}, AllEqualOurs, AllEqualOurs);
    linear.Ours->Arg(100000)->Unit(benchmark::kMillisecond);
    linear.Base->Arg(1000)->Unit(benchmark::kMillisecond);
    for (const char* locale : FigureLocales) AddPair({String("P6-") + locale, 2.0}, ParseOurs(locale), ParseBase(locale));
    return true;
}();

} // namespace
