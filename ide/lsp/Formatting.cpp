#include "Formatting.h"

#include "Diagnostics.h"
#include "FormCheck.h"
#include "FormatCommand.h"

#include <array>

namespace QunlyxLsp {

namespace {

// A text's lines, each with its break, so that joining them gives the text back.
std::vector<String> Lines(const String& text) {
    std::vector<String> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const size_t next = end == String::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

// Past this many cells the longest common run is not worth its memory: one edit does.
constexpr size_t MaxCells = size_t(16) << 20;

} // namespace

TJson LineEdits(const TText& Text, const String& Target) {
    const std::vector<String> a = Lines(Text.Content()), b = Lines(Target);
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    const size_t n = a.size() - head - tail, m = b.size() - head - tail;
    // Runs of the middle parts: (from in a, count in a, from in b, count in b) to replace.
    std::vector<std::array<size_t, 4>> hunks;
    if (n == 0 && m == 0) return TJson::array();
    if (n * m > MaxCells || n == 0 || m == 0) {
        hunks.push_back({head, n, head, m});
    } else {
        // Lengths of the longest common subsequences of the suffixes.
        std::vector<std::vector<uint32_t>> lcs(n + 1, std::vector<uint32_t>(m + 1, 0));
        for (size_t i = n; i-- > 0;)
            for (size_t j = m; j-- > 0;)
                lcs[i][j] = a[head + i] == b[head + j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                ++i, ++j;
                continue;
            }
            const size_t fromA = i, fromB = j;
            while ((i < n || j < m) && !(i < n && j < m && a[head + i] == b[head + j])) {
                if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) ++j;
                else ++i;
            }
            hunks.push_back({head + fromA, i - fromA, head + fromB, j - fromB});
        }
    }
    std::vector<size_t> starts(1, 0);
    for (const String& line : a) starts.push_back(starts.back() + line.size());
    TJson edits = TJson::array();
    for (const auto& [fromA, countA, fromB, countB] : hunks) {
        String replacement;
        for (size_t k = 0; k < countB; ++k) replacement += b[fromB + k];
        const TRange range{Text.Position(starts[fromA]), Text.Position(starts[fromA + countA])};
        edits.push_back({{"range", RangeJson(range)}, {"newText", replacement}});
    }
    return edits;
}

TJson FormattingEdits(QunlyxIde::THost& Host, const String& FileName, const TText& Text) {
    const String& content = Text.Content();
    const std::vector<Byte> bytes(content.begin(), content.end());
    if (IsBinaryContent(content)) throw TFormatError("A binary form is not formatted as text");
    std::vector<Byte> canonical;
    try {
        canonical = QunlyxIde::CanonicalForm(FileName, bytes, Host.PaletteClasses());
    } catch (const Exception& e) {
        throw TFormatError("Not formatted: " + e.Message());
    }
    // What format would refuse to rewrite, formatting refuses too.
    if (const auto problems = QunlyxIde::CheckForm(Host, FileName, bytes); !problems.empty())
        throw TFormatError("Not formatted: line " + IntToStr(problems.front().Line) + ": " + problems.front().Message);
    return LineEdits(Text, String(canonical.begin(), canonical.end()));
}

} // namespace QunlyxLsp
