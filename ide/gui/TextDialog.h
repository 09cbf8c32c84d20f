// TextDialog: View as Text, a component's text form as the form file holds it, to read and
// copy but not to change (the form file is changed through the designer).
#pragma once

#include "rtl/SysUtils.h"

#include <QDialog>

namespace QunlyxIde {

class TTextDialog : public QDialog {
public:
    TTextDialog(const QString& Title, const String& Text, QWidget* Parent);
};

} // namespace QunlyxIde
