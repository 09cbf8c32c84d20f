// PropertyEditors: the platform's own property editors, one for each type kind.
//
// When no registration matches a property (DesignRegistry.h), the editor of its type kind
// serves (TColor, an integer type, and the date and time types, floats, have editors of their
// own): integers, colours,
// enumerations (Boolean among them) with their value list in declaration order, sets with one
// Boolean sub-property per element, floats, strings, component references with the form's
// components of that class as their value list, other objects with their published properties
// as sub-properties, and events with the form's matching handlers. Typed text that does not
// parse, or is out of the type's range, is an EPropertyError or EConvertError that quotes it,
// and no component changes.
#pragma once

#include "designintf/DsgnIntf.h"

class TOrdinalProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    DECLARE_METACLASS(TOrdinalProperty);

    Boolean AllEqual() override;
    Integer GetEditLimit() override;
};

class TIntegerProperty : public TOrdinalProperty {
public:
    using TOrdinalProperty::TOrdinalProperty;
    DECLARE_METACLASS(TIntegerProperty);

    Boolean AllEqual() override;
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    void SetValue(const String& Value) override;
};

// A TColor (Graphics.h): shown by its name where it has one (clBtnFace), else as its number in
// hexadecimal ($00BBGGRR); typed as a name or a number; its value list is the colour names in
// the class library's order. The class library's colour dialog has no counterpart here, so the
// row has no dialog button.
class TColorProperty : public TIntegerProperty {
public:
    using TIntegerProperty::TIntegerProperty;
    DECLARE_METACLASS(TColorProperty);

    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    void SetValue(const String& Value) override;
};

class TCharProperty : public TOrdinalProperty {
public:
    using TOrdinalProperty::TOrdinalProperty;
    DECLARE_METACLASS(TCharProperty);

    String GetValue() override;
    void SetValue(const String& Value) override;
};

class TEnumProperty : public TOrdinalProperty {
public:
    using TOrdinalProperty::TOrdinalProperty;
    DECLARE_METACLASS(TEnumProperty);

    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    void SetValue(const String& Value) override;
};

class TSetProperty : public TOrdinalProperty {
public:
    using TOrdinalProperty::TOrdinalProperty;
    DECLARE_METACLASS(TSetProperty);

    TPropertyAttributes GetAttributes() override;
    void GetProperties(const TGetPropEditProc& Proc) override;
    String GetValue() override;
};

// One element of a set, shown as a Boolean under the set's row.
class TSetElementProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    DECLARE_METACLASS(TSetElementProperty);

    void SetElement(Integer Element) { FElement = Element; }

    Boolean AllEqual() override;
    TPropertyAttributes GetAttributes() override;
    String GetName() override;
    String GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    void SetValue(const String& Value) override;

private:
    Integer FElement = 0;
};

class TFloatProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    DECLARE_METACLASS(TFloatProperty);

    Boolean AllEqual() override;
    String GetValue() override;
    void SetValue(const String& Value) override;
};

// A TDateTime, TDate or TTime (DateTimeText.h): shown and typed as the user's locale writes
// dates and times; zero (30.12.1899, midnight) shows as an empty text, and an empty text is zero.
class TDateTimeProperty : public TFloatProperty {
public:
    using TFloatProperty::TFloatProperty;
    DECLARE_METACLASS(TDateTimeProperty);

    TPropertyAttributes GetAttributes() override;
    Integer GetEditLimit() override;
    String GetValue() override;
    void SetValue(const String& Value) override;
};

class TDateProperty : public TDateTimeProperty {
public:
    using TDateTimeProperty::TDateTimeProperty;
    DECLARE_METACLASS(TDateProperty);

    String GetValue() override;
    void SetValue(const String& Value) override;
};

class TTimeProperty : public TDateTimeProperty {
public:
    using TDateTimeProperty::TDateTimeProperty;
    DECLARE_METACLASS(TTimeProperty);

    String GetValue() override;
    void SetValue(const String& Value) override;
};

class TStringProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    DECLARE_METACLASS(TStringProperty);

    Boolean AllEqual() override;
    Integer GetEditLimit() override;
    String GetValue() override;
    void SetValue(const String& Value) override;
};

class TInt64Property : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    DECLARE_METACLASS(TInt64Property);

    Boolean AllEqual() override;
    Integer GetEditLimit() override;
    String GetValue() override;
    void SetValue(const String& Value) override;
};

// An object that belongs to the component (a font): its published properties are the rows.
class TClassProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    DECLARE_METACLASS(TClassProperty);

    TPropertyAttributes GetAttributes() override;
    void GetProperties(const TGetPropEditProc& Proc) override;
    String GetValue() override;
};

// A reference to another component of the form, picked by name.
class TComponentProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    DECLARE_METACLASS(TComponentProperty);

    Boolean AllEqual() override;
    TPropertyAttributes GetAttributes() override;
    Integer GetEditLimit() override;
    String GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    void SetValue(const String& Value) override;
};

// An event, bound to one of the form's handlers by name. Its dialog (Edit, a double-click in the
// IDE) binds it to the handler it has, or to a new one named after the component and the event.
class TMethodProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    DECLARE_METACLASS(TMethodProperty);

    Boolean AllEqual() override;
    void Edit() override;
    TPropertyAttributes GetAttributes() override;
    Integer GetEditLimit() override;
    String GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    void SetValue(const String& Value) override;

    // The handler name the IDE makes for this event: Button1Click, FormCreate for the form.
    String GetFormMethodName();
};

// The platform's editor for a property of this type, used when no registration matches.
TPropertyEditorClass DefaultEditorClass(const TTypeInfo* PropertyType);
