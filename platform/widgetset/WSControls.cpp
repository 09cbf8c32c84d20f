/*
 * Keeps one implementation per class in a map and finds it by climbing ClassParent, so the most
 * derived registration wins and a walk that finds none throws.
 */
#include "widgetset/WSControls.h"

TWSInputSink::~TWSInputSink() = default;
TWSControl::~TWSControl() = default;

void TWSClassRegistry::Register(TClass Class, const TWSControl& Impl) { FClasses[Class] = &Impl; }

const TWSControl& TWSClassRegistry::WSClassOf(TClass Class) const {
    for (TClass c = Class; c; c = c->ClassParent())
        if (const auto found = FClasses.find(c); found != FClasses.end()) return *found->second;
    throw EInvalidOperation("The widget set has no implementation for class " + (Class ? Class->ClassName() : String("(none)")));
}
