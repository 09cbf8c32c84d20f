// QUNLYXDesignGen: the design settings and the currency and calculator property editors.
//
// The three design settings are process-wide one-byte Booleans, read and assigned directly by
// every unit of the package; the About/Config dialog writes them and QUNLYXDesignAbout loads
// and saves them. They have C linkage so that the IDE can show them by name.
//
// TQUNCurrProperty and TQUNCurrencyProperty show a currency property as the runtime's currency
// text: with thousands separators while DesignThousandSeparators is on, with the currency
// symbol while DesignCurrencySymbol is on (both read anew for every text), and parse what the
// developer types with the runtime's parsers. TQUNCalcProperty gives a float property the
// runtime's calculator dialog. Editors keep no state between calls.
#pragma once

#include "designintf/PropertyEditors.h"

namespace QUNLYXDesignGen {

extern "C" {
extern Boolean DesignThousandSeparators;  // initially false
extern Boolean DesignCurrencySymbol;      // initially true
extern Boolean DesignCalcInFloats;        // initially true
}

// Edits a TQUNCurrency property (a 32-bit amount of the runtime's).
class TQUNCurrProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    DECLARE_METACLASS(TQUNCurrProperty);

    Boolean AllEqual() override;
    TPropertyAttributes GetAttributes() override;
    Integer GetEditLimit() override;
    String GetValue() override;
    void SetValue(const String& Value) override;
};

// Edits a Currency property (the platform's 64-bit amount times 10000).
class TQUNCurrencyProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    DECLARE_METACLASS(TQUNCurrencyProperty);

    Boolean AllEqual() override;
    TPropertyAttributes GetAttributes() override;
    Integer GetEditLimit() override;
    String GetValue() override;
    void SetValue(const String& Value) override;
};

// Edits an Extended, Double or Single property in the runtime's calculator.
class TQUNCalcProperty : public TFloatProperty {
public:
    using TFloatProperty::TFloatProperty;
    DECLARE_METACLASS(TQUNCalcProperty);

    void Edit() override;
    TPropertyAttributes GetAttributes() override;
};

void Initialization();
void Finalization();

} // namespace QUNLYXDesignGen
