// qunlyx-ide lsp as an editor meets it: the real server process, spoken to over its standard
// input and output in the protocol's frames, never through its classes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using nlohmann::json;
using String = std::string;
namespace fs = std::filesystem;

namespace {

// A client of the protocol on a server process of its own, in the locale given.
class TClient {
public:
    // Packages: what --packages gives the server, none for its default ones.
    TClient(const fs::path& folder, const String& locale, const String& packages = {}) {
        int in[2], out[2];
        if (pipe(in) || pipe(out)) throw std::runtime_error("pipe");
        FPid = fork();
        if (FPid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            setenv("LC_ALL", locale.c_str(), 1);
            setenv("LANG", locale.c_str(), 1);
            setenv("VCL40_REGISTRY", (folder / "HKEY_CURRENT_USER.reg").c_str(), 1);
            if (packages.empty()) execl(QUNLYX_IDE, QUNLYX_IDE, "lsp", static_cast<char*>(nullptr));
            else execl(QUNLYX_IDE, QUNLYX_IDE, "--packages", packages.c_str(), "lsp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        FIn = in[1];
        FOut = out[0];
    }
    ~TClient() {
        close(FIn);
        close(FOut);
        if (FPid > 0 && !FReaped) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
    }

    void SendRaw(const String& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = write(FIn, bytes.data() + at, bytes.size() - at);
            if (n <= 0) throw std::runtime_error("the server does not read");
            at += static_cast<size_t>(n);
        }
    }
    void Send(const json& message) {
        // Bytes that are no UTF-8 (a binary form) reach the server as an editor passes them on: replaced.
        const String body = message.dump(-1, ' ', false, json::error_handler_t::replace);
        SendRaw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    void Notify(const String& method, const json& params) {
        Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }
    // The response to a request, the notifications before it kept for later.
    json Request(const String& method, const json& params = json::object()) {
        const int id = ++FId;
        Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        return ResponseTo(id);
    }
    json ResponseTo(const json& id) {
        for (;;) {
            json m = Next();
            if (m.contains("id") && m["id"] == id && !m.contains("method")) return m;
            FNotifications.push_back(std::move(m));
        }
    }
    // The next diagnostics published for the URI.
    json Diagnostics(const String& uri) { return Notification("textDocument/publishDiagnostics", uri); }
    // The params of the next notification of the method (for the URI, if one is given).
    json Notification(const String& method, const String& uri = {}) {
        for (;;) {
            for (auto it = FNotifications.begin(); it != FNotifications.end(); ++it)
                if ((*it)["method"] == method && (uri.empty() || (*it)["params"]["uri"] == uri)) {
                    json d = (*it)["params"];
                    FNotifications.erase(it);
                    return d;
                }
            FNotifications.push_back(Next());
        }
    }
    json Next() {
        for (;;) {
            const size_t end = FBuffer.find("\r\n\r\n");
            if (end != String::npos) {
                const size_t length = std::stoul(FBuffer.substr(FBuffer.find(':') + 1));
                if (FBuffer.size() >= end + 4 + length) {
                    json m = json::parse(FBuffer.substr(end + 4, length));
                    FBuffer.erase(0, end + 4 + length);
                    return m;
                }
            }
            pollfd p{FOut, POLLIN, 0};
            if (poll(&p, 1, 60000) <= 0) throw std::runtime_error("the server did not answer in a minute");
            char chunk[65536];
            const ssize_t n = read(FOut, chunk, sizeof chunk);
            if (n <= 0) throw std::runtime_error("the server closed its output");
            FBuffer.append(chunk, static_cast<size_t>(n));
        }
    }
    // The exit code once the server has ended.
    int Wait() {
        int status = 0;
        waitpid(FPid, &status, 0);
        FReaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Shutdown and exit, as an editor ends the server; the exit code, which under the sanitizers
    // also says that the server left nothing behind.
    int End() {
        Request("shutdown");
        Notify("exit", json::object());
        return Wait();
    }

    json Initialize() {
        const json r = Request("initialize", {{"processId", getpid()}, {"capabilities", json::object()}});
        Notify("initialized", json::object());
        return r;
    }
    void Open(const String& uri, const String& text, int version = 1) {
        Notify("textDocument/didOpen",
               {{"textDocument", {{"uri", uri}, {"languageId", "dfm"}, {"version", version}, {"text", text}}}});
    }
    json At(const String& method, const String& uri, int line, int character) {
        return Request(method, {{"textDocument", {{"uri", uri}}}, {"position", {{"line", line}, {"character", character}}}});
    }

private:
    pid_t FPid = -1;
    int FIn = -1, FOut = -1, FId = 0;
    bool FReaped = false;
    String FBuffer;
    std::deque<json> FNotifications;
};

json Pos(int line, int character) { return {{"line", line}, {"character", character}}; }
json Range(int l1, int c1, int l2, int c2) { return {{"start", Pos(l1, c1)}, {"end", Pos(l2, c2)}}; }

// The text after the edits (ASCII text: characters are bytes).
String Apply(const String& text, json edits) {
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(i + 1);
    const auto offset = [&](const json& p) {
        const size_t line = p["line"];
        return line >= starts.size() ? text.size() : std::min(text.size(), starts[line] + p["character"].get<size_t>());
    };
    std::sort(edits.begin(), edits.end(), [&](const json& a, const json& b) { return offset(a["range"]["start"]) > offset(b["range"]["start"]); });
    String out = text;
    for (const json& e : edits) {
        const size_t from = offset(e["range"]["start"]), to = offset(e["range"]["end"]);
        out.replace(from, to - from, e["newText"].get<String>());
    }
    return out;
}

std::vector<String> Labels(const json& response) {
    std::vector<String> labels;
    for (const json& item : response["result"]["items"]) labels.push_back(item["label"]);
    return labels;
}

const json* Item(const json& response, const String& label) {
    for (const json& item : response["result"]["items"])
        if (item["label"] == label) return &item;
    return nullptr;
}

const String Fixture =
    "object Form1: TForm1\n"                         // 0
    "  Caption = 'Prices'\n"                         // 1
    "  object Total: TQUNCurrencyEdit\n"             // 2
    "    Left = 16\n"                                // 3
    "    Value = 12345678c\n"                        // 4
    "    OnChange = TotalChange\n"                   // 5
    "  end\n"                                        // 6
    "  object Office: TQUNTZComboBox\n"              // 7
    "    KeyName = 'Australia/Sydney'\n"             // 8
    "    Align = alNone\n"                           // 9
    "    Enabled = True\n"                           // 10
    "    Color = clWindow\n"                         // 11
    "  end\n"                                        // 12
    "  object Panel: TPanel\n"                       // 13
    "    object Inner: TLabel\n"                     // 14
    "      FocusControl = Total\n"                   // 15
    "      OnClick = TotalChange\n"                  // 16
    "    end\n"                                      // 17
    "  end\n"                                        // 18
    "end\n";

class LanguageServer : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = fs::temp_directory_path() / ("qunlyx-lsp-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        Uri = "file://" + (Folder / "Prices.dfm").string();
    }
    void TearDown() override { fs::remove_all(Folder); }
    fs::path Folder;
    String Uri;
};

TEST_F(LanguageServer, AnnouncesItsCapabilitiesAndEndsAsTheProtocolSays) {
    {
        TClient client(Folder, "en_US.UTF-8");
        const json init = client.Initialize();
        const json& caps = init["result"]["capabilities"];
        EXPECT_EQ(caps["textDocumentSync"]["change"], 2) << init;  // incremental
        for (const char* provider : {"hoverProvider", "documentFormattingProvider", "documentSymbolProvider",
                                     "foldingRangeProvider", "definitionProvider", "renameProvider", "completionProvider"})
            EXPECT_TRUE(caps.contains(provider)) << provider;
        EXPECT_EQ(client.Request("shutdown")["result"], nullptr);
        // After shutdown a request is refused, and exit ends the server with 0.
        EXPECT_EQ(client.Request("textDocument/hover", {})["error"]["code"], -32600);
        client.Notify("exit", json::object());
        EXPECT_EQ(client.Wait(), 0);
    }
    TClient client(Folder, "en_US.UTF-8");
    client.Initialize();
    client.Notify("exit", json::object());
    EXPECT_EQ(client.Wait(), 1);  // exit without shutdown
}

// Nothing a client sends ends the server: each bad message gets its error, and the next request
// is answered as if nothing had happened.
TEST_F(LanguageServer, AnswersEveryBrokenMessageAndCarriesOn) {
    TClient client(Folder, "en_US.UTF-8");
    client.Initialize();
    client.SendRaw("Content-Length: 7\r\n\r\n{nope!}");
    json m = client.ResponseTo(nullptr);
    EXPECT_EQ(m["error"]["code"], -32700) << m;
    client.SendRaw("Content-Type: x\r\n\r\n");
    m = client.ResponseTo(nullptr);
    EXPECT_EQ(m["error"]["code"], -32700) << m;
    EXPECT_NE(m["error"]["message"].get<String>().find("Content-Length"), String::npos) << m;
    client.Send({{"jsonrpc", "2.0"}, {"id", 90}, {"params", {}}});
    EXPECT_EQ(client.ResponseTo(90)["error"]["code"], -32600);
    EXPECT_EQ(client.Request("qunlyx/nothing")["error"]["code"], -32601);
    // A notification that cannot be followed is told in the client's log.
    client.Notify("textDocument/didChange", {{"textDocument", {{"uri", Uri}, {"version", 2}}}, {"contentChanges", json::array()}});
    m = client.Notification("window/logMessage");
    EXPECT_NE(m["message"].get<String>().find("is not open"), String::npos) << m;
    // A request on a document that is not open fails with the reason, as a request.
    m = client.At("textDocument/hover", Uri, 0, 0);
    EXPECT_EQ(m["error"]["code"], -32803) << m;
    EXPECT_NE(m["error"]["message"].get<String>().find("is not open"), String::npos) << m;
    EXPECT_EQ(client.At("textDocument/completion", Uri, 0, 0)["error"]["code"], -32803);
    client.Open(Uri, Fixture);
    EXPECT_TRUE(client.Diagnostics(Uri)["diagnostics"].empty());
    // A binary form is refused as text, and its text form is there to be read.
    std::ofstream(Folder / "Prices.dfm") << Fixture;
    const String bin = (Folder / "Bin.dfm").string();
    ASSERT_EQ(std::system((String(QUNLYX_IDE) + " convert " + (Folder / "Prices.dfm").string() + " " + bin).c_str()), 0);
    std::ifstream in(bin, std::ios::binary);
    const String bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    client.Open("file://" + bin, bytes);
    const json d = client.Diagnostics("file://" + bin);
    ASSERT_EQ(d["diagnostics"].size(), 1u) << d;
    EXPECT_NE(d["diagnostics"][0]["message"].get<String>().find("binary form"), String::npos) << d;
    m = client.Request("qunlyx/textForm", {{"uri", "file://" + bin}});
    EXPECT_EQ(m["result"]["uri"], "qunlyx:" + bin) << m;
    EXPECT_EQ(m["result"]["text"].get<String>().rfind("object Form1: TForm1\n", 0), 0u) << m;
    EXPECT_NE(m["result"]["text"].get<String>().find("Value = 12345678c"), String::npos) << m;
    EXPECT_EQ(client.Request("qunlyx/textForm", {{"uri", "file://" + (Folder / "none.dfm").string()}})["error"]["code"], -32803);
    EXPECT_EQ(client.End(), 0);
}

TEST_F(LanguageServer, PublishesChecksProblemsOnTheirNamesAndValuesAndFollowsIncrementalEdits) {
    TClient client(Folder, "en_US.UTF-8");
    client.Initialize();
    const String text = "object Form1: TForm1\n"
                        "  object Zone: TQUNTZComboBox\n"
                        "    KeyName = 'Mars/Olympus'\n"
                        "    Colour = clRed\n"
                        "  end\n"
                        "  object Other: TNoSuchEdit\n"
                        "  end\n"
                        "end\n";
    client.Open(Uri, text);
    json d = client.Diagnostics(Uri);
    ASSERT_EQ(d["diagnostics"].size(), 3u) << d;
    const struct {
        json range;
        const char* says;
    } expected[] = {
        {Range(2, 14, 2, 28), "refuses 'Mars/Olympus'"},
        {Range(3, 4, 3, 10), "Colour"},
        {Range(5, 16, 5, 27), "TNoSuchEdit"},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].says);
        EXPECT_EQ(d["diagnostics"][i]["range"], expected[i].range) << d;
        EXPECT_NE(d["diagnostics"][i]["message"].get<String>().find(expected[i].says), String::npos) << d;
    }
    // Three edits in one change, on the text each one before left; then one more.
    client.Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", Uri}, {"version", 2}}},
                   {"contentChanges",
                    {{{"range", Range(5, 16, 5, 27)}, {"text", "TLabel"}},
                     {{"range", Range(3, 4, 3, 10)}, {"text", "Color"}},
                     {{"range", Range(2, 15, 2, 27)}, {"text", "Europe/Berlin"}}}}});
    d = client.Diagnostics(Uri);
    EXPECT_EQ(d["version"], 2);
    EXPECT_TRUE(d["diagnostics"].empty()) << d;
    // A broken document: the parser's line and column, and it still completes and outlines.
    client.Notify("textDocument/didChange", {{"textDocument", {{"uri", Uri}, {"version", 3}}},
                                             {"contentChanges", {{{"range", Range(3, 12, 3, 12)}, {"text", "= ="}}}}});
    d = client.Diagnostics(Uri);
    ASSERT_EQ(d["diagnostics"].size(), 1u) << d;
    EXPECT_EQ(d["diagnostics"][0]["range"]["start"]["line"], 3) << d;
    const json completion = client.At("textDocument/completion", Uri, 2, 14);
    EXPECT_NE(Item(completion, "Europe/Berlin"), nullptr) << completion;
    EXPECT_EQ(client.Request("textDocument/documentSymbol", {{"textDocument", {{"uri", Uri}}}})["result"][0]["children"].size(), 2u);
    // A whole new text is a change too.
    client.Notify("textDocument/didChange", {{"textDocument", {{"uri", Uri}, {"version", 4}}},
                                             {"contentChanges", {{{"text", "object Form1: TForm1\n  Top = x\nend\n"}}}}});
    d = client.Diagnostics(Uri);
    ASSERT_EQ(d["diagnostics"].size(), 1u) << d;
    EXPECT_EQ(d["diagnostics"][0]["range"], Range(1, 8, 1, 9)) << d;
    EXPECT_EQ(client.End(), 0);
}

// A class of a package the server has not loaded is named with the package file that declares it.
TEST_F(LanguageServer, NamesThePackageThatDeclaresAClassItHasNotLoaded) {
    TClient client(Folder, "en_US.UTF-8", "qunlyxdsgn");
    client.Initialize();
    client.Open(Uri, "object Form1: TForm1\n  object Station: TQUNDBLabel\n  end\nend\n");
    const json d = client.Diagnostics(Uri);
    ASSERT_EQ(d["diagnostics"].size(), 1u) << d;
    EXPECT_EQ(d["diagnostics"][0]["range"], Range(1, 18, 1, 29)) << d;
    EXPECT_NE(d["diagnostics"][0]["message"].get<String>().find("package qunlyxdbrt (libqunlyxdbrt.so"), String::npos) << d;
    EXPECT_EQ(client.End(), 0);
}

TEST_F(LanguageServer, CompletesClassesPropertiesAndTheEditorsValues) {
    TClient client(Folder, "en_US.UTF-8");
    client.Initialize();
    client.Open(Uri, Fixture);
    // A class after "object Name: ", with its palette page.
    json r = client.At("textDocument/completion", Uri, 13, 17);
    ASSERT_NE(Item(r, "TQUNCurrEdit"), nullptr) << r;
    EXPECT_EQ((*Item(r, "TQUNCurrEdit"))["detail"], "palette page QUNLYX");
    // Properties not yet set, with the default as the Object Inspector shows it.
    r = client.At("textDocument/completion", Uri, 4, 4);
    std::vector<String> labels = Labels(r);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Value"), 0) << r;
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Left"), 0) << r;
    ASSERT_NE(Item(r, "Top"), nullptr) << r;
    EXPECT_EQ((*Item(r, "Top"))["detail"], "Integer = 0");
    ASSERT_NE(Item(r, "Color"), nullptr);
    EXPECT_EQ((*Item(r, "Color"))["detail"], "TColor = clWindow");
    // Values: the editor's list, in its order, as the form file writes them.
    const auto values = [&](int line) {
        const int end = static_cast<int>(String(Fixture).size());  // clamped to the line's end
        return client.At("textDocument/completion", Uri, line, end);
    };
    r = values(9);
    labels = Labels(r);
    ASSERT_GE(labels.size(), 3u);
    // A client sorts by sortText: it keeps the editor's order.
    for (size_t i = 0; i < labels.size(); ++i) {
        char expected[24];
        std::snprintf(expected, sizeof expected, "%06zu", i);
        EXPECT_EQ(r["result"]["items"][i]["sortText"], expected) << r;
    }
    EXPECT_EQ(std::vector<String>(labels.begin(), labels.begin() + 3), (std::vector<String>{"alNone", "alTop", "alBottom"}));
    EXPECT_EQ(Labels(values(10)), (std::vector<String>{"False", "True"}));
    labels = Labels(values(11));
    EXPECT_NE(std::find(labels.begin(), labels.end(), "clRed"), labels.end());
    r = values(8);
    EXPECT_EQ(Labels(r).size(), 419u);
    ASSERT_NE(Item(r, "Europe/Berlin"), nullptr);
    EXPECT_EQ((*Item(r, "Europe/Berlin"))["textEdit"]["newText"], "'Europe/Berlin'");
    EXPECT_EQ((*Item(r, "Europe/Berlin"))["textEdit"]["range"], Range(8, 14, 8, 32));
    // A component reference lists the form's components of its class; an event, its methods.
    labels = Labels(values(15));
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Total"), labels.end()) << values(15);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Office"), labels.end());
    EXPECT_EQ(Labels(values(16)), std::vector<String>{"TotalChange"});
    EXPECT_EQ(client.End(), 0);
}

TEST_F(LanguageServer, CompletesTheFieldNamesOfTheDatabaseTheFormNames) {
    fs::copy_file(QUNLYX_SOURCE_DIR "/examples/Readings.dfm", Folder / "Readings.dfm");
    fs::copy_file(QUNLYX_EXAMPLE_DATABASE, Folder / "Measurements.db");
    std::ifstream in(Folder / "Readings.dfm");
    const String text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const String uri = "file://" + (Folder / "Readings.dfm").string();
    TClient client(Folder, "en_US.UTF-8");
    client.Initialize();
    client.Open(uri, text);
    EXPECT_TRUE(client.Diagnostics(uri)["diagnostics"].empty());
    const auto lineOf = [&](const String& what) {
        return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.find(what)), '\n'));
    };
    const json r = client.At("textDocument/completion", uri, lineOf("DataField = 'Temperature'"), 40);
    const std::vector<String> readings = Labels(r);
    EXPECT_NE(std::find(readings.begin(), readings.end(), "Temperature"), readings.end()) << r;
    EXPECT_NE(std::find(readings.begin(), readings.end(), "Taken"), readings.end());
    EXPECT_EQ(std::find(readings.begin(), readings.end(), "Opened"), readings.end());  // a field of Stations
    const std::vector<String> real = Labels(client.At("textDocument/completion", uri, lineOf("DataFieldReal"), 40));
    EXPECT_NE(std::find(real.begin(), real.end(), "ImpedanceRe"), real.end());
    const std::vector<String> stations = Labels(client.At("textDocument/completion", uri, lineOf("DataField = 'Name'"), 40));
    EXPECT_NE(std::find(stations.begin(), stations.end(), "Opened"), stations.end());
    // Go to definition and rename, through every reference.
    const int use = lineOf("DataSource = ReadingsSource");
    json d = client.At("textDocument/definition", uri, use, 20);
    EXPECT_EQ(d["result"]["range"], Range(lineOf("object ReadingsSource"), 9, lineOf("object ReadingsSource"), 23)) << d;
    d = client.Request("textDocument/rename", {{"textDocument", {{"uri", uri}}}, {"position", Pos(use, 20)}, {"newName", "Source"}});
    const String renamed = Apply(text, d["result"]["changes"][uri]);
    EXPECT_EQ(renamed.find("ReadingsSource"), String::npos) << renamed;
    EXPECT_NE(renamed.find("object Source: TDataSource"), String::npos);
    size_t uses = 0;
    for (size_t at = renamed.find("DataSource = Source\n"); at != String::npos; at = renamed.find("DataSource = Source\n", at + 1)) ++uses;
    EXPECT_EQ(uses, 4u);
    d = client.Request("textDocument/rename", {{"textDocument", {{"uri", uri}}}, {"position", Pos(use, 20)}, {"newName", "Readings"}});
    EXPECT_EQ(d["error"]["code"], -32803) << d;
    d = client.Request("textDocument/rename", {{"textDocument", {{"uri", uri}}}, {"position", Pos(use, 20)}, {"newName", "1x"}});
    EXPECT_EQ(d["error"]["code"], -32803) << d;
    EXPECT_EQ(client.End(), 0);
}

// The value as the Object Inspector shows it, in the locale of the user who runs the server.
TEST_F(LanguageServer, HoverShowsTheRowInTheUsersLocale) {
    std::ofstream(Folder / "HKEY_CURRENT_USER.reg")
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\n\"ThousSep\"=dword:00000001\n";
    const struct {
        const char* locale;
        const char* shown;
    } cases[] = {{"en_US.UTF-8", "`$1,234.5678`"}, {"de_DE.UTF-8", "`1.234,5678 \xe2\x82\xac`"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        TClient client(Folder, c.locale);
        client.Initialize();
        client.Open(Uri, Fixture);
        const json h = client.At("textDocument/hover", Uri, 4, 6);
        const String text = h["result"]["contents"]["value"];
        EXPECT_NE(text.find("**Total.Value**: Currency"), String::npos) << text;
        EXPECT_NE(text.find("Editor: TQUNCurrencyProperty"), String::npos) << text;
        EXPECT_NE(text.find("paMultiSelect"), String::npos) << text;
        EXPECT_NE(text.find(c.shown), String::npos) << text;
        EXPECT_EQ(h["result"]["range"], Range(4, 4, 4, 21));
        EXPECT_EQ(client.At("textDocument/hover", Uri, 0, 3)["result"], nullptr);
        EXPECT_EQ(client.End(), 0);
    }
}

TEST_F(LanguageServer, FormatsAsFormatWritesAndLeavesABrokenDocumentAlone) {
    std::ofstream(Folder / "Prices.dfm") << Fixture;
    TClient client(Folder, "en_US.UTF-8");
    client.Initialize();
    client.Open(Uri, Fixture);
    const json formatting = {{"textDocument", {{"uri", Uri}}}, {"options", json::object()}};
    json r = client.Request("textDocument/formatting", formatting);
    ASSERT_TRUE(r.contains("result")) << r;
    const String canonical = Apply(Fixture, r["result"]);
    // What the edits make of the text is what format writes to the file.
    const String command = "LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 VCL40_REGISTRY=" + (Folder / "r.reg").string() + " " +
                           QUNLYX_IDE + " format " +
                           (Folder / "Prices.dfm").string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(Folder / "Prices.dfm");
    EXPECT_EQ(canonical, String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    // A canonical text gets no edits; one with a property out of order and a default stored gets
    // small ones, not the whole text again.
    client.Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", Uri}, {"version", 2}}}, {"contentChanges", {{{"text", canonical}}}}});
    EXPECT_EQ(client.Request("textDocument/formatting", formatting)["result"], json::array());
    String shuffled = canonical;
    const size_t left = shuffled.find("    Left = 16\n");
    ASSERT_NE(left, String::npos) << canonical;
    shuffled.erase(left, 14);
    shuffled.insert(shuffled.find("    Value = 12345678c\n") + 22, "    Left = 16\n    AutoSelect = True\n");
    client.Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", Uri}, {"version", 3}}}, {"contentChanges", {{{"text", shuffled}}}}});
    r = client.Request("textDocument/formatting", formatting);
    EXPECT_EQ(r["result"].size(), 2u) << r;
    for (const json& edit : r["result"]) EXPECT_LE(edit["newText"].get<String>().size(), 14u) << r;
    EXPECT_EQ(Apply(shuffled, r["result"]), canonical);
    client.Notify("textDocument/didChange",
                  {{"textDocument", {{"uri", Uri}, {"version", 4}}}, {"contentChanges", {{{"text", "object Form1: TForm1\n  Top = \n"}}}}});
    const json broken = client.Request("textDocument/formatting", formatting);
    EXPECT_EQ(broken["error"]["code"], -32803) << broken;
    EXPECT_NE(broken["error"]["message"].get<String>().find("Not formatted"), String::npos) << broken;
    EXPECT_EQ(client.End(), 0);
}

TEST_F(LanguageServer, OutlinesTheComponentTreeAndFoldsIt) {
    TClient client(Folder, "en_US.UTF-8");
    client.Initialize();
    client.Open(Uri, Fixture);
    const json s = client.Request("textDocument/documentSymbol", {{"textDocument", {{"uri", Uri}}}})["result"];
    ASSERT_EQ(s.size(), 1u) << s;
    EXPECT_EQ(s[0]["name"], "Form1");
    EXPECT_EQ(s[0]["range"], Range(0, 0, 19, 3));
    ASSERT_EQ(s[0]["children"].size(), 3u);
    const json& panel = s[0]["children"][2];
    EXPECT_EQ(panel["name"], "Panel");
    EXPECT_EQ(panel["detail"], "TPanel");
    EXPECT_EQ(panel["range"], Range(13, 0, 18, 5));
    EXPECT_EQ(panel["selectionRange"], Range(13, 9, 13, 22));
    EXPECT_EQ(panel["children"][0]["name"], "Inner");
    const json f = client.Request("textDocument/foldingRange", {{"textDocument", {{"uri", Uri}}}})["result"];
    std::vector<std::pair<int, int>> folds;
    for (const json& range : f) folds.emplace_back(range["startLine"], range["endLine"]);
    EXPECT_EQ(folds, (std::vector<std::pair<int, int>>{{0, 19}, {2, 6}, {7, 12}, {13, 18}, {14, 17}}));
    // Definition from a reference inside a nested object.
    EXPECT_EQ(client.At("textDocument/definition", Uri, 15, 22)["result"]["range"], Range(2, 9, 2, 14));
    EXPECT_EQ(client.At("textDocument/definition", Uri, 16, 18)["result"], nullptr);  // an event's method
    EXPECT_EQ(client.End(), 0);
}

} // namespace

// After an edit of a big form the values of a property of its type alone come from the object
// read on its own, a reference's and an event's from the form built again: the answers are the
// ones a server that just opened the edited form gives, built whole first.
TEST_F(LanguageServer, CompletesValuesAfterAnEditOfABigFormAsAFreshServerDoes) {
    constexpr int Blocks = 1000, Middle = 500, BlockLines = 13;
    String text = "object Form1: TForm1\n";
    for (int k = 0; k < Blocks; ++k) {
        const String n = std::to_string(k);
        text += "  object Total" + n + ": TQUNCurrencyEdit\n    Left = 16\n    OnChange = Total" + n + "Change\n  end\n";
        text += "  object Office" + n + ": TQUNTZComboBox\n    KeyName = 'Europe/Berlin'\n    Align = alNone\n"
                "    Enabled = True\n    Color = clWindow\n  end\n";
        text += "  object Inner" + n + ": TLabel\n    FocusControl = Total" + n + "\n";
        text += "  end\n";
    }
    text += "end\n";
    const int first = 1 + Middle * BlockLines;
    // KeyName, Align, Enabled, Color; then FocusControl and OnChange, which need the form.
    const std::vector<std::pair<int, int>> typeOnly = {{first + 5, 99}, {first + 6, 99}, {first + 7, 99}, {first + 8, 99}};
    const std::vector<std::pair<int, int>> formWide = {{first + 11, 99}, {first + 2, 99}};

    TClient edited(Folder, "en_US.UTF-8");
    edited.Initialize();
    edited.Open(Uri, text);
    // Built whole once, then a one-character edit in the first block.
    ASSERT_FALSE(edited.At("textDocument/completion", Uri, formWide[0].first, formWide[0].second)["result"]["items"].empty());
    edited.Notify("textDocument/didChange", {{"textDocument", {{"uri", Uri}, {"version", 2}}},
                                             {"contentChanges", {{{"range", Range(2, 11, 2, 12)}, {"text", "7"}}}}});
    text.replace(text.find("Left = 16") + 7, 1, "7");
    std::vector<json> after;
    for (const auto& [line, character] : typeOnly) after.push_back(edited.At("textDocument/completion", Uri, line, character)["result"]);
    for (const auto& [line, character] : formWide) after.push_back(edited.At("textDocument/completion", Uri, line, character)["result"]);
    EXPECT_EQ(edited.End(), 0);

    TClient fresh(Folder, "en_US.UTF-8");
    fresh.Initialize();
    fresh.Open(Uri, text);
    std::vector<json> whole(after.size());
    for (size_t i = 0; i < formWide.size(); ++i)
        whole[typeOnly.size() + i] = fresh.At("textDocument/completion", Uri, formWide[i].first, formWide[i].second)["result"];
    for (size_t i = 0; i < typeOnly.size(); ++i)
        whole[i] = fresh.At("textDocument/completion", Uri, typeOnly[i].first, typeOnly[i].second)["result"];
    EXPECT_EQ(fresh.End(), 0);
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_FALSE(after[i]["items"].empty()) << i;
        EXPECT_EQ(after[i], whole[i]) << i;
    }
    EXPECT_EQ(after[0]["items"].size(), 419u);
    const std::vector<String> methods = Labels({{"result", after[5]}});
    EXPECT_EQ(methods.size(), size_t(Blocks));
    EXPECT_NE(std::find(methods.begin(), methods.end(), "Total" + std::to_string(Middle) + "Change"), methods.end());
}
