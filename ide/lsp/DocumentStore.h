// DocumentStore: the documents the client has open, held as the client sends them.
//
// A document is its URI, its version and its text (UTF-8, as JSON carries it). The client sends
// the whole text on open and, per change, either the whole text again or a range and what
// replaces it (full and incremental sync alike). Positions are lines and characters; the
// characters are counted in UTF-16 code units unless the client and the server agreed on UTF-8
// (positionEncoding), and a position past the end of its line or of the document is clamped to
// it, as the protocol says. A change of a document that is not open, or one whose range ends
// before it starts, is a TDocumentError and changes nothing.
#pragma once

#include "rtl/SysUtils.h"

#include <map>
#include <optional>
#include <vector>

namespace QunlyxLsp {

class TDocumentError : public Exception { public: using Exception::Exception; };

struct TPosition {
    int Line = 0, Character = 0;
    bool operator==(const TPosition&) const = default;
};
struct TRange {
    TPosition Start, End;
};

enum class TPositionEncoding { Utf16, Utf8 };

// A text and its lines, converting between byte offsets and the protocol's positions.
class TText {
public:
    TText(String Content = {}, TPositionEncoding Encoding = TPositionEncoding::Utf16);
    const String& Content() const { return FContent; }
    int LineCount() const { return static_cast<int>(FStarts.size()); }
    // The line without its break.
    String Line(int Index) const;
    size_t Offset(TPosition Position) const;
    TPosition Position(size_t Offset) const;
    // The range of bytes [From, To) of line Line.
    TRange Columns(int Line, size_t From, size_t To) const;

private:
    String FContent;
    TPositionEncoding FEncoding;
    std::vector<size_t> FStarts;
};

struct TTextChange {
    std::optional<TRange> Range;  // none: the whole text
    String Text;
};

struct TDocument {
    String Uri;
    int Version = 0;
    TText Text;
};

class TDocumentStore {
public:
    explicit TDocumentStore(TPositionEncoding Encoding = TPositionEncoding::Utf16) : FEncoding(Encoding) {}
    void SetEncoding(TPositionEncoding Encoding) { FEncoding = Encoding; }
    TPositionEncoding Encoding() const { return FEncoding; }

    void Open(const String& Uri, int Version, String Text);
    // The changes in order, each on the text the one before left.
    void Change(const String& Uri, int Version, const std::vector<TTextChange>& Changes);
    void Close(const String& Uri);
    // The open document; a TDocumentError when it is not open.
    const TDocument& Get(const String& Uri) const;
    bool IsOpen(const String& Uri) const { return FDocuments.count(Uri) != 0; }

private:
    TPositionEncoding FEncoding;
    std::map<String, TDocument> FDocuments;
};

} // namespace QunlyxLsp
