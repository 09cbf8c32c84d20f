#include "QUNLYXCalc.h"

#include "SysUtils.h"

namespace QUNLYXCalc {

// The dialog is built with the forms; until a widget set can show it, saying so is the honest
// answer, and the value stays as the caller passed it.
Boolean DisplayCalc(const String& Title, Extended& Value, Byte Option) {
    throw EInvalidOperation("The calculator dialog " + QuotedStr(Title) + " cannot be shown: no widget set is available");
}

} // namespace QUNLYXCalc
