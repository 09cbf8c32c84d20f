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
