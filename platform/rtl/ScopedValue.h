// ScopedValue: a variable changed for the span of a scope and restored however it is left.
//
// The C++ form of the class library's guarded block around a temporary change of a
// process-wide variable: the old value is remembered before the new one is set, and the
// destructor writes it back on return and on an exception alike.
#pragma once

#include <utility>

template <class T>
class ScopedValue {
public:
    ScopedValue(T& variable, T value) : FVariable(variable), FSaved(variable) { FVariable = std::move(value); }
    ~ScopedValue() { FVariable = std::move(FSaved); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& FVariable;
    T FSaved;
};
