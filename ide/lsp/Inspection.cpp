#include "Inspection.h"

#include "rtl/TypInfo.h"

namespace QunlyxLsp {

namespace {

TTypeKind KindAt(TObject* instance, const String& path) {
    TObject* target = instance;
    size_t start = 0;
    for (size_t dot = path.find('.'); dot != String::npos && target; dot = path.find('.', start)) {
        const TPropInfo* prop = GetPropInfo(target, path.substr(start, dot - start));
        if (!prop || prop->PropType()->Kind != tkClass) return tkUnknown;
        target = GetObjectProp(target, prop);
        start = dot + 1;
    }
    if (!target) return tkUnknown;
    const TPropInfo* prop = GetPropInfo(target, path.substr(start));
    return prop ? prop->PropType()->Kind : tkUnknown;
}

} // namespace

TInspected Inspect(TFormModel& Model, const TOutlineObject& Object, const String& Path) {
    TInspected answer;
    answer.Component = Model.Component(Object);
    if (!answer.Component) return answer;
    answer.Kind = KindAt(answer.Component, Path);
    const QunlyxIde::TPropertyGrid grid({answer.Component}, Model.DesignerOf(answer.Component));
    const std::vector<QunlyxIde::TPropertyRow> rows = grid.Rows();
    if (const QunlyxIde::TPropertyRow* row = QunlyxIde::FindRow(rows, Path)) answer.Row = *row;
    return answer;
}

String AttributeNames(Byte Attributes) {
    static const char* const names[] = {"paValueList", "paSubProperties", "paDialog",   "paMultiSelect",
                                        "paAutoUpdate", "paSortList",     "paReadOnly", "paRevertable"};
    String text;
    for (int bit = 0; bit < 8; ++bit)
        if (Attributes & (1u << bit)) text += (text.empty() ? "" : ", ") + String(names[bit]);
    return text.empty() ? "none" : text;
}

} // namespace QunlyxLsp
