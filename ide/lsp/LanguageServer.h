// LanguageServer: qunlyx-ide lsp, the host's knowledge of forms served to text editors over the
// Language Server Protocol 3.17 on standard input and output.
//
// The server answers the requests of its capabilities (completion, hover, formatting, document
// symbols, folding ranges, rename, go to definition) on the documents the client has open, its
// own request qunlyx/textForm {uri} (the text form of a form file, binary or text), and
// publishes each document's diagnostics once the client has stopped changing it for a moment
// (Debounce), so a burst of typing is checked once. Nothing the client sends ends the server but
// exit: a request that fails is answered with a JSON-RPC error (RequestFailed and the message),
// a message that is no JSON or no JSON-RPC message with ParseError or InvalidRequest, an unknown
// request with MethodNotFound; after shutdown, every request but exit is refused. The exit code
// is 0 after shutdown and exit, 1 when exit or the end of input comes without shutdown.
//
// Standard output carries the protocol alone: whatever else the process would print there goes
// to standard error.
#pragma once

#include "Host.h"

namespace QunlyxLsp {

// How long the client must be still before diagnostics are published, in milliseconds.
constexpr int Debounce = 150;

// Serves the protocol on In and Out until exit or the end of input.
int Serve(QunlyxIde::THost& Host, int In, int Out);
// The command: the protocol on standard input and output.
int LanguageServerCommand(QunlyxIde::THost& Host);

} // namespace QunlyxLsp
