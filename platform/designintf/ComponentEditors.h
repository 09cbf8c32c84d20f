// ComponentEditors: what the IDE does for a component beyond its properties.
//
// A component editor adds verbs to the component's context menu and decides what a
// double-click does. The IDE creates one for the selected component through the class
// reference registered for its class (the most derived registration wins), with the form's
// designer, and frees it when done; editors keep no state between calls. An editor always has
// its designer: constructing one without a designer is an EInvalidOperation, so a verb that
// changed the form can always tell the designer (Modified).
//
// TDefaultEditor's double-click binds the component's default event, OnCreate, else OnChange,
// else OnClick, else its first event, to a handler named after the component and the event
// (Button1Click; FormCreate for the form itself), as the IDE does, and shows it.
#pragma once

#include "designintf/DsgnIntf.h"

class TComponentEditor : public TObject {
public:
    using TConstructorArgs = TArgs<TComponent*, TFormDesignerRef>;

    TComponentEditor(TComponent* AComponent, TFormDesignerRef ADesigner);
    ~TComponentEditor() override;

    DECLARE_METACLASS(TComponentEditor);

    // The virtual operations, in the class library's slot order (the constructor is the first).
    // When the user double-clicks the component; the default runs verb 0 when there is one.
    virtual void Edit();
    // When the user chooses a verb of the context menu, with its index, 0 .. GetVerbCount-1;
    // the default does nothing.
    virtual void ExecuteVerb(Integer Index);
    // For the caption of each verb, 0 .. GetVerbCount-1, as the menu shows it ("&" marks its
    // accelerator); the default is empty.
    virtual String GetVerb(Integer Index);
    // When the IDE builds the component's context menu: how many verbs the editor adds to it;
    // the default adds none.
    virtual Integer GetVerbCount();
    // After the IDE has copied the component to the clipboard, so the editor can add formats of
    // its own (the headless host has no clipboard and never calls it); the default adds none.
    virtual void Copy();

    TComponent* Component() const { return FComponent; }
    // A counted reference to the form's designer; the caller's copy releases it.
    TFormDesignerRef GetDesigner() const { return FDesigner; }

private:
    TComponent* FComponent;
    TFormDesignerRef FDesigner;
};

class TDefaultEditor : public TComponentEditor {
public:
    using TComponentEditor::TComponentEditor;
    DECLARE_METACLASS(TDefaultEditor);

    void Edit() override;
    // By Edit, with each event's editor in the component's published order: keeps the best so
    // far in Best and clears Continue to stop; the default keeps the highest ranked (OnCreate,
    // OnChange, OnClick, then any other; the earlier among equals) and stops at OnCreate.
    virtual void EditProperty(std::unique_ptr<TPropertyEditor>& Editor, std::unique_ptr<TPropertyEditor>& Best,
                              Boolean& Continue);
};

// The component editor the IDE uses for the component: the registered one, else TDefaultEditor.
std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* Component, const TFormDesignerRef& Designer);
