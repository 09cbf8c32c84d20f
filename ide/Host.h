// Host: qunlyx-ide, the design host that loads the packages and plays the IDE.
//
// One THost is one IDE session: it owns the registry that packages register into, the loaded
// packages, and a form (a root component) on which components are dropped for inspection.
// Commands print a readable text, or with --json one JSON value; failures are reported as the
// IDE reports them ("EConvertError: 'x' is not a valid currency value") on standard error with a
// non-zero exit; a command line that does not say what to do by its message alone, with exit 2.
#pragma once

#include "FormDesigner.h"
#include "FormDocument.h"
#include "PropertyGrid.h"
#include "PackageManager.h"

#include <functional>
#include <iosfwd>
#include <optional>

namespace QunlyxIde {

// A command line that does not say what to do: an unknown command or option, arguments missing
// or left over. The host's own word on how it was called, so it is reported without a class name.
class EUsageError : public Exception { public: using Exception::Exception; };

class THost {
public:
    explicit THost(String PackageDir);
    ~THost();

    TPackageManager& Packages() { return FPackages; }
    TDesignRegistry& Registry() { return FRegistry; }
    TComponent* Form() { return FForm.get(); }
    const TFormDesignerRef& Designer() const { return FDesigner; }

    // The palette class of that name (ignoring case); an EClassNotFound when there is none.
    TClass FindPaletteClass(const String& Name) const;
    // Drops a new component of the class on the form, named as the IDE names it.
    TComponent* AddComponent(TClass ComponentClass);

    // Each page with its classes in order; with pagesOnly, each page with its number of classes.
    void PrintPalette(std::ostream& out, bool json, bool pagesOnly = false) const;
    void PrintEditors(std::ostream& out, bool json) const;
    // A class that a loaded package declares, found by name as the IDE finds it: among the
    // palette classes, then among the classes of each package's contained units.
    TClass FindPackageClass(const String& Name) const;

    // With json, one JSON value, ended by a line break unless it goes inside another value.
    void PrintSettings(std::ostream& out, bool json, bool endLine = true) const;
    void PrintRows(std::ostream& out, bool json, const std::vector<TPropertyRow>& rows, bool endLine = true) const;
    // One row, after a value was typed into it: "Value = $1.00", or the row's JSON object.
    void PrintRow(std::ostream& out, bool json, const TPropertyRow& row) const;
    // The component editor's class and verbs.
    void PrintVerbs(std::ostream& out, bool json, TComponent* Component, const TFormDesignerRef& Designer) const;
    // The design settings in force and the settings file's text, taken before an action so that
    // what it changed, and whether it stored that, can be told after it.
    struct TSettingsState {
        std::vector<bool> Values;
        std::optional<String> File;
        // The values the store holds for them; none when one of them is not stored.
        std::optional<std::vector<bool>> Stored;
    };
    TSettingsState SettingsState() const;
    // What an action of the IDE (a verb, a dialog, a double click) changed: whether the designer
    // heard of it, the design settings and whether the store holds them now (written by the
    // action, or holding these values already) or they live in memory only, and the rows (JSON:
    // all rows after it; text: the rows whose shown value changed).
    void PrintActed(std::ostream& out, bool json, bool modified, const TSettingsState& settingsBefore,
                    const std::vector<TPropertyRow>& before, const std::vector<TPropertyRow>& after) const;
    // An action of the IDE on the components: a verb of the first one's editor (Argument: its
    // index), a property's dialog (Argument: the property) or a double click on the first one.
    // It runs with the dialog script in force (WithDialog); what it changed is returned for
    // PrintActed. The command line's components and the form's alike go this one way.
    enum class TAction { Verb, Edit, DoubleClick };
    struct TActed {
        bool Modified;
        TSettingsState SettingsBefore;
        std::vector<TPropertyRow> Before, After;
    };
    // The window runs it with its real dialogs in place of WithDialog's headless ones.
    using TDialogRunner = std::function<void(const std::optional<String>& Script, const std::function<void()>& Action)>;
    TActed Act(TAction Action, const String& Argument, const std::vector<TPersistent*>& Components,
               const TFormDesignerRef& Designer, const std::optional<String>& Dialog,
               const TDialogRunner& WithDialogs = {}) const;
    void PrintActed(std::ostream& out, bool json, const TActed& Acted) const {
        PrintActed(out, json, Acted.Modified, Acted.SettingsBefore, Acted.Before, Acted.After);
    }

    // The form document being designed, if any; it goes before the packages do.
    TFormDocument* Document() const { return FDocument.get(); }
    void SetDocument(std::unique_ptr<TFormDocument> Document) { FDocument = std::move(Document); }
    // Hands the document to the caller, leaving none (a window keeps the forms of its hidden tabs).
    std::unique_ptr<TFormDocument> TakeDocument() { return std::move(FDocument); }
    // The classes the palette offers, which a form file may name.
    std::vector<TClass> PaletteClasses() const;

private:
    // A design setting as the loaded package holds it.
    Boolean Setting(const char* Name) const;

    // In this order, so that the form and its components go while the packages that hold their
    // code are still loaded, and the registry outlives the packages that unregister from it.
    TDesignRegistry FRegistry;
    TPackageManager FPackages;
    std::unique_ptr<TComponent> FForm;
    TFormDesignerRef FDesigner;
    std::unique_ptr<TFormDocument> FDocument;
};

// Runs an action of the IDE with the dialog script in force, then checks that the script was
// used up: actions left over mean a dialog that was expected never came. Without a script a
// dialog that opens is an error that points at --dialog.
void WithDialog(const std::optional<String>& Script, const std::function<void()>& Action);

// Runs a verb of the component's editor as the IDE's context menu does, which offers only the
// editor's own verbs: an index outside 0 .. GetVerbCount-1 is an ERangeError that gives the
// range, and nothing runs (an editor's ExecuteVerb need not look at the index).
void ExecuteVerb(TComponent* Component, const TFormDesignerRef& Designer, const String& Index);

// The design packages the host installs unless --packages says otherwise: both of the suite's,
// the non-data-aware one first, as an IDE that has both installed loads them.
const std::vector<String>& DefaultDesignPackages();

// The command line: qunlyx-ide [--json] [--package-dir DIR] [--packages LIST] COMMAND ...
int Main(int argc, char** argv);
int Run(const std::vector<String>& args, std::ostream& out, std::ostream& err);

} // namespace QunlyxIde
