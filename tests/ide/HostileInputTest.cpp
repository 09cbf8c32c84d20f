// Lines and command lines a script should never send: each gets an answer that is JSON, and one
// that is refused leaves the form as it was, on disk, in memory and in the undo history.
#include "IdeFixture.h"
#include "Session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using namespace QunlyxIde;
using namespace std::string_literals;
using nlohmann::json;

namespace {

class HostileInput : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        Form = (Folder / "form.dfm").string();
        const TResult made = Shell("add TQUNCurrEdit --name Price\nset Price Hint base\n");
        ASSERT_EQ(made.Code, 0) << made.Out;
    }
    TResult Shell(const String& script, std::vector<String> args = {}) {
        THost host(DefaultPackageDir());
        host.Packages().Load("qunlyxdsgn");
        std::istringstream in(script);
        std::ostringstream out, err;
        args.insert(args.begin(), {Form, "--keep-going"});
        const int code = RunShell(host, args, true, in, out, err);
        return {code, out.str(), err.str()};
    }
    String Saved() const {
        std::ifstream in(Form, std::ios::binary);
        return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Each line of the output read as JSON; a line that is none fails the test.
    static std::vector<json> Answers(const String& out) {
        std::vector<json> answers;
        std::istringstream lines(out);
        for (String line; std::getline(lines, line);) {
            try {
                answers.push_back(json::parse(line));
            } catch (const json::parse_error& e) {
                ADD_FAILURE() << e.what() << " in " << line.substr(0, 200);
                answers.emplace_back();
            }
        }
        return answers;
    }
    static String Member(const json& v, const char* name) {
        const auto m = v.find(name);  // end() when v is no object
        return m != v.end() && m->is_string() ? m->get<String>() : String("(no ") + name + ")";
    }

    String Form;
};

const String Replacement = "\xef\xbf\xbd";

struct THostileLine {
    String line;
    String error;  // what the refusal says; empty: the line is taken
    String answer = {}, value = {};  // for a line taken: the member of its answer, and its text
};

std::vector<THostileLine> HostileLines() {
    return {
        {"set Price Hint \"\xff\xfe\"", "The text for Hint is not UTF-8 text (byte $FF at offset 0)"},
        {"set Price Hint ab\xc3", "The text for Hint is not UTF-8 text (byte $C3 at offset 2)"},
        {"set Price Hint \"\xed\xa0\x80\"", "not UTF-8 text"},
        {"set Price Name \xff", "The text for Name is not UTF-8 text"},
        {"set Price Hint " + String(300, 'x'), "The text for Hint may be at most 255 characters long"},
        {"set Price Hint " + String(1 << 20, 'y'), "may be at most 255 characters long"},
        {String(1 << 20, 'z'), "unknown command 'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...' (help"},
        {"\xff\xfe Price", "unknown command '" + Replacement + Replacement + "'"},
        {"se\0t Price Hint x"s, "unknown command 'se\0t'"s},
        {"sett Price Hint x", "unknown command 'sett'; did you mean 'set'?"},
        {"set Price", "usage: set [NAME...] PROP TEXT"},
        {"select --bogus", "select does not take --bogus"},
        {"set Price Hint \"open", "The quote is not closed"},
        {"set Price Value 12x4", "'12x4' is not a valid currency value"},
        {"add TNoSuchClass", "TNoSuchClass"},
        {"remove Nobody", "The form has no component named 'Nobody'"},
        {"get Price Nope", "The selection has no property Nope"},
        {"save " + (std::filesystem::temp_directory_path() / "no-such-folder" / "x.dfm").string(), "no-such-folder"},
        {"echo \xff ok\x01", "", "echo", Replacement + " ok\x01"},
        {"set Price Hint \"a\0b\""s, "", "value", "a\0b"s},
        {"set Price Hint \"\x1b[31mred\x07\"", "", "value", "\x1b[31mred\x07"},
        {"set Price Hint \"caf\xc3\xa9 \\\" \\\\\"", "", "value", "caf\xc3\xa9 \" \\"},
    };
}

TEST_F(HostileInput, EachLineAnswersInJsonAndARefusedOneChangesNothing) {
    for (const THostileLine& c : HostileLines()) {
        SCOPED_TRACE(c.line.substr(0, 60));
        const String before = Saved();
        // The refused line, then a save of the form in memory and an undo of the last change.
        const TResult r = Shell(c.line + "\nsave\nundo\n");
        EXPECT_EQ(r.Err, "");
        const std::vector<json> answers = Answers(r.Out);
        ASSERT_EQ(answers.size(), 3u) << r.Out.substr(0, 300);
        if (!c.error.empty()) {
            EXPECT_EQ(r.Code, 1);
            EXPECT_NE(Member(answers[0], "error").find(c.error), String::npos) << Member(answers[0], "error").substr(0, 300);
            ASSERT_TRUE(answers[0].contains("line"));
            EXPECT_EQ(answers[0].at("line"), 1);
            // Saving writes the form in memory: the same as before shows it unchanged.
            EXPECT_EQ(Member(answers[1], "saved"), Form);
            EXPECT_EQ(Saved(), before);
            EXPECT_EQ(Member(answers[2], "error"), "Nothing to undo");
        } else {
            EXPECT_EQ(r.Code, c.answer == "value" ? 0 : 1);
            EXPECT_EQ(Member(answers[0], c.answer.c_str()), c.value);
            EXPECT_EQ(Saved(), before);
            if (c.answer != "value") continue;
            EXPECT_EQ(Member(answers[2], "undone").substr(0, 15), "set Price Hint ");
            // What was taken is stored as typed: a fresh session reads it back from the file.
            ASSERT_EQ(Shell(c.line + "\n").Code, 0);
            const std::vector<json> read = Answers(Shell("get Price Hint\nset Price Hint base\n").Out);
            ASSERT_EQ(read.size(), 2u);
            EXPECT_EQ(Member(read[0], "value"), c.value);
        }
    }
}

// Refused lines one after another leave nothing behind: the next change is saved and undone.
TEST_F(HostileInput, ARefusedValueDoesNotPoisonTheSession) {
    String script;
    size_t refused = 0;
    for (const THostileLine& c : HostileLines())
        if (!c.error.empty()) script += c.line + "\n", ++refused;
    script += "set Price Hint fine\nget Price Hint\nundo\nget Price Hint\n";
    const TResult r = Shell(script);
    EXPECT_EQ(r.Code, 1);
    const std::vector<json> answers = Answers(r.Out);
    ASSERT_EQ(answers.size(), refused + 4) << r.Out.substr(0, 300);
    for (size_t i = 0; i < refused; ++i) EXPECT_TRUE(answers[i].contains("error")) << i;
    EXPECT_EQ(Member(answers[refused], "value"), "fine");
    EXPECT_EQ(Member(answers[refused + 1], "value"), "fine");
    EXPECT_EQ(Member(answers[refused + 2], "undone"), "set Price Hint fine");
    EXPECT_EQ(Member(answers[refused + 3], "value"), "base");
    EXPECT_NE(Saved().find("Hint = 'base'"), String::npos) << Saved();
}

// With --echo the command is shown as JSON too, before its answer.
TEST_F(HostileInput, EchoedCommandsAreJson) {
    const TResult r = Shell("set Price Hint \"\xff\"\necho done\n", {"--echo"});
    const std::vector<json> answers = Answers(r.Out);
    ASSERT_EQ(answers.size(), 3u) << r.Out;
    EXPECT_EQ(Member(answers[0], "command"), "set Price Hint \"" + Replacement + "\"");
    EXPECT_NE(Member(answers[1], "error").find("not UTF-8 text"), String::npos);
    EXPECT_EQ(Member(answers[2], "echo"), "done");
}

// A single command answers in JSON too, its usage errors and unknown commands included, and
// the exit code still tells them apart.
TEST_F(HostileInput, TheCommandLineAnswersInJsonAlsoWhenItRefuses) {
    const String before = Saved();
    const struct {
        std::vector<String> args;
        int code;
        String error;
    } cases[] = {
        {{"--json"}, 2, "no command given"},
        {{"--json", "frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"--json", "\xff"}, 2, "unknown command '" + Replacement + "'"},
        {{"--json", "--package-dir"}, 2, "--package-dir needs a value"},
        {{"--json", "set", Form, "Price", "Hint"}, 2, "usage: qunlyx-ide set FILE NAME... PROP TEXT"},
        {{"--json", "get", Form, "Price", "Hint", "--bogus"}, 2, "get does not take --bogus"},
        {{"--json", "set", Form, "Price", "Hint", "\xff\xfe"}, 1, "The text for Hint is not UTF-8 text"},
        {{"--json", "set", Form, "Price", "Value", "12x4"}, 1, "'12x4' is not a valid currency value"},
        {{"--json", "get", (Folder / "none.dfm").string(), "Price", "Hint"}, 1, "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const TResult r = Ide(c.args);
        EXPECT_EQ(r.Code, c.code);
        EXPECT_EQ(r.Err, "");
        const std::vector<json> answers = Answers(r.Out);
        ASSERT_EQ(answers.size(), 1u) << r.Out;
        EXPECT_NE(Member(answers[0], "error").find(c.error), String::npos) << r.Out;
        EXPECT_TRUE(answers[0].contains("class")) << r.Out;
        EXPECT_EQ(Saved(), before);
    }
    // The form tools answer for each file, a file they could not read included.
    const String missing = (Folder / "missing.dfm").string(), garbage = (Folder / "garbage.dfm").string();
    std::ofstream(garbage) << "object \xff\x01\n";
    for (const std::vector<String>& args : {std::vector<String>{"--json", "format", missing, garbage},
                                            std::vector<String>{"--json", "format", "--check", garbage},
                                            std::vector<String>{"--json", "check", missing, garbage}}) {
        SCOPED_TRACE(args[1]);
        const TResult r = Ide(args);
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Err, "");
        const std::vector<json> answers = Answers(r.Out);
        ASSERT_EQ(answers.size(), 1u) << r.Out;
        EXPECT_TRUE(answers[0].is_array()) << r.Out;
    }
    // What a command prints as text goes as one JSON string.
    const TResult help = Ide({"--json", "--help"});
    ASSERT_EQ(Answers(help.Out).size(), 1u) << help.Out;
    EXPECT_EQ(Member(Answers(help.Out)[0], "help").rfind("usage: qunlyx-ide", 0), 0u);
    const TResult text = Ide({"--json", "convert", "--to-text", Form});
    ASSERT_EQ(text.Code, 0) << text.Out;
    ASSERT_EQ(Answers(text.Out).size(), 1u) << text.Out;
    EXPECT_EQ(Member(Answers(text.Out)[0], "text"), before);
    for (const std::vector<String>& args : {std::vector<String>{"--json", "show-form", "TDesAboutForm"},
                                            std::vector<String>{"--json", "show-form", "TDesAboutForm", "--tree"}}) {
        const TResult shown = Ide(args);
        ASSERT_EQ(shown.Code, 0) << shown.Out;
        ASSERT_EQ(Answers(shown.Out).size(), 1u) << shown.Out.substr(0, 300);
        EXPECT_NE(Member(Answers(shown.Out)[0], "text").find("DesAboutForm"), String::npos) << shown.Out.substr(0, 300);
    }
    // What a command wrote is one object, however many files it wrote.
    const String extracted = (Folder / "about.dfm").string(), res = (Folder / "all.res").string();
    const TResult wrote = Ide({"--json", "resources", "qunlyxdsgn", "--extract", "RCDATA/TDESABOUTFORM", extracted, "--res", res});
    ASSERT_EQ(wrote.Code, 0) << wrote.Out;
    const std::vector<json> wroteAnswers = Answers(wrote.Out);
    ASSERT_EQ(wroteAnswers.size(), 1u) << wrote.Out;
    EXPECT_EQ(Member(wroteAnswers[0], "to"), extracted);
    EXPECT_EQ(Member(wroteAnswers[0], "res"), res);
    EXPECT_TRUE(std::filesystem::exists(extracted) && std::filesystem::exists(res));
}

} // namespace
