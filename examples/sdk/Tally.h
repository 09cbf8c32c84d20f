// Tally: a counter a form keeps, in a unit of its measure ("pieces", "boxes" or "pallets").
#pragma once

#include "rtl/Classes.h"

namespace Tally {

class TTally : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TTally);

    Integer Count() const { return FCount; }
    // A count is never negative: a tally only ever adds up.
    void SetCount(Integer Value);
    String Measure() const { return FMeasure; }
    void SetMeasure(const String& Value) { FMeasure = Value; }

private:
    Integer FCount = 0;
    String FMeasure = "pieces";
};

} // namespace Tally
