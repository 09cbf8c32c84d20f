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

std::unique_ptr<TPropertyEditor> EditorAt(TFormModel& Model, const TOutlineObject& Object, const String& Path) {
    TComponent* component = Model.ValuesSource(Object, Path);
    if (!component) return nullptr;
    std::unique_ptr<TPropertyEditor> found;
    size_t start = 0, dot = Path.find('.');
    String part = Path.substr(0, dot);
    GetComponentProperties({component}, Model.DesignerOf(component), [&](std::unique_ptr<TPropertyEditor> e) {
        if (!found && SameText(e->GetName(), part)) found = std::move(e);
    });
    while (found && dot != String::npos) {
        start = dot + 1;
        dot = Path.find('.', start);
        part = Path.substr(start, dot == String::npos ? String::npos : dot - start);
        std::unique_ptr<TPropertyEditor> sub;
        found->GetProperties([&](std::unique_ptr<TPropertyEditor> e) {
            if (!sub && SameText(e->GetName(), part)) sub = std::move(e);
        });
        found = std::move(sub);
    }
    return found;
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
