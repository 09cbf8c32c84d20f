#include "Transport.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace QunlyxLsp {

namespace {

// A header larger than this is no header of a client's: the reader gives up on the stream's
// framing rather than buffer without bound.
constexpr size_t MaxHeader = 8192;
// A document of a form is text; 256 MiB is far past any form and still fits the memory here.
constexpr size_t MaxBody = size_t(256) << 20;

} // namespace

std::optional<std::pair<size_t, size_t>> TTransport::WholeFrame() {
    const size_t end = FBuffer.find("\r\n\r\n");
    if (end == String::npos) {
        if (FBuffer.size() > MaxHeader) {
            FBuffer.clear();
            throw TFrameError("a message header of more than " + std::to_string(MaxHeader) + " bytes");
        }
        return std::nullopt;
    }
    const String header = FBuffer.substr(0, end);
    std::optional<size_t> length;
    for (size_t at = 0; at <= header.size();) {
        size_t next = header.find("\r\n", at);
        if (next == String::npos) next = header.size();
        const String line = header.substr(at, next - at);
        const size_t colon = line.find(':');
        if (colon != String::npos && SameText(Trim(line.substr(0, colon)), "Content-Length")) {
            const String digits = Trim(line.substr(colon + 1));
            char* stop = nullptr;
            const unsigned long long n = std::strtoull(digits.c_str(), &stop, 10);
            if (digits.empty() || *stop || digits[0] == '-' || n > MaxBody) {
                FBuffer.erase(0, end + 4);
                throw TFrameError("Content-Length " + QuotedStr(digits) + " is not a length of at most " +
                                  std::to_string(MaxBody) + " bytes");
            }
            length = static_cast<size_t>(n);
        }
        at = next + 2;
    }
    if (!length) {
        FBuffer.erase(0, end + 4);
        throw TFrameError("a message header without Content-Length: " + QuotedStr(header));
    }
    if (FBuffer.size() < end + 4 + *length) return std::nullopt;
    return std::pair{*length, end + 4};
}

bool TTransport::Fill(int TimeoutMs) {
    if (FEnded) return false;
    pollfd p{FIn, POLLIN, 0};
    const int ready = ::poll(&p, 1, TimeoutMs);
    if (ready == 0) return false;
    if (ready < 0) {
        if (errno == EINTR) return false;
        FEnded = true;
        return false;
    }
    char chunk[65536];
    const ssize_t n = ::read(FIn, chunk, sizeof chunk);
    if (n <= 0) {
        if (n < 0 && errno == EINTR) return false;
        FEnded = true;
        return false;
    }
    FBuffer.append(chunk, static_cast<size_t>(n));
    return true;
}

TTransport::TWait TTransport::Wait(int TimeoutMs) {
    for (;;) {
        if (FBroken) return TWait::Message;
        try {
            if (WholeFrame()) return TWait::Message;
        } catch (const TFrameError& e) {
            // A broken frame is a message too, one that Take answers with its error.
            FBroken = e.Message();
            return TWait::Message;
        }
        if (FEnded) {
            if (FBuffer.find_first_not_of(" \t\r\n") == String::npos) return TWait::End;
            FBuffer.clear();
            FBroken = "the input ended inside a message";
            return TWait::Message;
        }
        if (!Fill(TimeoutMs) && !FEnded && TimeoutMs >= 0) return TWait::Timeout;
    }
}

TJson TTransport::Take() {
    if (FBroken) {
        const String reason = *FBroken;
        FBroken.reset();
        throw TFrameError(reason);
    }
    const auto frame = WholeFrame();
    if (!frame) throw TFrameError("no whole message is waiting");
    const String body = FBuffer.substr(frame->second, frame->first);
    FBuffer.erase(0, frame->second + frame->first);
    try {
        return TJson::parse(body);
    } catch (const TJson::exception& e) {
        throw TFrameError(String("the message is not JSON: ") + e.what());
    }
}

void TTransport::Send(const TJson& Message) { SendText(QunlyxIde::JsonText(Message, true)); }

void TTransport::SendText(const String& Body) {
    const String frame = "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body;
    for (size_t written = 0; written < frame.size();) {
        const ssize_t n = ::write(FOut, frame.data() + written, frame.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // The client has gone: nothing more can reach it, and the loop ends at the input's end.
        if (n <= 0) return;
        written += static_cast<size_t>(n);
    }
}

} // namespace QunlyxLsp
