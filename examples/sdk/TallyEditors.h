// TallyEditors: the Object Inspector's list of measures for TTally.Measure, and the context
// menu's verb that starts a tally again.
#pragma once

#include "designintf/ComponentEditors.h"
#include "designintf/PropertyEditors.h"

namespace TallyEditors {

// The measures a tally is kept in, as a drop-down list; any other text is taken as it is typed.
class TTallyMeasureProperty : public TStringProperty {
public:
    using TStringProperty::TStringProperty;
    DECLARE_METACLASS(TTallyMeasureProperty);

    TPropertyAttributes GetAttributes() override;
    void GetValues(const TGetStrProc& Proc) override;
};

// One verb, "Reset Count", which sets the count back to zero and tells the designer the form
// changed.
class TTallyEditor : public TComponentEditor {
public:
    using TComponentEditor::TComponentEditor;
    DECLARE_METACLASS(TTallyEditor);

    void ExecuteVerb(Integer Index) override;
    String GetVerb(Integer Index) override;
    Integer GetVerbCount() override;
};

} // namespace TallyEditors
