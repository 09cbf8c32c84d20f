// PropertyGrid: the Object Inspector's rows for a selection of components, and typing into them.
//
// Rows are made afresh for every request from the editors the IDE's rules choose
// (GetComponentProperties), sorted by name as the Object Inspector lists them; a row shows
// GetValue when AllEqual holds and nothing otherwise, and a row with sub-properties holds them
// as rows of its own. A value list is GetValues in the editor's order, sorted by the IDE when
// the editor says sort list. Typed text goes to the row's SetValue, refused first when the row
// is read-only or the text longer than the row's edit limit. A property is named by its path
// from the selection: "Value", or "Font.Name" for a sub-property. With nothing selected the
// grid is empty, and naming a property in it is an error like naming one the selection lacks.
//
// What a row's typing may try out before the user settles on a value (an auto-update row shows
// each complete value at once) is given back by the values kept before (Keep): they are written
// straight to the properties, so what the row showed comes back exactly, also where the
// selected components differed.
#pragma once

#include "designintf/DsgnIntf.h"

#include <optional>

namespace QunlyxIde {

struct TPropertyRow {
    String Name;
    String Type;
    String Editor;
    // An event: the Object Inspector shows it on its Events page.
    bool Event = false;
    Byte Attributes = 0;
    Integer EditLimit = 0;
    String Value;
    std::optional<std::vector<String>> Values;
    std::vector<TPropertyRow> SubProperties;
};

// The row that a path ("Font.Name") names among the rows, the parts compared in any case;
// nullptr when there is none.
const TPropertyRow* FindRow(const std::vector<TPropertyRow>& Rows, const String& Path);

// The values a row's property had in each selected object, to be given back.
class TKeptValues {
public:
    // Writes every kept value back to its object.
    void Restore() const;

private:
    friend class TPropertyGrid;
    struct TKept {
        TPersistent* Instance = nullptr;
        const TPropInfo* Prop = nullptr;
        NativeInt Ordinal = 0;
        Extended Float = 0;
        String Text;
        TMethod Method{};
    };
    std::vector<TKept> FKept;
};

class TPropertyGrid {
public:
    TPropertyGrid(std::vector<TPersistent*> Selection, TFormDesignerRef Designer);

    // The rows; the value lists of the properties named in WithValues are included.
    std::vector<TPropertyRow> Rows(const std::vector<String>& WithValues = {}) const;
    std::vector<String> Values(const String& Path) const;
    // GetValues in the editor's own order, before the IDE sorts a list the editor marks
    // paSortList (enumerations in declaration order), as a text editor offers them.
    std::vector<String> EditorValues(const String& Path) const;
    void SetValue(const String& Path, const String& Text) const;
    // Runs the row's dialog (Edit); refused when the row has none.
    void Edit(const String& Path) const;
    // The current values of the row's property, for Restore.
    TKeptValues Keep(const String& Path) const;

private:
    using TEditorAction = std::function<void(TPropertyEditor&)>;
    void WithEditor(const String& Path, const TEditorAction& Action) const;

    std::vector<TPersistent*> FSelection;
    TFormDesignerRef FDesigner;
};

} // namespace QunlyxIde
