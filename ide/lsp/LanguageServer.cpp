#include "LanguageServer.h"

#include "Completion.h"
#include "Diagnostics.h"
#include "DocumentStore.h"
#include "FormModel.h"
#include "FormOutline.h"
#include "Formatting.h"
#include "Hover.h"
#include "Navigation.h"
#include "Symbols.h"
#include "Transport.h"
#include "ValueItems.h"

#include <algorithm>
#include <set>
#include <unistd.h>

namespace QunlyxLsp {

namespace {

// JSON-RPC's and the protocol's error codes.
constexpr int ParseError = -32700, InvalidRequest = -32600, MethodNotFound = -32601, InvalidParams = -32602,
              InternalError = -32603, ServerNotInitialized = -32002, RequestFailed = -32803;

class TRpcError : public Exception {
public:
    TRpcError(int Code, const String& Message) : Exception(Message), FCode(Code) {}
    int Code() const { return FCode; }

private:
    int FCode;
};

// The file a URI names: file:///home/a%20b/x.dfm is /home/a b/x.dfm.
String FileOfUri(const String& uri) {
    String path = uri;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    else if (path.rfind("qunlyx:", 0) == 0) path = path.substr(7);
    String decoded;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
            decoded += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    return decoded;
}

const TJson& Member(const TJson& object, const char* name) {
    if (!object.is_object() || !object.contains(name)) throw TRpcError(InvalidParams, String("the parameters lack \"") + name + "\"");
    return object.at(name);
}

String StringMember(const TJson& object, const char* name) {
    const TJson& value = Member(object, name);
    if (!value.is_string()) throw TRpcError(InvalidParams, String("\"") + name + "\" is not a string");
    return value.get<String>();
}

TPosition PositionOf(const TJson& value) {
    const TJson& line = Member(value, "line");
    const TJson& character = Member(value, "character");
    if (!line.is_number_integer() || !character.is_number_integer())
        throw TRpcError(InvalidParams, "a position's line and character are not integers");
    return {line.get<int>(), character.get<int>()};
}

class TServer {
public:
    TServer(QunlyxIde::THost& Host, int In, int Out) : FHost(Host), FTransport(In, Out) {}

    int Run() {
        for (;;) {
            const TTransport::TWait wait = FTransport.Wait(FPending.empty() ? -1 : Debounce);
            if (wait == TTransport::TWait::End) return 1;
            if (wait == TTransport::TWait::Timeout) {
                PublishPending();
                continue;
            }
            TJson message;
            try {
                message = FTransport.Take();
            } catch (const TFrameError& e) {
                SendError(nullptr, ParseError, e.Message());
                continue;
            }
            if (const std::optional<int> code = Handle(message)) return *code;
        }
    }

private:
    struct TState {
        int Version = -1;
        std::unique_ptr<TFormOutline> Outline;
        std::unique_ptr<TFormModel> Model;
    };

    void Send(const TJson& message) { FTransport.Send(message); }
    void SendError(const TJson& id, int code, const String& text) {
        Send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", text}}}});
    }

    // The exit code when the message ends the server.
    std::optional<int> Handle(const TJson& message) {
        const bool request = message.is_object() && message.contains("id");
        const TJson id = request ? message["id"] : TJson();
        if (!message.is_object() || !message.contains("method") || !message["method"].is_string() ||
            (request && !id.is_number_integer() && !id.is_string())) {
            // A response from the client (to nothing the server asks) is no error; anything else is.
            if (!(message.is_object() && message.contains("id") && (message.contains("result") || message.contains("error"))))
                SendError(request && (id.is_number_integer() || id.is_string()) ? id : TJson(), InvalidRequest,
                          "not a JSON-RPC request or notification: " + QunlyxIde::JsonText(message).substr(0, 200));
            return std::nullopt;
        }
        const String method = message["method"].get<String>();
        const TJson params = message.contains("params") ? message["params"] : TJson::object();
        if (method == "exit") return FShutdown ? 0 : 1;
        try {
            if (FShutdown && request) throw TRpcError(InvalidRequest, "the server is shut down; only exit is taken");
            if (!FInitialized && request && method != "initialize")
                throw TRpcError(ServerNotInitialized, "the server is not initialized");
            if (!request) Notification(method, params);
            else FTransport.SendText(WithLastMember({{"jsonrpc", "2.0"}, {"id", id}, {"result", nullptr}}, Result(method, params)));
        } catch (const TRpcError& e) {
            if (request) SendError(id, e.Code(), e.Message());
            else LogMessage(method + ": " + e.Message());
        } catch (const Exception& e) {
            if (request) SendError(id, RequestFailed, e.Message());
            else LogMessage(method + ": " + e.Message());
        } catch (const std::exception& e) {
            if (request) SendError(id, InternalError, e.what());
            else LogMessage(method + ": " + e.what());
        }
        return std::nullopt;
    }

    void LogMessage(const String& text) {
        Send({{"jsonrpc", "2.0"}, {"method", "window/logMessage"}, {"params", {{"type", 1}, {"message", text}}}});
    }

    // The result's JSON text: a completion's is written as text (its value lists are kept
    // written), every other result is a value.
    String Result(const String& method, const TJson& params) {
        if (method == "textDocument/completion") {
            auto [uri, position] = At(params);
            TState& s = State(uri, true);
            return Complete(FHost, *s.Model, FValueItems, Text(uri), *s.Outline, position, FDefaultEditRange);
        }
        return QunlyxIde::JsonText(Request(method, params), true);
    }

    TJson Request(const String& method, const TJson& params) {
        if (method == "initialize") return Initialize(params);
        if (method == "shutdown") {
            FShutdown = true;
            return nullptr;
        }
        if (method == "textDocument/hover") {
            auto [uri, position] = At(params);
            TState& s = State(uri, true);
            return HoverAt(*s.Model, Text(uri), *s.Outline, position);
        }
        if (method == "textDocument/formatting") {
            const String uri = Uri(params);
            return FormattingEdits(FHost, FileOfUri(uri), Text(uri));
        }
        if (method == "textDocument/documentSymbol") {
            const String uri = Uri(params);
            return DocumentSymbols(Text(uri), *State(uri, false).Outline);
        }
        if (method == "textDocument/foldingRange") {
            const String uri = Uri(params);
            return FoldingRanges(*State(uri, false).Outline);
        }
        if (method == "textDocument/definition") {
            auto [uri, position] = At(params);
            return Definition(uri, Text(uri), *State(uri, false).Outline, position);
        }
        if (method == "textDocument/prepareRename") {
            auto [uri, position] = At(params);
            const TOutlineObject* o = ComponentAt(Text(uri), *State(uri, false).Outline, position);
            return o ? TJson{{"placeholder", o->Name}} : TJson();
        }
        if (method == "textDocument/rename") {
            auto [uri, position] = At(params);
            return Rename(uri, Text(uri), *State(uri, false).Outline, position, StringMember(params, "newName"));
        }
        // The server's own request: the text form of a form file, binary ones too, for an editor
        // to show what it cannot edit.
        if (method == "qunlyx/textForm") return TextForm(FileOfUri(StringMember(params, "uri")));
        throw TRpcError(MethodNotFound, "the server has no method " + method);
    }

    void Notification(const String& method, const TJson& params) {
        if (method == "initialized" || method.rfind("$/", 0) == 0) return;
        if (method == "textDocument/didOpen") {
            const TJson& doc = Member(params, "textDocument");
            const String uri = StringMember(doc, "uri");
            const TJson& version = Member(doc, "version");
            FStore.Open(uri, version.is_number_integer() ? version.get<int>() : 0, StringMember(doc, "text"));
            Changed(uri);
        } else if (method == "textDocument/didChange") {
            const TJson& doc = Member(params, "textDocument");
            const String uri = StringMember(doc, "uri");
            std::vector<TTextChange> changes;
            for (const TJson& c : Member(params, "contentChanges")) {
                TTextChange change{std::nullopt, StringMember(c, "text")};
                if (c.contains("range"))
                    change.Range = TRange{PositionOf(Member(c["range"], "start")), PositionOf(Member(c["range"], "end"))};
                changes.push_back(std::move(change));
            }
            const TJson& version = Member(doc, "version");
            FStore.Change(uri, version.is_number_integer() ? version.get<int>() : 0, changes);
            Changed(uri);
        } else if (method == "textDocument/didClose") {
            const String uri = StringMember(Member(params, "textDocument"), "uri");
            FStore.Close(uri);
            FStates.erase(uri);
            FChecks.erase(uri);
            FPending.erase(uri);
            Publish(uri, TJson::array());
        }
    }

    TJson Initialize(const TJson& params) {
        FInitialized = true;
        String encoding = "utf-16";
        if (params.is_object() && params.contains("capabilities")) {
            const TJson& caps = params["capabilities"];
            if (caps.contains("general") && caps["general"].contains("positionEncodings"))
                for (const TJson& e : caps["general"]["positionEncodings"])
                    if (e == "utf-8") encoding = "utf-8";
        }
        FStore.SetEncoding(encoding == "utf-8" ? TPositionEncoding::Utf8 : TPositionEncoding::Utf16);
        const TJson defaults = params.is_object() ? params.value(TJson::json_pointer("/capabilities/textDocument/completion/completionList/itemDefaults"), TJson::array()) : TJson::array();
        FDefaultEditRange = defaults.is_array() && std::find(defaults.begin(), defaults.end(), "editRange") != defaults.end();
        return {{"capabilities",
                 {{"positionEncoding", encoding},
                  {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
                  {"completionProvider", {{"triggerCharacters", {" ", "=", ":"}}}},
                  {"hoverProvider", true},
                  {"documentFormattingProvider", true},
                  {"documentSymbolProvider", true},
                  {"foldingRangeProvider", true},
                  {"definitionProvider", true},
                  {"renameProvider", {{"prepareProvider", true}}}}},
                {"serverInfo", {{"name", "qunlyx-ide lsp"}}}};
    }

    static String Uri(const TJson& params) { return StringMember(Member(params, "textDocument"), "uri"); }
    static std::pair<String, TPosition> At(const TJson& params) { return {Uri(params), PositionOf(Member(params, "position"))}; }
    const TText& Text(const String& uri) const { return FStore.Get(uri).Text; }

    // The outline (and with Model the built form) of the document as it is now.
    TState& State(const String& uri, bool model) {
        const TDocument& doc = FStore.Get(uri);
        TState& s = FStates[uri];
        if (!s.Outline || s.Version != doc.Version) {
            s.Model.reset();
            s.Outline = std::make_unique<TFormOutline>(doc.Text);
            s.Version = doc.Version;
        }
        if (model && !s.Model) s.Model = std::make_unique<TFormModel>(FHost, FileOfUri(uri), doc.Text);
        return s;
    }

    void Changed(const String& uri) {
        FStates.erase(uri);
        FPending.insert(uri);
    }

    void PublishPending() {
        const std::set<String> pending = std::move(FPending);
        FPending.clear();
        for (const String& uri : pending) {
            if (!FStore.IsOpen(uri)) continue;
            const TDocument& doc = FStore.Get(uri);
            TJson list;
            try {
                list = DiagnosticsJson(Diagnose(FHost, FileOfUri(uri), doc.Text, &FChecks[uri]));
            } catch (const Exception& e) {
                list = DiagnosticsJson({{TRange{}, "The document could not be checked: " + e.Message()}});
            } catch (const std::exception& e) {
                list = DiagnosticsJson({{TRange{}, String("The document could not be checked: ") + e.what()}});
            }
            Publish(uri, list, doc.Version);
        }
    }

    void Publish(const String& uri, const TJson& diagnostics, std::optional<int> version = std::nullopt) {
        TJson params = {{"uri", uri}, {"diagnostics", diagnostics}};
        if (version) params["version"] = *version;
        Send({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", params}});
    }

    QunlyxIde::THost& FHost;
    TTransport FTransport;
    TDocumentStore FStore;
    std::map<String, TState> FStates;
    std::set<String> FPending;
    std::map<String, QunlyxIde::TFormCheckCache> FChecks;  // per open document
    bool FInitialized = false, FShutdown = false;
    bool FDefaultEditRange = false;
    TValueItems FValueItems;  // the last value list completed, written  // the client takes a completion list's itemDefaults.editRange
};

} // namespace

int Serve(QunlyxIde::THost& Host, int In, int Out) { return TServer(Host, In, Out).Run(); }

int LanguageServerCommand(QunlyxIde::THost& Host) {
    // The protocol gets standard output to itself; a stray print of any library goes to the log.
    std::fflush(stdout);
    const int protocol = ::dup(STDOUT_FILENO);
    if (protocol < 0) throw EInOutError("Cannot keep standard output for the protocol");
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    const int code = Serve(Host, STDIN_FILENO, protocol);
    ::close(protocol);
    return code;
}

} // namespace QunlyxLsp
