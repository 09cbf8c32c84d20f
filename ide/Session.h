// Session: one IDE at work on one form, command by command.
//
// The packages stay loaded between commands and the design settings live for the session, as
// they do in the IDE. The form commands act on the open form document; after each command that
// changed a component, or told the designer the form was modified, the form is saved to its
// file. Components are named in commands by their names on the form; `select` makes a selection
// that inspect, set, values and edit use when they name no component. Each command is one entry
// of the shell's table (CommandSyntax), whose handler the session runs; the session prints the
// answer as text, or with json as one JSON value on one line; a command that fails raises, shows
// nothing else and changes nothing of the form's file. A change to a form whose file or folder the user may not
// write is refused before it is made; what a changing command prints is shown only once the
// form is saved, and a save that fails all the same takes the change back, so that the form in
// memory stays the one on disk. A session that defers saving (the designer window's) keeps the
// changes in memory instead, until Save: it refuses no change for a file it could not write, and
// takes a change its writer refuses back to before the command. A call the command does not
// take (CommandSyntax: an unknown command or option, arguments missing or left over, no
// components named and none selected) is an EUsageError that ends with the command's usage line.
//
// A command line is split at blanks; an argument with blanks goes in double quotes, and inside
// them \" is a quote and \\ a backslash.
#pragma once

#include "CommandSyntax.h"
#include "DesignSelection.h"
#include "Host.h"
#include "UndoHistory.h"

namespace QunlyxIde {

// Where a session's commands come from, which decides how a usage error names them: typed in
// the shell ("usage: set [NAME...] PROP TEXT"), or one single command on a form file from the
// command line ("usage: qunlyx-ide set FILE NAME... PROP TEXT"), where nothing is ever selected.
enum class TCommandSource { Shell, CommandLine };

class TSession {
public:
    TSession(THost& Host, std::ostream& Out, bool Json, TCommandSource Source = TCommandSource::Shell);

    // Runs one command (its name, then its arguments); one that changed the form can be undone.
    void Execute(const std::vector<String>& Args);
    // Takes the form back to before the last change (forward again after an undo), keeping the
    // selected components that are still there, and saves it; false when there is none.
    bool Undo();
    bool Redo();
    TUndoHistory& History() { return FHistory; }
    // A change made to the form besides the commands (the designer window's own edits), from
    // Before to After, as a step to undo named Name ("move 3 components"), or when none is given
    // as the change tells (FormChange: "set Price.Left"); the window saves the form itself.
    void RecordEdit(const String& Before, const String& After, const String& Name = {});
    // Opens the file as the session's form, or starts a new form to be saved as it when there
    // is no such file yet; prints nothing.
    void OpenOrCreate(const String& FileName);
    // Opens the file as the session's form; prints nothing.
    void Open(const String& FileName);
    // Starts a new form and saves it as the file, replacing one of that name; prints nothing.
    void Create(const String& FileName);
    // Deferred, the form's changes stay in memory until Save, as a designer window keeps them;
    // otherwise (the shell, a single command) every change is saved at once.
    void SetDeferredSave(bool Deferred) { FDeferredSave = Deferred; }
    // Writes the form to its file (or as FileName, its name from then on).
    void Save(const String& FileName = {});
    // Whether the form has changes that its file does not hold yet.
    bool Unsaved() const;
    // The same, for a caller that has just written the form's text anyway.
    bool Unsaved(const String& PresentText) const { return PresentText != FFileText; }
    // The form as Text has it, in memory, for an edit that rewrites the form's text (a paste, a
    // new order of its objects); the selected components still there stay selected. Text the
    // reader refuses raises, and the form stays as it was. Not saved, and no step to undo: the
    // window that made the edit records it.
    void Replace(const String& Text) { TakeBack(Text); }

    THost& Host() const { return FHost; }
    TFormDocument* Document() const { return FHost.Document(); }
    // The open form; an EInvalidOperation when there is none.
    TFormDocument& Form() const;
    std::vector<String> Selection() const { return FSelection.Names(); }
    // The selection itself, which the designer window shares.
    TDesignSelection& SelectionModel() { return FSelection; }
    // Selects the named components (found in any case), as the form spells them, and returns
    // those names; a name the form does not have raises and leaves the selection as it was.
    std::vector<String> Select(const std::vector<String>& Names);
    // The named components, or with no names the selected ones; an EInvalidOperation when that
    // is none.
    std::vector<TPersistent*> Components(const std::vector<String>& Names) const;
    // Deletes a component and what it holds, and forgets the selected ones that went with it;
    // returns its name as the form spells it.
    String Remove(const String& Name);
    // Loads a design package with those it requires; returns those that came along with it.
    struct TLoaded {
        const TLoadedPackage& Package;
        std::vector<String> CameAlong;
    };
    TLoaded Load(const String& Package);
    // Unloads a design package and those that came along with it and nothing else requires,
    // refused while the form has a component whose code is in one; returns those that came along.
    std::vector<String> Unload(const String& Package);
    // The command the last undo or redo went over.
    const String& LastStep() const { return FLastStep.Command; }
    // The same step by its name ("set Total.Value") and the components it changed, which a window
    // selects once the step is undone (those still on the form).
    const TUndoStep& LastStepDetails() const { return FLastStep; }

    // What completes a word on a command line: the commands, or for a later word the palette
    // classes, packages, component names or property names that fit there.
    std::vector<String> Completions(const std::vector<String>& WordsBefore) const;
    // Whether the next word is a file, which the line editor completes itself.
    static bool CompletesFileName(const std::vector<String>& WordsBefore);
    static const std::vector<String>& CommandNames();
    static const char* Help();

private:
    void Take(std::unique_ptr<TFormDocument> Document);
    TResult Run(const std::vector<String>& Args);
    void Restore(const String& Text);
    void SaveIfChanged(int ModifiedBefore);
    // The form as Text has it (the file's, or before the command when saving is deferred), in
    // memory too, with the selection that is still there.
    void TakeBack(const String& Text);
    // The open form's text as it is now, written afresh only when the session has not seen the
    // form since it changed.
    const String& PresentText();
    void KnowPresent(String Text) {
        FPresent = std::move(Text);
        FPresentOf = Document();
    }
    void Record(const String& Before, const String& After, const String& Verb, const String& Command,
                const String& Name = {});

    THost& FHost;
    std::ostream& FOut;
    bool FJson;
    TCommandSource FSource;
    TDesignSelection FSelection;
    TUndoHistory FHistory;
    TUndoStep FLastStep;  // what the last undo or redo went over
    // The text of the form FPresentOf as it stood after the last command, so that the next change
    // has its state before without writing the form again; the session forgets it once a command
    // ran, as any command may have changed the form.
    String FPresent;
    const TFormDocument* FPresentOf = nullptr;
    // What the command under way was given, to name its step.
    std::vector<String> FArguments, FSelected;
    bool FDeferredSave = false;
    String FFileText;  // the form as its file holds it, which an undo in memory leaves as it is
};

std::vector<String> SplitCommandLine(const String& Line);

// Whether the form command may change the form (and so save it), as its entry says.
bool MayChangeForm(const String& Command);

// qunlyx-ide shell [FILE] [--keep-going] [--echo]: commands from standard input, interactively
// on a terminal. A script stops at its first failing line unless --keep-going; with --echo each
// command is shown after the prompt before its output. The exit code is 0 when every command
// succeeded.
int RunShell(THost& Host, const std::vector<String>& Args, bool Json, std::istream& In, std::ostream& Out,
             std::ostream& Err);

} // namespace QunlyxIde
