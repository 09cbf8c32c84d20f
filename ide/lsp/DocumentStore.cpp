#include "DocumentStore.h"

#include <algorithm>

namespace QunlyxLsp {

namespace {

// The UTF-16 code units of the UTF-8 character that starts with this byte.
int Utf16Units(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }
// Whether the byte continues a UTF-8 character.
bool Continues(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

TText::TText(String Content, TPositionEncoding Encoding) : FContent(std::move(Content)), FEncoding(Encoding) {
    FStarts.push_back(0);
    for (size_t i = 0; i < FContent.size(); ++i) {
        if (FContent[i] == '\n') FStarts.push_back(i + 1);
        // A lone CR ends a line too, as the protocol counts lines.
        else if (FContent[i] == '\r' && (i + 1 >= FContent.size() || FContent[i + 1] != '\n')) FStarts.push_back(i + 1);
    }
}

String TText::Line(int Index) const {
    if (Index < 0 || Index >= LineCount()) return {};
    const size_t start = FStarts[static_cast<size_t>(Index)];
    size_t end = Index + 1 < LineCount() ? FStarts[static_cast<size_t>(Index) + 1] : FContent.size();
    while (end > start && (FContent[end - 1] == '\n' || FContent[end - 1] == '\r')) --end;
    return FContent.substr(start, end - start);
}

size_t TText::Offset(TPosition Position) const {
    if (Position.Line < 0) return 0;
    if (Position.Line >= LineCount()) return FContent.size();
    const size_t start = FStarts[static_cast<size_t>(Position.Line)];
    const size_t end = start + Line(Position.Line).size();
    size_t at = start;
    for (int units = 0; at < end && units < Position.Character;) {
        const auto lead = static_cast<unsigned char>(FContent[at]);
        units += FEncoding == TPositionEncoding::Utf8 ? 1 : Utf16Units(lead);
        ++at;
        if (FEncoding == TPositionEncoding::Utf16)
            while (at < end && Continues(static_cast<unsigned char>(FContent[at]))) ++at;
    }
    return at;
}

TPosition TText::Position(size_t Offset) const {
    Offset = std::min(Offset, FContent.size());
    const auto after = std::upper_bound(FStarts.begin(), FStarts.end(), Offset);
    const int line = static_cast<int>(after - FStarts.begin()) - 1;
    const size_t start = FStarts[static_cast<size_t>(line)];
    int character = 0;
    for (size_t at = start; at < Offset; ++at) {
        const auto c = static_cast<unsigned char>(FContent[at]);
        if (FEncoding == TPositionEncoding::Utf8) ++character;
        else if (!Continues(c)) character += Utf16Units(c);
    }
    return {line, character};
}

TRange TText::Columns(int LineIndex, size_t From, size_t To) const {
    if (LineIndex < 0 || LineIndex >= LineCount()) return {};
    const size_t start = FStarts[static_cast<size_t>(LineIndex)];
    const size_t length = Line(LineIndex).size();
    return {Position(start + std::min(From, length)), Position(start + std::min(To, length))};
}

void TDocumentStore::Open(const String& Uri, int Version, String Text) {
    FDocuments[Uri] = TDocument{Uri, Version, TText(std::move(Text), FEncoding)};
}

void TDocumentStore::Change(const String& Uri, int Version, const std::vector<TTextChange>& Changes) {
    const auto found = FDocuments.find(Uri);
    if (found == FDocuments.end()) throw TDocumentError("Document " + Uri + " is not open");
    TText text = found->second.Text;
    for (const TTextChange& change : Changes) {
        if (!change.Range) {
            text = TText(change.Text, FEncoding);
            continue;
        }
        const size_t from = text.Offset(change.Range->Start), to = text.Offset(change.Range->End);
        if (to < from)
            throw TDocumentError("A change of " + Uri + " ends (line " + IntToStr(change.Range->End.Line) +
                                 ") before it starts (line " + IntToStr(change.Range->Start.Line) + ")");
        String content = text.Content();
        content.replace(from, to - from, change.Text);
        text = TText(std::move(content), FEncoding);
    }
    found->second.Text = std::move(text);
    found->second.Version = Version;
}

void TDocumentStore::Close(const String& Uri) { FDocuments.erase(Uri); }

const TDocument& TDocumentStore::Get(const String& Uri) const {
    const auto found = FDocuments.find(Uri);
    if (found == FDocuments.end()) throw TDocumentError("Document " + Uri + " is not open");
    return found->second;
}

} // namespace QunlyxLsp
