// ComponentEditors: what the IDE does for a component beyond its properties.
//
// A component editor adds verbs to the component's context menu and decides what a
// double-click does. The IDE creates one for the selected component through the class
// reference registered for its class (the most derived registration wins), with the form's
// designer, and frees it when done; editors keep no state between calls.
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
    virtual void Edit();
    virtual void ExecuteVerb(Integer Index);
    virtual String GetVerb(Integer Index);
    virtual Integer GetVerbCount();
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
    // Offered each event's editor in turn: keeps the best so far in Best. Continue false stops.
    virtual void EditProperty(std::unique_ptr<TPropertyEditor>& Editor, std::unique_ptr<TPropertyEditor>& Best,
                              Boolean& Continue);
};

// The component editor the IDE uses for the component: the registered one, else TDefaultEditor.
std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* Component, const TFormDesignerRef& Designer);
