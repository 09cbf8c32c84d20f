#include "Symbols.h"

#include "Diagnostics.h"

namespace QunlyxLsp {

namespace {

// The protocol's symbol kinds.
constexpr int KindClass = 5, KindField = 8;

TJson Symbol(const TText& text, const TOutlineObject& object) {
    const TRange whole{{object.Line, 0}, text.Columns(object.EndLine, 0, text.Line(object.EndLine).size()).End};
    TJson children = TJson::array();
    for (const TOutlineObject& child : object.Children) children.push_back(Symbol(text, child));
    return {{"name", object.Name.empty() ? object.ClassName : object.Name},
            {"detail", object.ClassName},
            {"kind", object.Line == 0 ? KindClass : KindField},
            {"range", RangeJson(whole)},
            {"selectionRange", RangeJson(text.Columns(object.Line, object.NameFrom, object.ClassTo))},
            {"children", children}};
}

} // namespace

TJson DocumentSymbols(const TText& Text, const TFormOutline& Outline) {
    TJson list = TJson::array();
    if (const TOutlineObject* root = Outline.Root()) list.push_back(Symbol(Text, *root));
    return list;
}

TJson FoldingRanges(const TFormOutline& Outline) {
    TJson list = TJson::array();
    for (const TOutlineObject* object : Outline.Objects()) {
        if (object->EndLine > object->Line) list.push_back({{"startLine", object->Line}, {"endLine", object->EndLine}});
        for (const TOutlineProperty& p : object->Properties)
            if (p.EndLine > p.Line) list.push_back({{"startLine", p.Line}, {"endLine", p.EndLine}});
    }
    return list;
}

} // namespace QunlyxLsp
