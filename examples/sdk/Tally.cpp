#include "Tally.h"

namespace Tally {

void TTally::SetCount(Integer Value) {
    if (Value < 0) throw EInvalidOperation("A tally cannot count below zero, not " + IntToStr(Value));
    FCount = Value;
}

IMPLEMENT_METACLASS(TTally, TComponent,
    .Property("Count", &TTally::Count, &TTally::SetCount, 0)
    .Property("Measure", &TTally::Measure, &TTally::SetMeasure))

} // namespace Tally
