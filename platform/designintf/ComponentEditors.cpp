/*
 * Provides the base component editor, the default one that opens an event handler, and the lookup
 * that picks an editor for a component. GetComponentEditor asks the design registry for a class,
 * falls back to the default editor and creates the object with its designer. The default Edit
 * collects the component's event properties, lets EditProperty choose among them one at a time,
 * and then edits the winner.
 */
#include "designintf/ComponentEditors.h"

#include "designintf/DesignRegistry.h"

TComponentEditor::TComponentEditor(TComponent* AComponent, TFormDesignerRef ADesigner)
    : FComponent(AComponent), FDesigner(std::move(ADesigner)) {
    // Tests the member, since the parameter has already been moved from.
    if (!FDesigner) {
        const String who = !AComponent ? String("nil")
                           : AComponent->Name().empty() ? AComponent->ClassName()
                                                        : AComponent->Name() + " (" + AComponent->ClassName() + ")";
        throw EInvalidOperation("The component editor of " + who + " was given no form designer");
    }
}

TComponentEditor::~TComponentEditor() = default;

IMPLEMENT_METACLASS(TComponentEditor, TObject)

void TComponentEditor::Edit() {
    // The first verb is the default action; with the base count of 0 nothing runs.
    if (GetVerbCount() > 0) ExecuteVerb(0);
}

void TComponentEditor::ExecuteVerb(Integer) {}

String TComponentEditor::GetVerb(Integer) { return {}; }

Integer TComponentEditor::GetVerbCount() { return 0; }

void TComponentEditor::Copy() {}

IMPLEMENT_METACLASS(TDefaultEditor, TComponentEditor)

namespace {

// OnCreate is best, then OnChange, then OnClick; any other event only when nothing else is.
int EventRank(const String& name) {
    if (SameText(name, "OnCreate")) return 3;
    if (SameText(name, "OnChange")) return 2;
    if (SameText(name, "OnClick")) return 1;
    return 0;
}

} // namespace

void TDefaultEditor::EditProperty(std::unique_ptr<TPropertyEditor>& Editor, std::unique_ptr<TPropertyEditor>& Best,
                                  Boolean& Continue) {
    // Only a strictly higher rank replaces the choice, so the first of equals stays. Taking an
    // editor moves it out and leaves Editor null.
    if (!Best || EventRank(Editor->GetName()) > EventRank(Best->GetName())) Best = std::move(Editor);
    // Nothing outranks 3, so the search can stop.
    if (EventRank(Best->GetName()) == 3) Continue = false;
}

void TDefaultEditor::Edit() {
    std::vector<std::unique_ptr<TPropertyEditor>> events;
    GetComponentProperties({Component()}, GetDesigner(), [&events](std::unique_ptr<TPropertyEditor> e) {
        if (e->GetPropType()->Kind == tkMethod) events.push_back(std::move(e));
    });
    std::unique_ptr<TPropertyEditor> best;
    Boolean proceed = true;
    for (auto& e : events) {
        EditProperty(e, best, proceed);
        if (!proceed) break;
    }
    // A component without events leaves best null, and nothing happens.
    if (best) best->Edit();
}

std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* Component, const TFormDesignerRef& Designer) {
    TClass editorClass = nullptr;
    if (const TDesignRegistry* registry = TDesignRegistry::Current())
        editorClass = registry->ComponentEditorClassFor(Component->ClassType());
    if (!editorClass) editorClass = &TDefaultEditor::Class();
    std::unique_ptr<TObject> obj = editorClass->Create<TComponent*, TFormDesignerRef>(Component, Designer);
    auto* editor = dynamic_cast<TComponentEditor*>(obj.get());
    if (!editor) throw EInvalidCast(editorClass->ClassName() + " is not a component editor class");
    // Ownership passes on only after the cast succeeds; when it fails, obj still frees the object
    // as the exception leaves.
    obj.release();
    return std::unique_ptr<TComponentEditor>(editor);
}
