#include "IdeFixture.h"
#include "Json.h"
#include "Session.h"
#include "rtl/ObjectText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <fcntl.h>
#include <pty.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace QunlyxIde;

namespace {

class Format : public IdeTest {
protected:
    // Both helpers use binary mode, so a carriage return is stored and read back as it is; the
    // CRLF check depends on that.
    static String Bytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void Write(const std::filesystem::path& file, const String& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    // A form with one component of every palette class, saved by the host.
    String EveryPaletteClass(const String& name) {
        // The design packages are loaded first because the loop adds one component for each class
        // they put on the palette. The components go in through session commands, so the file is
        // the product of the ordinary "save".
        const String file = (Folder / name).string();
        THost host(DefaultPackageDir());
        for (const String& package : DefaultDesignPackages()) host.Packages().Load(package);
        std::ostringstream out;
        TSession session(host, out, false);
        session.Execute({"new", file});
        for (TClass c : host.PaletteClasses()) session.Execute({"add", c->ClassName()});
        session.Execute({"save"});
        return file;
    }
};

const char* const Reordered =
    "object Form1: TForm1\n"
    "  Top = 0\n"
    "  Left = 0\n"
    "  Caption = 'Form1'\n"
    "  ClientHeight = 240\n"
    "  ClientWidth = 320\n"
    "end\n";

TEST_F(Format, EveryPaletteClassIsCanonicalAsSavedAndStaysSo) {
    const String file = EveryPaletteClass("all.dfm");
    const String saved = Bytes(file);
    // These two classes come from different design packages, so finding both shows that neither
    // package was left out of the form.
    ASSERT_NE(saved.find("TQUNTempConvertor"), String::npos);
    ASSERT_NE(saved.find("TQUNDBDescStats"), String::npos);
    const TResult check = Ide({"format", "--check", file});
    EXPECT_EQ(check.Code, 0) << check.Out << check.Err;
    EXPECT_EQ(check.Out, "");
    // Formatting a canonical file does not write it, and it reopens to the same bytes.
    const auto stamp = std::filesystem::last_write_time(file);
    EXPECT_EQ(Ide({"format", file}).Code, 0);
    EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
    // A second host reads the file anew, so equal bytes at the end mean that nothing was lost
    // between writing and reading.
    THost host(DefaultPackageDir());
    for (const String& package : DefaultDesignPackages()) host.Packages().Load(package);
    std::ostringstream out;
    TSession session(host, out, false);
    session.Execute({"open", file});
    session.Execute({"save"});
    EXPECT_EQ(Bytes(file), saved);
    // The binary form of it is canonical too, and stays binary.
    const String binary = (Folder / "all.bin").string();
    ASSERT_EQ(Ide({"convert", file, binary}).Code, 0);
    EXPECT_EQ(Ide({"format", "--check", binary}).Code, 0);
}

// The text a form's document writes straight from its components is the text of the binary form
// TWriter stores, converted: for every palette class, every form of the tree, and strings of
// every kind (quotes, characters beyond ASCII, control characters, more than a line). Every kind
// of value the stored form has is compared in the platform's tests (TextWriter.*).
TEST_F(Format, TheTextWrittenFromTheComponentsIsTheConvertedBinaryForm) {
    std::vector<String> files = {EveryPaletteClass("all.dfm")};
    const String source = QUNLYX_SOURCE_DIR;
    for (const char* form : {"/examples/Demo.dfm", "/examples/Readings.dfm", "/design/QUNLYXDesignAbout.dfm",
                             "/runtime/QUNLYXCalcForm.dfm", "/tests/e2e/de/QUNLYXDesignAbout.dfm",
                             "/fuzz/corpus/form_text/demo.dfm"}) {
        const auto copy = Folder / ("tree" + std::to_string(files.size()) + ".dfm");
        std::filesystem::copy_file(source + form, copy);
        files.push_back(copy.string());
    }
    std::filesystem::copy_file(QUNLYX_EXAMPLE_DATABASE, Folder / "Measurements.db");
    THost host(DefaultPackageDir());
    for (const String& package : DefaultDesignPackages()) host.Packages().Load(package);
    const auto same = [](const TFormDocument& form) {
        const std::vector<Byte> converted = ObjectBinaryToText(form.Binary());
        EXPECT_EQ(form.Text(), String(converted.begin(), converted.end()));
    };
    for (const String& file : files) {
        SCOPED_TRACE(file);
        std::ostringstream out;
        TSession session(host, out, false);
        session.Execute({"open", file});
        same(session.Form());
    }
    std::ostringstream out;
    TSession session(host, out, false);
    session.Execute({"open", files[0]});
    const String root = session.Form().Root()->Name();
    String hint;
    for (int i = 0; i < 150; ++i) hint += i % 9 == 0 ? "\xE2\x82\xAC" : i % 7 == 0 ? "''" : i % 13 == 0 ? "\r\n" : "h";
    session.Execute({"set", root, "Caption", "It's \"quoted\"\t\xC3\xA9"});
    session.Execute({"set", root, "Hint", hint});
    TComponent* form = session.Form().Root();
    std::vector<String> currEdits;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (form->Components(i)->ClassName() == "TQUNCurrEdit") currEdits.push_back(form->Components(i)->Name());
    ASSERT_FALSE(currEdits.empty());
    for (const String& name : currEdits) session.Execute({"set", name, "Value", "-1234567.89"});
    ASSERT_NE(session.Form().Text().find("#8364"), String::npos) << session.Form().Text();
    ASSERT_NE(session.Form().Text().find("Value = -123456789\n"), String::npos) << session.Form().Text();
    same(session.Form());
}

TEST_F(Format, TheFormsOfTheTreeAreCanonicalAndFormattingTwiceChangesNothing) {
    const String source = QUNLYX_SOURCE_DIR;
    for (const char* form : {"/examples/Demo.dfm", "/design/QUNLYXDesignAbout.dfm", "/runtime/QUNLYXCalcForm.dfm",
                             "/tests/e2e/de/QUNLYXDesignAbout.dfm"}) {
        SCOPED_TRACE(form);
        const TResult r = Ide({"format", "--check", source + form});
        EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    }
    // A control that takes ShowHint from its parent stores nothing of it, so the second run
    // finds nothing to do.
    const auto file = Folder / "hints.dfm";
    Write(file, "object Form1: TForm1\n  object P: TPanel\n    ShowHint = True\n"
                "    object Line: TQUNHLine\n    end\n  end\nend\n");
    ASSERT_EQ(Ide({"format", file.string()}).Code, 0);
    const String once = Bytes(file);
    EXPECT_EQ(Ide({"format", "--check", file.string()}).Code, 0) << once;
    // Has to hold before the next check: with the header missing, the search for ShowHint would
    // start past the end and find nothing.
    ASSERT_NE(once.find("object Line: TQUNHLine"), String::npos) << once;
    // Searches from the header of Line onward, so that the ShowHint = True of the panel above it
    // does not count.
    EXPECT_EQ(once.find("ShowHint", once.find("object Line: TQUNHLine")), String::npos) << once;
}

TEST_F(Format, ADataAwareFormIsCanonicalWithOrWithoutItsDatabaseAndNeverLosesItsDatasets) {
    const auto form = Folder / "Readings.dfm";
    std::filesystem::copy_file(String(QUNLYX_SOURCE_DIR) + "/examples/Readings.dfm", form);
    const String stored = Bytes(form);
    // Without the database the datasets do not open, and still keep Active = True.
    const TResult alone = Ide({"format", "--check", form.string()});
    EXPECT_EQ(alone.Code, 0) << alone.Out << alone.Err;
    // Run without --check, so that a format that dropped Active or a dataset would reach the file
    // and show in the bytes.
    ASSERT_EQ(Ide({"format", form.string()}).Code, 0);
    EXPECT_EQ(Bytes(form), stored);
    // Beside it, the bound controls store nothing of the records they show.
    std::filesystem::copy_file(QUNLYX_EXAMPLE_DATABASE, Folder / "Measurements.db");
    const TResult check = Ide({"format", "--check", form.string()});
    EXPECT_EQ(check.Code, 0) << check.Out << check.Err;
    // Closing and reopening the dataset saves the form twice, the second time with the database at
    // hand. Equal bytes afterwards mean that no record data was stored with the controls.
    ASSERT_EQ(Ide({"set", form.string(), "Readings", "Active", "False"}).Code, 0);
    ASSERT_EQ(Ide({"set", form.string(), "Readings", "Active", "True"}).Code, 0);
    EXPECT_EQ(Bytes(form), stored);
}

TEST_F(Format, CheckListsWhatIsNotCanonicalAndChangesNothing) {
    const auto file = Folder / "reordered.dfm";
    Write(file, Reordered);
    ::chmod(file.c_str(), 0640);
    const TResult check = Ide({"format", "--check", file.string()});
    EXPECT_EQ(check.Code, 1);
    EXPECT_EQ(check.Out, file.string() + ", line 2: not in the canonical form\n");
    EXPECT_EQ(Bytes(file), Reordered);

    const TResult format = Ide({"format", file.string()});
    EXPECT_EQ(format.Code, 0) << format.Err;
    // The pair must begin where the first Left stands, so Left now comes directly before Top.
    EXPECT_EQ(Bytes(file).find("  Left = 0\n  Top = 0\n"), Bytes(file).find("  Left"));
    // The mode set above, 0640, is read and write for the owner and read for the group. Formatting
    // replaces the content and must not fall back to default permissions.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
    EXPECT_EQ(Ide({"format", "--check", file.string()}).Code, 0);
    // CRLF line ends become LF, the one line end of the text form.
    String crlf;
    // Turns each newline of the text into a carriage return and a newline, and leaves the other
    // characters alone.
    for (char c : String(Reordered)) crlf += c == '\n' ? String("\r\n") : String(1, c);
    Write(file, crlf);
    EXPECT_EQ(Ide({"format", file.string()}).Code, 0);
    EXPECT_EQ(Bytes(file).find('\r'), String::npos);
}

// What the reader reads alike but the canonical form does not have is named as such, since no
// line differs then; format makes the file canonical and says what it changed.
TEST_F(Format, CheckSaysWhyAFileIsNotCanonical) {
    const auto file = Folder / "form.dfm";
    Write(file, Reordered);
    ASSERT_EQ(Ide({"format", file.string()}).Code, 0);
    const String canonical = Bytes(file);
    ASSERT_EQ(std::count(canonical.begin(), canonical.end(), '\n'), 16) << canonical;
    const auto crlf = [](const String& text, int onlyLine = 0) {
        String out;
        int line = 1;
        for (char c : text) {
            if (c == '\n' && (onlyLine == 0 || line == onlyLine)) out += '\r';
            if (c == '\n') ++line;
            out += c;
        }
        return out;
    };
    const String f = file.string();
    const struct {
        String content, check, formatted;
    } cases[] = {
        {crlf(canonical), f + ": line ends are CRLF; the canonical form uses LF\n", "CRLF line ends made LF"},
        {crlf(canonical, 3), f + ", line 3: line ends are mixed, 1 of 16 are CRLF; the canonical form uses LF\n",
         "CRLF line ends made LF"},
        {crlf(Reordered), f + ", line 2: not in the canonical form (also: line ends are CRLF; the canonical form uses LF)\n",
         "from line 2; CRLF line ends made LF"},
        {crlf(Reordered, 5), f + ", line 2: not in the canonical form (also: line ends are mixed, 1 of 7 are CRLF, the "
                                 "first on line 5; the canonical form uses LF)\n",
         "from line 2; CRLF line ends made LF"},
        {"\xEF\xBB\xBF" + canonical,
         f + ", line 1: the file starts with a byte-order mark, which the canonical form leaves out\n",
         "byte-order mark dropped"},
        {Reordered, f + ", line 2: not in the canonical form\n", "from line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.check);
        Write(file, c.content);
        const TResult check = Ide({"format", "--check", f});
        EXPECT_EQ(check.Code, 1);
        EXPECT_EQ(check.Out, c.check);
        EXPECT_EQ(Bytes(file), c.content);
        // The same reason in JSON: the line's text after the file and its line.
        const size_t reason = c.check.find(": ", f.size()) + 2;
        const TResult json = Ide({"--json", "format", "--check", f});
        EXPECT_NE(json.Out.find(", \"reason\": " + JsonQuote(c.check.substr(reason, c.check.size() - reason - 1)) + "}"),
                  String::npos)
            << json.Out;
        const TResult format = Ide({"format", f});
        EXPECT_EQ(format.Code, 0) << format.Err;
        EXPECT_EQ(format.Out, "Formatted " + f + " (" + c.formatted + ")\n");
        EXPECT_EQ(Bytes(file), canonical);
    }
}

// The reader's word on a merge left unresolved reaches the user with the file's name.
TEST_F(Format, AFileWithConflictMarkersIsNamedAsOneAndLeftAlone) {
    const auto file = Folder / "merged.dfm";
    const String text = "object Form1: TForm1\n<<<<<<< ours\n  Left = 1\n=======\n  Left = 2\n>>>>>>> theirs\nend\n";
    Write(file, text);
    for (const std::vector<String>& args : {std::vector<String>{"format", file.string()}, {"format", "--check", file.string()},
                                            {"get", file.string(), "Form1", "Left"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const TResult r = Ide(args);
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Err, "qunlyx-ide: EParserError: " + file.string() +
                             ", line 2: the file holds an unresolved merge conflict (a '<<<<<<<' line); resolve it and "
                             "remove the marker lines\n");
        EXPECT_EQ(Bytes(file), text);
    }
}

// Mutated forms that check refuses and format used to rewrite, settling what check had found:
// the stray byte became #8218, the CR a blank, the second TabOrder was dropped. Format leaves
// each as it is and says what check says.
TEST_F(Format, AFileThatCheckRefusesIsNeitherRewrittenNorCalledCanonical) {
    const auto form = [](const String& header, const String& displayName, const String& keyName, const String& tabOrder) {
        return "object Form1: TForm1\n" + header + "\n    KeyName = '" + keyName + "'\n    DisplayName = '" + displayName +
               "'\n  end\n  object UnitPrice: TQUNCurrEdit\n" + tabOrder + "  end\nend\n";
    };
    const String header = "  object OfficeTime: TQUNTimeStatusLabel";
    const String sydney = "(UTC+10:00) Sydney";
    const struct {
        const char* what;
        String text;
        const char* problem;  // a part of what check says
    } cases[] = {
        {"a byte 0x82 inside a string", form(header, "\x82" + sydney, "Australia/Sydney", "    TabOrder = 0\n"),
         "line 4: OfficeTime.DisplayName: the property's editor (TTZDisplayNameProperty) refuses"},
        {"a CR inside an object header", form("  object OfficeTime:\r TQUNTimeStatusLabel", sydney, "Australia/Sydnee", "    TabOrder = 0\n"),
         "line 3: OfficeTime.KeyName: the property's editor (TTZKeyNameProperty) refuses 'Australia/Sydnee'"},
        {"a doubled TabOrder", form(header, sydney, "Australia/Sydnex", "    TabOrder = 0\n    TabOrder = 0\n"),
         "line 3: OfficeTime.KeyName: the property's editor (TTZKeyNameProperty) refuses 'Australia/Sydnex'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = Folder / "mutated.dfm";
        Write(file, c.text);
        const TResult check = Ide({"check", file.string()});
        ASSERT_EQ(check.Code, 1);
        EXPECT_NE(check.Out.find(file.string() + ", " + c.problem), String::npos) << check.Out;
        for (const std::vector<String>& args : {std::vector<String>{"format", file.string()}, {"format", "--check", file.string()}}) {
            SCOPED_TRACE(args[1]);
            const TResult r = Ide(args);
            EXPECT_EQ(r.Code, 1);
            // Every line check writes, as check writes it.
            std::istringstream lines(check.Out);
            for (String line; std::getline(lines, line);) EXPECT_NE(r.Err.find("qunlyx-ide: " + line + "\n"), String::npos) << r.Err;
            EXPECT_EQ(r.Out, "");
            EXPECT_EQ(Bytes(file), c.text);
        }
        const TResult json = Ide({"--json", "format", file.string()});
        EXPECT_EQ(json.Code, 1);
        EXPECT_NE(json.Out.find("\"error\": "), String::npos) << json.Out;
        EXPECT_EQ(json.Out.find("\"canonical\""), String::npos) << json.Out;
        EXPECT_EQ(Bytes(file), c.text);
    }
}

// A person at a terminal sees that a run that succeeded did its work; a pipe (the other tests)
// gets nothing but the files' lines. Run as a user runs it, on a pseudo-terminal.
TEST_F(Format, OnATerminalARunThatSucceededEndsWithOneLine) {
    const auto canonical = Folder / "a.dfm", reordered = Folder / "b.dfm", broken = Folder / "c.dfm";
    Write(canonical, Reordered);
    ASSERT_EQ(Ide({"format", canonical.string()}).Code, 0);
    const String a = canonical.string(), b = reordered.string(), c = broken.string();
    Write(reordered, Reordered);
    Write(broken, "object Form1: TForm1\n  Left = \nend\n");
    const struct {
        std::vector<String> args;
        String out;
        int code;
    } cases[] = {
        {{"format", "--check", a}, "1 form checked, all in the canonical form\n", 0},
        {{"format", a, b}, "Formatted " + b + " (from line 2)\n1 form already canonical, 1 rewritten\n", 0},
        {{"format", a, b}, "2 forms already canonical, none rewritten\n", 0},
        {{"check", a, b}, "2 forms checked, no problems\n", 0},
        // No word of success after a failure, and none in JSON.
        {{"format", "--check", a, c}, "", 1},
        {{"check", c}, c + ", line 3: expected a value but found 'end'\n", 1},
        {{"--json", "check", a}, "[]\n", 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.args[0] + " " + t.args[1]);
        int master = -1;
        const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::vector<char*> argv = {const_cast<char*>(QUNLYX_IDE)};
            for (const String& arg : t.args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            // Errors stay off the terminal, which is standard output's alone here.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            ::execv(QUNLYX_IDE, argv.data());
            ::_exit(127);
        }
        String out;
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
        ::close(master);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), t.code);
        // The terminal ends its lines in CRLF.
        String lines;
        for (size_t i = 0; i < out.size(); ++i)
            if (!(out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n')) lines += out[i];
        EXPECT_EQ(lines, t.out);
    }
}

TEST_F(Format, AnUnreadableFileIsReportedAndLeftWhileTheOthersAreDone) {
    const auto bad = Folder / "bad.dfm", good = Folder / "good.dfm", missing = Folder / "missing.dfm";
    const String broken = "object Form1: TForm1\n  Left = 0\n  Top = \nend\n";
    Write(bad, broken);
    Write(good, Reordered);
    // The good file comes last, so it is formatted only if the run goes on after both failures.
    // The exit code still reports them.
    const TResult r = Ide({"format", bad.string(), missing.string(), good.string()});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find(bad.string() + ", line 4"), String::npos) << r.Err;
    EXPECT_NE(r.Err.find("Cannot open file " + missing.string()), String::npos) << r.Err;
    EXPECT_EQ(Bytes(bad), broken);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(Ide({"format", "--check", good.string()}).Code, 0);
    EXPECT_EQ(Ide({"format"}).Code, 2);
}

TEST_F(Format, ConvertToTextWritesTheTextFormToStandardOutput) {
    const auto text = Folder / "form.dfm", binary = Folder / "form.bin";
    Write(text, Reordered);
    ASSERT_EQ(Ide({"format", text.string()}).Code, 0);
    ASSERT_EQ(Ide({"convert", text.string(), binary.string()}).Code, 0);
    // A binary form starts with this signature, so the conversion really took place.
    ASSERT_EQ(Bytes(binary).rfind("TPF0", 0), 0u);
    const TResult fromBinary = Ide({"convert", "--to-text", binary.string()});
    EXPECT_EQ(fromBinary.Code, 0) << fromBinary.Err;
    EXPECT_EQ(fromBinary.Out, Bytes(text));
    // A text form passes as it is, so one textconv serves both kinds.
    EXPECT_EQ(Ide({"convert", "--to-text", text.string()}).Out, Bytes(text));
    // The byte 7 announces a name of seven characters, but only the six of TForm1 follow, so the
    // data ends inside the first name.
    Write(binary, "TPF0\x07TForm1");
    const TResult broken = Ide({"convert", "--to-text", binary.string()});
    EXPECT_EQ(broken.Code, 1);
    EXPECT_NE(broken.Err.find(binary.string()), String::npos) << broken.Err;
    EXPECT_EQ(Ide({"convert", "--to-text"}).Code, 2);
}

} // namespace
