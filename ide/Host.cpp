#include "Host.h"

#include "ComponentPalette.h"
#include "db/DBDesignEditors.h"
#include "db/DBPalette.h"
#include "designintf/StandardPalette.h"
#include "designintf/ComponentEditors.h"
#include "Json.h"
#include "rtl/Registry.h"
#include "rtl/Streams.h"
#include "widgetset/headless/HeadlessWidgetSet.h"

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace QunlyxIde {

namespace {

// The owner of what the platform's design package registers.
const char PlatformDesignPackage = 0;

// The design host's own form class: a plain root component that owns what is dropped on it.
class TDesignForm : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TDesignForm);
};
IMPLEMENT_METACLASS(TDesignForm, TComponent)

const char* const SettingNames[] = {"DesignThousandSeparators", "DesignCurrencySymbol", "DesignCalcInFloats"};
// Where qunlyxdsgn stores each of them, in the same order: the values of its section in the
// current user's registry.
const char* const SettingsKey = "\\Software\\Vandrosk";
const char* const SettingsSection = "QUNLYX";
const char* const StoredNames[] = {"ThousSep", "CurrSymbol", "CalcInFloats"};

String Hex(Byte b) {
    std::ostringstream s;
    s << "0x" << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(b);
    return s.str();
}

TJson RowJson(const TPropertyRow& row) {
    TJson json = {{"name", row.Name},
                  {"type", row.Type},
                  {"editor", row.Editor},
                  {"attributes", static_cast<Int64>(row.Attributes)},
                  {"editLimit", static_cast<Int64>(row.EditLimit)},
                  {"value", row.Value}};
    if (row.Values) json["values"] = *row.Values;
    if (!row.SubProperties.empty()) {
        TJson& properties = json["properties"] = TJson::array();
        for (const TPropertyRow& sub : row.SubProperties) properties.push_back(RowJson(sub));
    }
    return json;
}

void PrintTextRows(std::ostream& out, const std::vector<TPropertyRow>& rows, int depth) {
    for (const TPropertyRow& row : rows) {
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
    // The platform's own design package comes with the IDE, before any package is loaded.
    const auto installed = FRegistry.Install(&PlatformDesignPackage);
    DBDesignEditors::Register();
    StandardPalette::Register();
    DBPalette::Register();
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

void THost::PrintPalette(std::ostream& out, bool json, bool pagesOnly) const {
    const TComponentPalette palette(FRegistry, FPackages, TPaletteBitmaps::CheckOnly);
    if (json) {
        TJson pages = TJson::array();
        for (const TComponentPalette::TPage& page : palette.Pages()) {
            TJson& p = pages.emplace_back(TJson{{"page", page.Name}});
            if (pagesOnly) {
                p["count"] = page.Items.size();
                continue;
            }
            TJson& classes = p["classes"] = TJson::array();
            for (const TComponentPalette::TItem& item : page.Items) classes.push_back(item.ComponentClass->ClassName());
            TJson& bitmaps = p["bitmaps"] = TJson::array();
            for (const TComponentPalette::TItem& item : page.Items)
                bitmaps.push_back(item.BitmapName.empty() ? TJson() : TJson(item.BitmapName));
        }
        out << JsonText(pages) << '\n';
        return;
    }
    size_t total = 0;
    for (const TComponentPalette::TPage& page : palette.Pages()) {
        out << page.Name << " (" << page.Items.size() << ")\n";
        if (!pagesOnly)
            for (const TComponentPalette::TItem& item : page.Items)
                out << "  " << item.ComponentClass->ClassName() << (item.BitmapName.empty() ? "  (no bitmap)" : "") << '\n';
        total += page.Items.size();
    }
    out << total << " classes on " << palette.Pages().size() << " pages\n";
}

void THost::PrintEditors(std::ostream& out, bool json) const {
    const auto& props = FRegistry.PropertyEditors();
    const auto& comps = FRegistry.ComponentEditors();
    if (json) {
        TJson property = TJson::array(), component = TJson::array();
        for (const TPropertyEditorRegistration& r : props)
            property.push_back({{"type", r.PropertyType->Name},
                                {"class", r.ComponentClass ? TJson(r.ComponentClass->ClassName()) : TJson()},
                                {"property", r.PropertyName},
                                {"editor", r.EditorClass->ClassName()}});
        for (const TComponentEditorRegistration& r : comps)
            component.push_back({{"class", r.ComponentClass->ClassName()}, {"editor", r.EditorClass->ClassName()}});
        out << JsonText({{"property", property}, {"component", component}}) << '\n';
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

TClass THost::FindPackageClass(const String& Name) const {
    for (const TPaletteRegistration& r : FRegistry.PaletteRegistrations())
        if (SameText(r.ComponentClass->ClassName(), Name)) return r.ComponentClass;
    for (const TLoadedPackage& package : FPackages.Packages())
        for (const TPackageUnitInfo& unit : package.File->Info.Contains) {
            using TClassAccessor = const TMetaClass& (*)();
            const auto accessor = reinterpret_cast<TClassAccessor>(GetProcAddress(package.Module, UnitClassName(unit.Name, Name)));
            if (accessor) return &accessor();
        }
    throw EClassNotFound("Class " + Name + " is not found in the loaded packages");
}

Boolean THost::Setting(const char* Name) const {
    const auto* setting = static_cast<const Boolean*>(FPackages.Symbol("qunlyxdsgn", Name));
    if (!setting) throw EPackageError("Package qunlyxdsgn is not loaded, or has no setting " + String(Name));
    return *setting;
}

void THost::PrintSettings(std::ostream& out, bool json, bool endLine) const {
    TJson settings = TJson::object();
    for (const char* name : SettingNames) {
        if (json) settings[name] = Setting(name);
        else out << std::left << std::setw(26) << name << ' ' << (Setting(name) ? "True" : "False") << '\n';
    }
    if (json) out << JsonText(settings) << (endLine ? "\n" : "");
}

void THost::PrintRow(std::ostream& out, bool json, const TPropertyRow& row) const {
    if (json) {
        out << JsonText(RowJson(row)) << '\n';
        return;
    }
    out << row.Name << " = " << row.Value << '\n';
}

void THost::PrintVerbs(std::ostream& out, bool json, TComponent* Component, const TFormDesignerRef& Designer) const {
    const auto editor = GetComponentEditor(Component, Designer);
    std::vector<String> verbs;
    for (Integer i = 0; i < editor->GetVerbCount(); ++i) verbs.push_back(editor->GetVerb(i));
    if (json) {
        out << JsonText({{"editor", editor->ClassName()}, {"verbs", verbs}}) << '\n';
        return;
    }
    out << editor->ClassName() << '\n';
    for (size_t i = 0; i < verbs.size(); ++i) out << "  " << i << ": " << verbs[i] << '\n';
}

namespace {

// Every row and sub-row by its path (Font.Name), with the value it shows.
void Flatten(const std::vector<TPropertyRow>& rows, const String& prefix, std::vector<std::pair<String, String>>& out) {
    for (const TPropertyRow& row : rows) {
        const String path = prefix.empty() ? row.Name : prefix + "." + row.Name;
        out.emplace_back(path, row.Value);
        Flatten(row.SubProperties, path, out);
    }
}

} // namespace

THost::TSettingsState THost::SettingsState() const {
    TSettingsState state;
    for (const char* name : SettingNames) state.Values.push_back(Setting(name));
    // What the file held, to tell whether a save wrote it; one that cannot be read holds nothing.
    try {
        const std::vector<Byte> bytes = ReadFileBytes(CurrentUserRegistryFile());
        state.File = String(bytes.begin(), bytes.end());
    } catch (const Exception&) {
    }
    try {
        TRegistryIniFile store(SettingsKey);
        std::vector<bool> stored;
        for (const char* name : StoredNames) {
            if (!store.ValueExists(SettingsSection, name)) return state;
            stored.push_back(store.ReadBool(SettingsSection, name, false));
        }
        state.Stored = stored;
    } catch (const Exception&) {
        // A store that cannot be read holds none of them; the action that wrote it said so.
    }
    return state;
}

void THost::PrintActed(std::ostream& out, bool json, bool modified, const TSettingsState& settingsBefore,
                       const std::vector<TPropertyRow>& before, const std::vector<TPropertyRow>& after) const {
    const TSettingsState settingsAfter = SettingsState();
    // What is told is what the store holds now, not whether its bytes moved: a store that
    // another process has already given these values is not rewritten by OK, and they are saved
    // all the same; one that changed may have been changed by someone else.
    const bool changed = settingsAfter.Values != settingsBefore.Values;
    const bool written = settingsAfter.File != settingsBefore.File;
    const bool stored = settingsAfter.Stored == settingsAfter.Values;
    const bool saved = stored && (written || changed);
    if (json) {
        TJson settings = TJson::object(), rows = TJson::array();
        for (const char* name : SettingNames) settings[name] = Setting(name);
        for (const TPropertyRow& row : after) rows.push_back(RowJson(row));
        out << JsonText({{"modified", modified},
                         {"settings", settings},
                         {"settingsSaved", saved},
                         {"rows", rows},
                         {"settingsStored", stored},
                         {"settingsFileWritten", written}})
            << '\n';
        return;
    }
    out << (modified ? "The designer was told the form was modified.\n" : "The form was not modified.\n");
    PrintSettings(out, false);
    // The dialog's boxes change the settings as they are clicked; only OK writes them, so after
    // Cancel they are in force for this session but gone in the next.
    const String file = CurrentUserRegistryFile();
    if (changed && stored)
        out << (written ? "The design settings changed and were saved to " + file + ".\n"
                        : "The design settings changed; " + file +
                              " already holds these values, so the next session starts with them.\n");
    else if (changed)
        out << (written ? "The design settings changed in memory only: " + file +
                              " now holds other values, so the next session starts with those.\n"
                        : "The design settings changed in memory only: " + file +
                              " was not written, so the next session starts with the stored ones.\n");
    else if (written && stored)
        out << "The design settings were saved to " + file + ".\n";
    std::vector<std::pair<String, String>> was, is;
    Flatten(before, "", was);
    Flatten(after, "", is);
    bool any = false;
    for (const auto& [path, value] : is) {
        // Clang 14 cannot capture a structured binding, hence the named reference.
        const String& name = path;
        const auto old = std::find_if(was.begin(), was.end(), [&](const auto& w) { return w.first == name; });
        if (old != was.end() && old->second == value) continue;
        out << path << " = " << value;
        if (old != was.end()) out << "   (was " << old->second << ")";
        out << '\n';
        any = true;
    }
    if (!any) out << "No property changed.\n";
}

std::vector<TClass> THost::PaletteClasses() const {
    std::vector<TClass> classes;
    for (const TPaletteRegistration& r : FRegistry.PaletteRegistrations()) classes.push_back(r.ComponentClass);
    return classes;
}

void WithDialog(const std::optional<String>& Script, const std::function<void()>& Action) {
    THeadlessWidgetSet& widgets = HeadlessWidgetSet();
    if (Script) widgets.SetScript(*Script);
    else widgets.ClearScript("answer it with --dialog SCRIPT");
    try {
        Action();
    } catch (...) {
        widgets.ClearScript();
        throw;
    }
    const std::vector<String> left = widgets.PendingActions();
    widgets.ClearScript();
    if (!left.empty()) throw EInvalidOperation("No dialog took the action " + QuotedStr(left.front()));
}

void ExecuteVerb(TComponent* Component, const TFormDesignerRef& Designer, const String& Index) {
    const Integer index = StrToInt(Index);
    const auto editor = GetComponentEditor(Component, Designer);
    const Integer count = editor->GetVerbCount();
    if (index < 0 || index >= count)
        throw ERangeError("Verb " + IntToStr(index) + " is out of range: " + editor->ClassName() + " has " +
                          (count == 0 ? String("no verbs") : "the verbs 0 .. " + IntToStr(count - 1)));
    editor->ExecuteVerb(index);
}

THost::TActed THost::Act(TAction Action, const String& Argument, const std::vector<TPersistent*>& Components,
                         const TFormDesignerRef& Designer, const std::optional<String>& Dialog,
                         const TDialogRunner& WithDialogs) const {
    const auto& formDesigner = static_cast<const TFormDesigner&>(*Designer);
    const int modifiedBefore = formDesigner.ModifiedCount();
    const TSettingsState settingsBefore = SettingsState();
    const std::vector<TPropertyRow> before = TPropertyGrid(Components, Designer).Rows();
    (WithDialogs ? WithDialogs : WithDialog)(Dialog, [&] {
        auto* first = static_cast<TComponent*>(Components.at(0));
        if (Action == TAction::Verb) ExecuteVerb(first, Designer, Argument);
        else if (Action == TAction::Edit) TPropertyGrid(Components, Designer).Edit(Argument);
        else GetComponentEditor(first, Designer)->Edit();
    });
    return {formDesigner.ModifiedCount() != modifiedBefore, settingsBefore, before,
            TPropertyGrid(Components, Designer).Rows()};
}

void THost::PrintRows(std::ostream& out, bool json, const std::vector<TPropertyRow>& rows, bool endLine) const {
    if (json) {
        TJson list = TJson::array();
        for (const TPropertyRow& row : rows) list.push_back(RowJson(row));
        out << JsonText(list) << (endLine ? "\n" : "");
        return;
    }
    out << std::left << std::setw(24) << "Property" << ' ' << std::setw(14) << "Type" << ' ' << std::setw(24)
        << "Editor" << ' ' << "Attr" << ' ' << std::right << std::setw(5) << "Limit" << "  " << "Value" << '\n';
    PrintTextRows(out, rows, 0);
}

} // namespace QunlyxIde
