// QUNLYXDesignTZ: drop-down lists of time-zone names for text properties.
//
// Each editor offers one kind of name from the runtime's time-zone routines, fetched anew for
// every drop-down: key, standard-time and daylight-saving-time names sorted in the platform's
// collation, display names in the runtime's own order. The editors keep nothing between calls,
// so a drop-down always shows the runtime's names of that moment; what makes a drop-down cheap
// is the runtime's and the string list's. The text itself is edited as any string; a name that
// is not in the list is stored as typed.
#pragma once

#include "designintf/PropertyEditors.h"

namespace QUNLYXDesignTZ {

class TTZKeyNameProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    DECLARE_METACLASS(TTZKeyNameProperty);

    TPropertyAttributes GetAttributes() override;
    void GetValues(const TGetStrProc& Proc) override;
};

class TTZDisplayNameProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    DECLARE_METACLASS(TTZDisplayNameProperty);

    TPropertyAttributes GetAttributes() override;
    void GetValues(const TGetStrProc& Proc) override;
};

class TTZStandardNameProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    DECLARE_METACLASS(TTZStandardNameProperty);

    TPropertyAttributes GetAttributes() override;
    void GetValues(const TGetStrProc& Proc) override;
};

class TTZDaylightNameProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    DECLARE_METACLASS(TTZDaylightNameProperty);

    TPropertyAttributes GetAttributes() override;
    void GetValues(const TGetStrProc& Proc) override;
};

void Initialization();
void Finalization();

} // namespace QUNLYXDesignTZ
