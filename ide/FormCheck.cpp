#include "FormCheck.h"

#include "CommandSyntax.h"
#include "DataFields.h"
#include "FormDesigner.h"
#include "FormTree.h"
#include "Json.h"
#include "PropertyGrid.h"
#include "db/DBTables.h"
#include "packages/PackageInfo.h"
#include "packages/Resources.h"
#include "rtl/ObjectText.h"
#include "rtl/TypInfo.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace QunlyxIde {

namespace {

// What the reader says, without where in the scratch stream it was: the form's line says that.
String Reason(const Exception& e) {
    String message = e.Message();
    const size_t open = message.rfind(" (");
    // Only a parenthesis that closes the message and mentions an offset is cut: "Invalid value (at
    // offset 12)" becomes "Invalid value", and any other ending stays. An empty message has no "
    // (", so back() is not reached.
    if (open != String::npos && message.back() == ')' && message.find("at offset ", open) != String::npos)
        message.erase(open);
    return message;
}

// The line a parser's message starts with ("Line 3, column 7: ..."), or 0.
int LineOfMessage(const String& message) {
    if (message.rfind("Line ", 0) != 0) return 0;
    return std::atoi(message.c_str() + 5);
}

} // namespace

class TFormChecker {
public:
    TFormChecker(THost& Host, String FileName, TFormCheckCache* Cache)
        : FHost(Host), FFileName(std::move(FileName)), FCache(Cache) {
        for (TClass c : Host.PaletteClasses()) FClasses.push_back(c);
    }

    std::vector<TFormProblem> Check(const TStoredObject& root) {
        CollectNames(root);
        if (FCache) {
            FCache->FTried = FCache->FKept = 0;
            // A reference is checked against the form's names: other names, other answers.
            String names;
            for (const auto& [name, line] : FNames) names += name + ",";
            if (names != FCache->FNames) FCache->FLast.clear();
            FCache->FNames = std::move(names);
        }
        TClass known = FindClass(root.ClassName);
        if (known && !known->InheritsFrom(&TForm::Class())) {
            Problem(root.Line, "the root is a " + known->ClassName() +
                                   ", which is not a form: the root of a form file must be a TForm descendant");
            known = nullptr;
        }
        if (!IsValidIdent(root.ClassName)) Problem(root.Line, QuotedStr(root.ClassName) + " is not a valid class name");
        // A root of no known class is the developer's own form class, a TForm as far as its
        // properties go.
        CheckObject(root, known ? known : &TForm::Class());
        for (const TStoredObject& child : root.Children) CheckTree(child);
        std::stable_sort(FProblems.begin(), FProblems.end(),
                         [](const TFormProblem& a, const TFormProblem& b) { return a.Line < b.Line; });
        if (FCache) {
            FCache->FLast = std::move(FCache->FNext);
            FCache->FNext.clear();
        }
        return std::move(FProblems);
    }

private:
    void Problem(int line, const String& message) { FProblems.push_back({FFileName, line, message}); }

    // Looks in the palette classes, then the registered ones, then the host's packages, and
    // returns nullptr when none knows the name. Exceptions other than EClassNotFound pass through
    // to the caller.
    TClass FindClass(const String& name) const {
        for (TClass c : FClasses)
            if (SameText(c->ClassName(), name)) return c;
        if (TClass c = GetClass(name)) return c;
        try {
            return FHost.FindPackageClass(name);
        } catch (const EClassNotFound&) {
            return nullptr;
        }
    }

    void CollectNames(const TStoredObject& object) {
        if (!object.Name.empty()) {
            if (!IsValidIdent(object.Name)) Problem(object.Line, QuotedStr(object.Name) + " is not a valid component name");
            const String key = UpperCase(object.Name);
            if (FNames.count(key))
                Problem(object.Line, "A component named " + object.Name + " already exists (line " +
                                         IntToStr(FNames[key]) + ")");
            else FNames[key] = object.Line;
        }
        for (const TStoredObject& child : object.Children) CollectNames(child);
    }

    void CheckTree(const TStoredObject& object) {
        if (TClass c = FindClass(object.ClassName)) {
            if (!c->InheritsFrom(&TComponent::Class()))
                Problem(object.Line, "Class " + c->ClassName() + " is not a component class");
            else if (c->InheritsFrom(&TCustomForm::Class()))
                Problem(object.Line, "A form (" + c->ClassName() + ") cannot be placed on a form");
            else CheckObject(object, c);
        } else {
            Problem(object.Line, "Class " + object.ClassName + " is not found in the loaded packages" + Provider(object.ClassName));
        }
        // Children are visited whatever was said of their parent, so an unknown container does not
        // hide problems inside it.
        for (const TStoredObject& child : object.Children) CheckTree(child);
    }

    // The property the dotted path names on the instance, or nullptr when the path does not lead
    // to one (the trial read says why).
    static const TPropInfo* PropertyAt(TObject* instance, const String& path) {
        TObject* target = instance;
        size_t start = 0;
        // Each pass steps into one object-valued property. For "Font.Name" the dot is at 4, so
        // Font is entered, start becomes 5, and Name is left for the lookup after the loop.
        for (size_t dot = path.find('.'); dot != String::npos; dot = path.find('.', start)) {
            const TPropInfo* prop = GetPropInfo(target, path.substr(start, dot - start));
            if (!prop || prop->PropType()->Kind != tkClass) return nullptr;
            target = GetObjectProp(target, prop);
            // The path is followed through live objects, so a sub-object that is nil on the
            // instance ends it even when the property exists.
            if (!target) return nullptr;
            start = dot + 1;
        }
        return GetPropInfo(target, path.substr(start));
    }

    // The object's problems, from the cache when the same object of the same class was tried
        // against the same names before.
    void CheckObject(const TStoredObject& object, TClass cls) {
        TFormCheckCache::TFound found;
        if (!FCache) {
            found = TryObject(object, cls);
        } else {
            const std::vector<Byte> bytes = WriteFormObject(object);
            const String key = cls->ClassName() + '\0' + String(bytes.begin(), bytes.end());
            if (const auto last = FCache->FLast.find(key); last != FCache->FLast.end()) {
                found = last->second;
                ++FCache->FKept;
            } else if (const auto next = FCache->FNext.find(key); next != FCache->FNext.end()) {
                found = next->second;
                ++FCache->FKept;
            } else {
                found = TryObject(object, cls);
                ++FCache->FTried;
            }
            FCache->FNext[key] = found;
        }
        for (const auto& [index, reason] : found)
            Problem(index < object.Properties.size() ? object.Properties[index].Line : object.Line, reason);
    }

    TFormCheckCache::TFound TryObject(const TStoredObject& object, TClass cls) {
        TFormCheckCache::TFound found;
        const auto problem = [&](const TStoredProperty& prop, const String& reason) {
            found.emplace_back(static_cast<size_t>(&prop - object.Properties.data()), reason);
        };
        const String who = object.Name.empty() ? object.ClassName : object.Name;
        // A scratch component on a scratch form, so that a control has the parent its
        // properties may ask for.
        const TOwned<TComponent> form(CreateComponent(&TForm::Class(), nullptr));
        form->SetDesigning(true);
        TComponent* instance = cls->InheritsFrom(&TForm::Class()) ? nullptr : CreateComponent(cls, form.get());
        if (!instance) instance = form.get();
        else {
            instance->SetDesigning(true);
            // A control that only a particular parent takes (a tab sheet) stays without one.
            if (auto* control = dynamic_cast<TControl*>(instance)) {
                try {
                    control->SetParent(static_cast<TWinControl*>(form.get()));
                } catch (const Exception&) {
                }
            }
        }
        std::vector<const TStoredProperty*> typed;
        for (const TStoredProperty& prop : object.Properties) {
            const TPropInfo* info = PropertyAt(instance, prop.Name);
            if (info && info->PropType()->Kind == tkClass && (prop.Type == vaIdent || prop.Type == vaNil)) {
                if (prop.Type == vaIdent && prop.Ident.find('.') == String::npos && !FNames.count(UpperCase(prop.Ident)))
                    problem(prop, who + "." + prop.Name + " refers to " + prop.Ident + ", which the form does not hold");
                continue;
            }
            TStoredObject trial;
            trial.ClassName = instance->ClassName();
            trial.Properties.push_back(prop);
            TMemoryStream in(WriteFormObject(trial));
            TReader reader(in);
            // Events take any handler name: the form's code is not there to bind to.
            reader.OnFindMethod = [](const String&, const TTypeInfo*, TMethod& Method) {
                Method = TMethod{};
                return true;
            };
            try {
                reader.ReadRootComponent(instance);
                if (prop.Name.find('.') == String::npos && info && info->PropType()->Kind != tkClass &&
                    info->PropType()->Kind != tkMethod)
                    typed.push_back(&prop);
            } catch (const Exception& e) {
                problem(prop, who + ": " + Reason(e));
            }
        }
        // What was read is typed again through the row's editor, as the Object Inspector would
        // take it: an editor that refuses its own text refuses the stored value.
        const TFormDesignerRef designer = std::make_shared<TFormDesigner>(form.get());
        const TPropertyGrid inspector({instance}, designer);
        const std::vector<TPropertyRow> rows = inspector.Rows();
        // A dataset's Active is not typed again: whether a dataset opens depends on where the
        // form is checked, not on the file, and the check opens none.
        const bool dataSet = dynamic_cast<const TDataSet*>(instance) != nullptr;
        for (const TStoredProperty* prop : typed) {
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const TPropertyRow& r) { return SameText(r.Name, prop->Name); });
            if (row == rows.end() || (row->Attributes & (1u << paReadOnly))) continue;
            if (dataSet && SameText(row->Name, "Active")) continue;
            try {
                inspector.SetValue(row->Name, row->Value);
            } catch (const Exception& e) {
                problem(*prop, who + "." + row->Name + ": the property's editor (" + row->Editor + ") refuses " +
                                   QuotedStr(row->Value) + ": " + e.Message());
            }
        }
        return found;
    }

    // ", which package X in the package folder provides", when a package file there declares it.
    String Provider(const String& className) {
        std::error_code error;
        std::vector<std::filesystem::path> files;
        // Passing the error code makes a missing folder an empty listing instead of an exception,
        // and the message then simply goes without a hint.
        for (const auto& entry : std::filesystem::directory_iterator(FHost.Packages().PackageDir(), error))
            if (entry.path().extension() == ".so" && entry.path().filename().string().rfind("lib", 0) == 0)
                files.push_back(entry.path());
        // Directory order is unspecified. Sorting makes the same package win on each run when
        // several declare the class.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            TPackageFileInfo info;
            try {
                info = ReadPackageFile(file.string());
            } catch (const Exception&) {
                continue;  // not a package
            }
            // The class's accessor is an exported symbol, named in the file's dynamic string table.
            std::optional<std::vector<Byte>> names;
            try {
                names = ReadElfSection(file.string(), ".dynstr");
            } catch (const Exception&) {
                continue;
            }
            if (!names) continue;
            const String content(names->begin(), names->end());
            for (const TPackageUnitInfo& unit : info.Info.Contains) {
                const String symbol = UnitClassName(unit.Name, className);
                // Strings in the table are separated by zero bytes. Asking for one on both sides
                // matches the whole symbol, not a longer one that merely contains it.
                if (content.find(String(1, '\0') + symbol + String(1, '\0')) == String::npos) continue;
                // The stem of "libfoo.so" is "libfoo", and dropping three characters leaves "foo".
                // The filter above admitted only names that start with "lib".
                String name = file.stem().string().substr(3);
                return "; package " + name + " (" + file.filename().string() + " in " + FHost.Packages().PackageDir() +
                       ") declares it in unit " + unit.Name + ": load it, or a design package that requires it";
            }
        }
        return {};
    }

    THost& FHost;
    String FFileName;
    TFormCheckCache* FCache;
    std::vector<TClass> FClasses;
    // Upper-case component name to the line of its first holder.
    std::map<String, int> FNames;
    std::vector<TFormProblem> FProblems;
};

namespace {

// The line of the component's stored property, or the component's own line, or 0.
int LineOf(const TStoredObject& object, const String& component, const String& property) {
    if (SameText(object.Name, component)) {
        for (const TStoredProperty& p : object.Properties)
            if (SameText(p.Name, property)) return p.Line;
        return object.Line;
    }
    for (const TStoredObject& child : object.Children)
        if (const int line = LineOf(child, component, property)) return line;
    return 0;
}

// Whether some component stores a data field, which only a built form can tell right or wrong.
bool StoresDataField(const TStoredObject& object) {
    for (const TStoredProperty& p : object.Properties)
        if (p.Name.size() >= 9 && SameText(p.Name.substr(0, 9), "DataField")) return true;
    return std::any_of(object.Children.begin(), object.Children.end(), StoresDataField);
}

// The data fields that the datasets behind their data sources lack (DataFields), which needs the
// form's references resolved: the document is the form as the designer builds it (designing, no
// handler bound), its datasets kept closed. Only the datasets' columns are read, from the driver;
// no statement runs. A form that does not build has had its problems
// told by the checker.
void CheckDataFields(const TFormDocument& document, const TStoredObject& root, std::vector<TFormProblem>& problems) {
    const String& file = document.FileName();
    for (TComponent* c : document.Components())
        for (const TMissingDataField& m : MissingDataFields(c, document.Designer(), TFieldSource::ColumnsOnly))
            problems.push_back({file, LineOf(root, c->Name(), m.Property), c->Name() + "." + m.Property + ": " + m.Message()});
    std::stable_sort(problems.begin(), problems.end(), [](const TFormProblem& a, const TFormProblem& b) { return a.Line < b.Line; });
}

// The problems of the stored form, its datasets kept closed; Root gets its tree, and Built the
// form built from it where a data field is stored and it builds.
std::vector<TFormProblem> CheckStored(THost& Host, const String& FileName, const std::vector<Byte>& Content,
                                      TFormCheckCache* Cache, std::unique_ptr<TFormDocument>& Built,
                                      TStoredObject& Root) {
    // A stored value is tried on a scratch component, Active = True too: no statement runs.
    const TKeepDataSetsClosed closed;
    TMemoryStream input(Content);
    std::vector<Byte> text = Content;
    TMemoryStream binary;
    try {
        if (IsBinaryForm(input)) {
            binary.Write(Content.data(), static_cast<Int64>(Content.size()));
            TMemoryStream out;
            ObjectBinaryToText(input, out);
            text = out.Bytes();
        } else {
            ObjectTextToBinary(input, binary);
        }
    } catch (const Exception& e) {
        String message = e.Message();
        const int line = LineOfMessage(message);
        if (line) message = message.substr(message.find(':') + 1 < message.size() ? message.find(':') + 2 : 0);
        return {{FileName, line, message}};
    }
    binary.SetPosition(0);
    try {
        Root = ReadFormTree(binary, FormTextLines(String(text.begin(), text.end())));
    } catch (const Exception& e) {
        return {{FileName, 0, Reason(e)}};
    }
    // The form's datasets find their database files beside the form, as when it is designed.
    SetDatabaseFolder(std::filesystem::absolute(FileName).parent_path().string());
    std::vector<TFormProblem> problems = TFormChecker(Host, FileName, Cache).Check(Root);
    if (!StoresDataField(Root)) return problems;
    try {
        Built = TFormDocument::Read(FileName, String(text.begin(), text.end()), Host.PaletteClasses());
    } catch (const Exception&) {
        // The checker has told what keeps it from building.
    }
    return problems;
}

} // namespace

std::vector<TFormProblem> CheckForm(THost& Host, const String& FileName, const std::vector<Byte>& Content,
                                    TFormCheckCache* Cache) {
    std::unique_ptr<TFormDocument> built;
    TStoredObject root;
    std::vector<TFormProblem> problems = CheckStored(Host, FileName, Content, Cache, built, root);
    if (built) CheckDataFields(*built, root, problems);
    return problems;
}

int CheckCommand(THost& Host, const std::vector<String>& Args, std::ostream& Out, bool Json, bool Terminal) {
    const std::vector<String> files =
        ParseArguments(*FindSyntax(CommandLineSyntax(), "check"), "qunlyx-ide ", Args).Positional;
    std::vector<TFormProblem> problems;
    for (const String& file : files) {
        TMemoryStream content;
        try {
            content.LoadFromFile(file);
        } catch (const Exception& e) {
            problems.push_back({file, 0, e.Message()});
            continue;
        }
        for (TFormProblem& p : CheckForm(Host, file, content.Bytes())) problems.push_back(std::move(p));
    }
    if (Json) {
        TJson list = TJson::array();
        for (const TFormProblem& p : problems) list.push_back({{"file", p.File}, {"line", p.Line}, {"message", p.Message}});
        Out << JsonText(list) << '\n';
    } else {
        for (const TFormProblem& p : problems)
            Out << p.File << (p.Line ? ", line " + IntToStr(p.Line) : String()) << ": " << p.Message << '\n';
        // A person at a terminal sees that it ran; a hook or a pipe gets silence.
        if (Terminal && problems.empty())
            Out << files.size() << (files.size() == 1 ? " form" : " forms") << " checked, no problems\n";
    }
    return problems.empty() ? 0 : 1;
}

} // namespace QunlyxIde
