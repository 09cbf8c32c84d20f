#include "Host.h"

#include "Json.h"

#include <iomanip>
#include <iostream>
#include <sstream>

namespace QunlyxIde {

namespace {

// The design host's own form class: a plain root component that owns what is dropped on it.
class TDesignForm : public TComponent {
public:
    using TComponent::TComponent;
    static const TMetaClass& Class() {
        static const auto meta = MetaClass<TDesignForm, TComponent>("TDesignForm");
        return meta;
    }
    TClass ClassType() const override { return &Class(); }
};

const char* const SettingNames[] = {"DesignThousandSeparators", "DesignCurrencySymbol", "DesignCalcInFloats"};

String Hex(Byte b) {
    std::ostringstream s;
    s << "0x" << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(b);
    return s.str();
}

void WriteRow(TJsonWriter& json, const TInspectorRow& row) {
    json.BeginObject()
        .Key("name").Value(row.Name)
        .Key("type").Value(row.Type)
        .Key("editor").Value(row.Editor)
        .Key("attributes").Value(static_cast<Int64>(row.Attributes))
        .Key("editLimit").Value(static_cast<Int64>(row.EditLimit))
        .Key("value").Value(row.Value);
    if (row.Values) {
        json.Key("values").BeginArray();
        for (const String& v : *row.Values) json.Value(v);
        json.EndArray();
    }
    if (!row.SubProperties.empty()) {
        json.Key("properties").BeginArray();
        for (const TInspectorRow& sub : row.SubProperties) WriteRow(json, sub);
        json.EndArray();
    }
    json.EndObject();
}

void PrintTextRows(std::ostream& out, const std::vector<TInspectorRow>& rows, int depth) {
    for (const TInspectorRow& row : rows) {
        const String name = String(static_cast<size_t>(depth) * 2, ' ') + row.Name;
        out << std::left << std::setw(24) << name << ' ' << std::setw(14) << row.Type << ' ' << std::setw(24)
            << row.Editor << ' ' << Hex(row.Attributes) << ' ' << std::right << std::setw(5) << row.EditLimit << "  "
            << row.Value << '\n';
        if (row.Values)
            for (const String& v : *row.Values) out << String(static_cast<size_t>(depth) * 2 + 4, ' ') << "- " << v << '\n';
        PrintTextRows(out, row.SubProperties, depth + 1);
    }
}

} // namespace

THost::THost(String PackageDir)
    : FPackages(FRegistry, std::move(PackageDir)),
      FForm(std::make_unique<TDesignForm>(nullptr)),
      FDesigner(std::make_shared<TFormDesigner>(FForm.get())) {
    FForm->SetName("Form1");
    FForm->SetDesigning(true);
    FRegistry.MakeCurrent();
}

THost::~THost() = default;

TClass THost::FindPaletteClass(const String& Name) const {
    for (const TPaletteRegistration& r : FRegistry.PaletteRegistrations())
        if (SameText(r.ComponentClass->ClassName(), Name)) return r.ComponentClass;
    throw EClassNotFound("Class " + Name + " is not on the component palette");
}

TComponent* THost::AddComponent(TClass ComponentClass) {
    const String name = static_cast<TFormDesigner&>(*FDesigner).UniqueName(ComponentClass);
    TComponent* component = CreateComponent(ComponentClass, FForm.get());
    component->SetName(name);
    component->SetDesigning(true);
    return component;
}

void THost::PrintPalette(std::ostream& out, bool json) const {
    const std::vector<TPalettePage> pages = FRegistry.Palette();
    if (json) {
        TJsonWriter w;
        w.BeginArray();
        for (const TPalettePage& page : pages) {
            w.BeginObject().Key("page").Value(page.Name).Key("classes").BeginArray();
            for (TClass c : page.Classes) w.Value(c->ClassName());
            w.EndArray().EndObject();
        }
        w.EndArray();
        out << w.Text() << '\n';
        return;
    }
    size_t total = 0;
    for (const TPalettePage& page : pages) {
        out << page.Name << " (" << page.Classes.size() << ")\n";
        for (TClass c : page.Classes) out << "  " << c->ClassName() << '\n';
        total += page.Classes.size();
    }
    out << total << " classes on " << pages.size() << " pages\n";
}

void THost::PrintEditors(std::ostream& out, bool json) const {
    const auto& props = FRegistry.PropertyEditors();
    const auto& comps = FRegistry.ComponentEditors();
    if (json) {
        TJsonWriter w;
        w.BeginObject().Key("property").BeginArray();
        for (const TPropertyEditorRegistration& r : props) {
            w.BeginObject().Key("type").Value(r.PropertyType->Name).Key("class");
            if (r.ComponentClass) w.Value(r.ComponentClass->ClassName());
            else w.Null();
            w.Key("property").Value(r.PropertyName).Key("editor").Value(r.EditorClass->ClassName()).EndObject();
        }
        w.EndArray().Key("component").BeginArray();
        for (const TComponentEditorRegistration& r : comps)
            w.BeginObject()
                .Key("class").Value(r.ComponentClass->ClassName())
                .Key("editor").Value(r.EditorClass->ClassName())
                .EndObject();
        w.EndArray().EndObject();
        out << w.Text() << '\n';
        return;
    }
    out << "Property editors (" << props.size() << ")\n";
    for (const TPropertyEditorRegistration& r : props)
        out << "  " << std::left << std::setw(14) << r.PropertyType->Name << ' ' << std::setw(22)
            << (r.ComponentClass ? r.ComponentClass->ClassName() : String("(any class)")) << ' ' << std::setw(14)
            << (r.PropertyName.empty() ? String("(any name)") : r.PropertyName) << ' ' << r.EditorClass->ClassName()
            << '\n';
    out << "Component editors (" << comps.size() << ")\n";
    for (const TComponentEditorRegistration& r : comps)
        out << "  " << std::left << std::setw(22) << r.ComponentClass->ClassName() << ' ' << r.EditorClass->ClassName()
            << '\n';
}

void THost::PrintSettings(std::ostream& out, bool json) const {
    TJsonWriter w;
    w.BeginObject();
    for (const char* name : SettingNames) {
        const auto* setting = static_cast<const Boolean*>(FPackages.Symbol("qunlyxdsgn", name));
        if (!setting) throw EPackageError("Package qunlyxdsgn is not loaded, or has no setting " + String(name));
        if (json) w.Key(name).Value(*setting);
        else out << std::left << std::setw(26) << name << ' ' << (*setting ? "True" : "False") << '\n';
    }
    w.EndObject();
    if (json) out << w.Text() << '\n';
}

void THost::PrintRows(std::ostream& out, bool json, const std::vector<TInspectorRow>& rows) const {
    if (json) {
        TJsonWriter w;
        w.BeginArray();
        for (const TInspectorRow& row : rows) WriteRow(w, row);
        w.EndArray();
        out << w.Text() << '\n';
        return;
    }
    out << std::left << std::setw(24) << "Property" << ' ' << std::setw(14) << "Type" << ' ' << std::setw(24)
        << "Editor" << ' ' << "Attr" << ' ' << std::right << std::setw(5) << "Limit" << "  " << "Value" << '\n';
    PrintTextRows(out, rows, 0);
}

namespace {

const char* const Usage =
    "usage: qunlyx-ide [--json] [--package-dir DIR] COMMAND ...\n"
    "commands:\n"
    "  palette                          the component palette, page by page\n"
    "  editors                          the property and component editor registrations\n"
    "  settings                         the design settings as the loaded package holds them\n"
    "  inspect CLASS... [--set PROP=TEXT]... [--values PROP]...\n"
    "                                   drops one component of each class and shows the\n"
    "                                   Object Inspector's rows for them, selected together\n";

struct TInspectRequest {
    std::vector<String> Classes;
    std::vector<std::pair<String, String>> Sets;
    std::vector<String> Values;
};

TInspectRequest ParseInspect(const std::vector<String>& args) {
    TInspectRequest request;
    for (size_t i = 0; i < args.size(); ++i) {
        const String& a = args[i];
        if (a == "--set" || a == "--values") {
            if (i + 1 >= args.size()) throw EConvertError(a + " needs an argument");
            const String& v = args[++i];
            if (a == "--values") {
                request.Values.push_back(v);
                continue;
            }
            const size_t eq = v.find('=');
            if (eq == String::npos || eq == 0) throw EConvertError("--set takes PROP=TEXT, not " + QuotedStr(v));
            request.Sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a.rfind("--", 0) == 0) {
            throw EConvertError("Unknown option " + a);
        } else {
            request.Classes.push_back(a);
        }
    }
    if (request.Classes.empty()) throw EConvertError("inspect needs at least one class name");
    return request;
}

void Inspect(THost& host, const std::vector<String>& args, std::ostream& out, bool json) {
    const TInspectRequest request = ParseInspect(args);
    std::vector<TPersistent*> selection;
    for (const String& name : request.Classes) selection.push_back(host.AddComponent(host.FindPaletteClass(name)));
    const TObjectInspector inspector(selection, host.Designer());
    for (const auto& [prop, text] : request.Sets) inspector.SetValue(prop, text);
    host.PrintRows(out, json, inspector.Rows(request.Values));
}

} // namespace

int Run(const std::vector<String>& args, std::ostream& out, std::ostream& err) {
    bool json = false;
    String packageDir;
    std::vector<String> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") json = true;
        else if (args[i] == "--package-dir" && i + 1 < args.size()) packageDir = args[++i];
        else rest.push_back(args[i]);
    }
    if (rest.empty() || rest[0] == "help" || rest[0] == "--help") {
        (rest.empty() ? err : out) << Usage;
        return rest.empty() ? 2 : 0;
    }
    try {
        THost host(packageDir.empty() ? DefaultPackageDir() : packageDir);
        host.Packages().Load("qunlyxdsgn");
        const String& command = rest[0];
        const std::vector<String> commandArgs(rest.begin() + 1, rest.end());
        if (command == "palette") host.PrintPalette(out, json);
        else if (command == "editors") host.PrintEditors(out, json);
        else if (command == "settings") host.PrintSettings(out, json);
        else if (command == "inspect") Inspect(host, commandArgs, out, json);
        else {
            err << "qunlyx-ide: unknown command " << QuotedStr(command) << "\n" << Usage;
            return 2;
        }
        return 0;
    } catch (const Exception& e) {
        err << "qunlyx-ide: " << e.ClassName() << ": " << e.Message() << '\n';
        return 1;
    }
}

int Main(int argc, char** argv) {
    std::vector<String> args(argv + 1, argv + argc);
    return Run(args, std::cout, std::cerr);
}

} // namespace QunlyxIde
