#include "Hover.h"

#include "Diagnostics.h"
#include "Inspection.h"

#include <cstdio>

namespace QunlyxLsp {

TJson HoverAt(TFormModel& Model, const TText& Text, const TFormOutline& Outline, TPosition Position) {
    const auto [object, prop] = Outline.PropertyOn(Position.Line);
    if (!object || !prop) return nullptr;
    const TInspected inspected = Inspect(Model, *object, prop->Name);
    if (!inspected.Row) return nullptr;
    const QunlyxIde::TPropertyRow& row = *inspected.Row;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", row.Attributes);
    const String shown = row.Value.empty() ? String("(empty)") : row.Value;
    const String text = "**" + object->Name + "." + prop->Name + "**: " + row.Type + "\n\n" +
                        "Editor: " + row.Editor + "\n\n" +
                        "Attributes: " + AttributeNames(row.Attributes) + " (" + hex + ")\n\n" +
                        "Object Inspector: `" + shown + "`";
    return {{"contents", {{"kind", "markdown"}, {"value", text}}},
            {"range", RangeJson(Text.Columns(Position.Line, prop->NameFrom, prop->ValueTo))}};
}

} // namespace QunlyxLsp
