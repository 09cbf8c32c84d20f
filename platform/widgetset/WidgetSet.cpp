/*
 * Keeps the process's installed widget set, falls back to the default while none is, and forgets
 * one that is destroyed.
 */
#include "widgetset/WidgetSet.h"

namespace {

TWidgetSet* CurrentWidgetSet = nullptr;

} // namespace

TWidgetSet::~TWidgetSet() {
    if (CurrentWidgetSet == this) CurrentWidgetSet = nullptr;
}

TWidgetSet* WidgetSet() { return CurrentWidgetSet ? CurrentWidgetSet : &DefaultWidgetSet(); }

TWidgetSet* SetWidgetSet(TWidgetSet* Value) {
    TWidgetSet* previous = WidgetSet();
    CurrentWidgetSet = Value;
    return previous;
}
