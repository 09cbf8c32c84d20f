// Transport: the language server's messages on a pair of file descriptors, as the Language
// Server Protocol frames them: a header of "Content-Length: N" (and perhaps a Content-Type),
// an empty line, then N bytes of one JSON value in UTF-8.
//
// The reader keeps its own buffer over the descriptor rather than a stream's, so that it can
// tell whether a whole message is waiting: the server waits for the next one with a timeout,
// and what it does on a timeout is the debounced work (diagnostics after a burst of typing).
// A frame whose header or body cannot be read is a TFrameError naming what was wrong; the
// reader skips it and stays in step with the frames that follow. The end of input is no error.
#pragma once

#include "Json.h"

#include <optional>

namespace QunlyxLsp {

using QunlyxIde::TJson;

class TFrameError : public Exception { public: using Exception::Exception; };

class TTransport {
public:
    TTransport(int In, int Out) : FIn(In), FOut(Out) {}

    enum class TWait { Message, Timeout, End };
    // Waits up to TimeoutMs (negative: for ever) for a whole message; Message when one is
    // waiting, which Take then returns.
    TWait Wait(int TimeoutMs);
    // The waiting message's value; a TFrameError when its frame or its JSON is broken (the
    // frame is consumed either way).
    TJson Take();
    void Send(const TJson& Message);
    // A message already written as JSON text.
    void SendText(const String& Body);

private:
    // The length of the body when a whole frame is in the buffer, with the header's size.
    std::optional<std::pair<size_t, size_t>> WholeFrame();
    bool Fill(int TimeoutMs);

    int FIn, FOut;
    String FBuffer;
    bool FEnded = false;
    std::optional<String> FBroken;  // why the frame at hand could not be read
};

} // namespace QunlyxLsp
