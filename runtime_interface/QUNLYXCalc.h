// QUNLYXCalc (qunlyxrt): the calculator dialog.
#pragma once

#include "rtl/System.h"

namespace QUNLYXCalc {

// Shows the modal calculator titled Title, starting from Value. On OK, Value holds the result
// and the answer is true; on Cancel it is false and Value is left as it was. Option selects how
// the calculator behaves; the bits are documented where the dialog is built.
Boolean DisplayCalc(const String& Title, Extended& Value, Byte Option);

} // namespace QUNLYXCalc
