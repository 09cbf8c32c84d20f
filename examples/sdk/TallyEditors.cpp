#include "TallyEditors.h"
#include "Tally.h"

namespace TallyEditors {

IMPLEMENT_METACLASS(TTallyMeasureProperty, TStringProperty)

TPropertyAttributes TTallyMeasureProperty::GetAttributes() { return {paValueList, paMultiSelect}; }

void TTallyMeasureProperty::GetValues(const TGetStrProc& Proc) {
    for (const char* measure : {"pieces", "boxes", "pallets"}) Proc(measure);
}

IMPLEMENT_METACLASS(TTallyEditor, TComponentEditor)

void TTallyEditor::ExecuteVerb(Integer Index) {
    if (Index != 0) return;
    static_cast<Tally::TTally*>(Component())->SetCount(0);
    GetDesigner()->Modified();
}

String TTallyEditor::GetVerb(Integer Index) { return Index == 0 ? "&Reset Count" : ""; }

Integer TTallyEditor::GetVerbCount() { return 1; }

} // namespace TallyEditors
