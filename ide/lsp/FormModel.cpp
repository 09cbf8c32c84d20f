#include "FormModel.h"

#include "FormDesigner.h"
#include "db/DBTables.h"
#include "rtl/ObjectText.h"
#include "rtl/TypInfo.h"

#include <filesystem>

namespace QunlyxLsp {

TFormModel::TFormModel(THost& Host, const String& FileName, const TText& Text)
    : FHost(Host), FFileName(FileName), FText(Text) {
    FScratchForm.reset(static_cast<TForm*>(CreateComponent(&TForm::Class(), nullptr)));
    FScratchForm->SetDesigning(true);
    FScratchDesigner = std::make_shared<QunlyxIde::TFormDesigner>(FScratchForm.get());
}

TFormModel::~TFormModel() = default;

const TFormDesignerRef& TFormModel::DesignerOf(const TComponent* Component) const {
    if (FDocument && Component && (Component == FDocument->Root() || Component->Owner() == FDocument->Root()))
        return FDocument->Designer();
    return FScratchDesigner;
}

TClass TFormModel::FindClass(const String& Name) const {
    if (Name.empty()) return nullptr;
    for (TClass c : FHost.PaletteClasses())
        if (SameText(c->ClassName(), Name)) return c;
    if (TClass c = GetClass(Name)) return c;
    try {
        return FHost.FindPackageClass(Name);
    } catch (const Exception&) {
        return nullptr;
    }
}

void TFormModel::Build() {
    if (FBuilt) return;
    FBuilt = true;
    try {
        FDocument = QunlyxIde::TFormDocument::Read(FFileName, FText.Content(), FHost.PaletteClasses());
    } catch (const Exception&) {
        FDocument.reset();
    }
}

TComponent* TFormModel::Component(const TOutlineObject& Object) {
    Build();
    if (FDocument) {
        if (FDocument->Root() && SameText(FDocument->Root()->Name(), Object.Name)) return FDocument->Root();
        try {
            return FDocument->Find(Object.Name);
        } catch (const Exception&) {
        }
    }
    return Scratch(Object);
}

TComponent* TFormModel::ValuesSource(const TOutlineObject& Object, const String& Path) {
    return !FBuilt && ValuesOfItsOwn(Object, Path) ? Scratch(Object) : Component(Object);
}

namespace {

// The property Path names on Instance, through the objects its dots pass.
const TPropInfo* PropAt(TObject* instance, const String& path) {
    size_t start = 0;
    for (size_t dot = path.find('.'); dot != String::npos && instance; dot = path.find('.', start)) {
        const TPropInfo* prop = GetPropInfo(instance, path.substr(start, dot - start));
        if (!prop || prop->PropType()->Kind != tkClass) return nullptr;
        instance = GetObjectProp(instance, prop);
        start = dot + 1;
    }
    return instance ? GetPropInfo(instance, path.substr(start)) : nullptr;
}

bool ComponentReference(const TPropInfo* prop) {
    const TTypeInfo* type = prop->PropType();
    return type->Kind == tkClass && type->ClassType && type->ClassType->InheritsFrom(&TComponent::Class());
}

} // namespace

// A reference lists the form's components, an event its methods, a data field the fields of
// the dataset another component holds; a dataset's editors read the database the document's
// folder holds: those need the whole form.
bool TFormModel::ValuesOfItsOwn(const TOutlineObject& Object, const String& Path) {
    TClass cls = FindClass(Object.ClassName);
    if (!cls && Object.Line == 0) cls = &TForm::Class();
    if (!cls || !cls->InheritsFrom(&TComponent::Class()) || cls->InheritsFrom(&TDataSet::Class())) return false;
    TComponent* fresh = Fresh(cls);
    const TPropInfo* prop = PropAt(fresh, Path);
    if (!prop || prop->PropType()->Kind == tkMethod || prop->PropType()->Kind == tkClass) return false;
    for (const TOutlineProperty& set : Object.Properties) {
        const TPropInfo* other = PropAt(fresh, set.Name);
        if (!other || ComponentReference(other)) return false;
    }
    return true;
}

TComponent* TFormModel::Fresh(TClass Class) {
    const String key = UpperCase(Class->ClassName());
    if (const auto found = FFresh.find(key); found != FFresh.end()) return found->second;
    TComponent* component = Class->InheritsFrom(&TForm::Class()) ? FScratchForm.get()
                                                                  : CreateComponent(Class, FScratchForm.get());
    component->SetDesigning(true);
    return FFresh[key] = component;
}

TComponent* TFormModel::Scratch(const TOutlineObject& Object) {
    const String key = UpperCase(Object.Name) + ":" + UpperCase(Object.ClassName) + ":" + std::to_string(Object.Line);
    if (const auto found = FScratch.find(key); found != FScratch.end()) return found->second;
    TClass cls = FindClass(Object.ClassName);
    // A root of no known class is the developer's own form class, a TForm as far as its
    // properties go (as check takes it).
    if (!cls && Object.Line == 0) cls = &TForm::Class();
    if (!cls || !cls->InheritsFrom(&TComponent::Class())) return nullptr;
    const bool form = cls->InheritsFrom(&TCustomForm::Class());
    TComponent* component = form ? FScratchForm.get() : CreateComponent(cls, FScratchForm.get());
    component->SetDesigning(true);
    // Each property of the object's own lines, read on its own: a broken one loses only itself.
    const TKeepDataSetsClosed closed;
    for (const TOutlineProperty& prop : Object.Properties) {
        String text = "object " + String(form ? "Form" : "X") + ": " + component->ClassName() + "\n";
        for (int n = prop.Line; n <= prop.EndLine; ++n) text += FText.Line(n) + "\n";
        text += "end\n";
        try {
            TMemoryStream in(std::vector<Byte>(text.begin(), text.end())), binary;
            ObjectTextToBinary(in, binary);
            binary.SetPosition(0);
            TReader reader(binary);
            reader.OnFindMethod = [](const String&, const TTypeInfo*, TMethod& Method) {
                Method = TMethod{};
                return true;
            };
            const String name = component->Name();
            reader.ReadRootComponent(component);
            component->SetName(name);
        } catch (const Exception&) {
        }
    }
    return FScratch[key] = component;
}

} // namespace QunlyxLsp
