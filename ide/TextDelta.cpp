#include "TextDelta.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

namespace QunlyxIde {

namespace {

// Where each line of text[begin, end) starts, and after the last one end.
std::vector<size_t> LineStarts(const String& text, size_t begin, size_t end) {
    std::vector<size_t> starts{begin};
    const char* data = text.data();
    size_t at = begin;
    while (at < end) {
        const void* feed = std::memchr(data + at, '\n', end - at);
        at = feed ? static_cast<size_t>(static_cast<const char*>(feed) - data) + 1 : end;
        starts.push_back(at);
    }
    return starts;
}

// How many bytes a and b share at their start, and at their end, of the first Count: compared a
// block at a time, as a change to a big form leaves nearly all of it as it was.
constexpr size_t CompareBlock = 256;

size_t CommonStart(const char* a, const char* b, size_t count) {
    size_t i = 0;
    while (i + CompareBlock <= count && std::memcmp(a + i, b + i, CompareBlock) == 0) i += CompareBlock;
    while (i < count && a[i] == b[i]) ++i;
    return i;
}

size_t CommonEnd(const char* aEnd, const char* bEnd, size_t count) {
    size_t i = 0;
    while (i + CompareBlock <= count && std::memcmp(aEnd - i - CompareBlock, bEnd - i - CompareBlock, CompareBlock) == 0)
        i += CompareBlock;
    while (i < count && aEnd[-1 - static_cast<std::ptrdiff_t>(i)] == bEnd[-1 - static_cast<std::ptrdiff_t>(i)]) ++i;
    return i;
}

// The line feeds among Count bytes, eight at a time.
size_t CountFeeds(const char* text, size_t count) {
    constexpr std::uint64_t Ones = 0x0101010101010101ULL, Feeds = Ones * '\n', Low = Ones * 0x7F;
    size_t feeds = 0, i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        const std::uint64_t x = word ^ Feeds;  // a zero byte where a line feed was
        // 0x80 in each byte that was a line feed; the multiplication adds the bytes' flags up.
        const std::uint64_t flags = ~(((x & Low) + Low) | x | Low) >> 7;
        feeds += static_cast<size_t>((flags * Ones) >> 56);
    }
    for (; i < count; ++i) feeds += text[i] == '\n';
    return feeds;
}

bool LineStartsAt(const String& text, size_t at) { return at == 0 || text[at - 1] == '\n'; }

class TLines {
public:
    TLines(const String& Text, const std::vector<size_t>& Starts, size_t First, size_t Count)
        : FText(Text), FStarts(Starts), FFirst(First), FHashes(Count) {
        for (size_t i = 0; i < Count; ++i) FHashes[i] = std::hash<std::string_view>()(Line(i));
    }
    std::string_view Line(size_t i) const {
        const size_t start = FStarts[FFirst + i];
        return std::string_view(FText).substr(start, FStarts[FFirst + i + 1] - start);
    }
    size_t Hash(size_t i) const { return FHashes[i]; }

private:
    const String& FText;
    const std::vector<size_t>& FStarts;
    size_t FFirst;
    std::vector<size_t> FHashes;
};

bool SameLine(const TLines& a, size_t x, const TLines& b, size_t y) {
    return a.Hash(x) == b.Hash(y) && a.Line(x) == b.Line(y);
}

// Marks the lines of a that go and those of b that come in a shortest edit script, or returns
// false when that takes more than MaxEdits.
bool ShortestEdit(const TLines& a, size_t n, const TLines& b, size_t m, size_t MaxEdits, std::vector<bool>& removed,
                  std::vector<bool>& inserted) {
    const long max = static_cast<long>(std::min(n + m, MaxEdits));
    const long offset = max + 1;
    std::vector<long> v(static_cast<size_t>(2 * max + 3), 0);
    // After round d, the furthest x on each diagonal k in [-d, d], kept at d*d + k + d.
    std::vector<long> trace;
    const auto at = [&](long k) -> long& { return v[static_cast<size_t>(k + offset)]; };
    long rounds = -1;
    for (long d = 0; d <= max && rounds < 0; ++d) {
        for (long k = -d; k <= d; k += 2) {
            long x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            long y = x - k;
            while (x < static_cast<long>(n) && y < static_cast<long>(m) &&
                   SameLine(a, static_cast<size_t>(x), b, static_cast<size_t>(y)))
                ++x, ++y;
            at(k) = x;
            if (x >= static_cast<long>(n) && y >= static_cast<long>(m)) rounds = d;
        }
        trace.insert(trace.end(), v.begin() + (offset - d), v.begin() + (offset + d + 1));
    }
    if (rounds < 0) return false;
    const auto before = [&](long d, long k) { return trace[static_cast<size_t>((d - 1) * (d - 1) + k + d - 1)]; };
    long x = static_cast<long>(n), y = static_cast<long>(m);
    for (long d = rounds; d > 0; --d) {
        const long k = x - y;
        const bool down = k == -d || (k != d && before(d, k - 1) < before(d, k + 1));
        const long prevK = down ? k + 1 : k - 1;
        const long prevX = before(d, prevK), prevY = prevX - prevK;
        if (down) inserted[static_cast<size_t>(prevY)] = true;
        else removed[static_cast<size_t>(prevX)] = true;
        x = prevX;
        y = prevY;
    }
    return true;
}

} // namespace

TTextDelta TTextDelta::Between(const String& From, const String& To) {
    TTextDelta delta;
    delta.FFromSize = From.size();
    delta.FToSize = To.size();
    if (From == To) return delta;
    // The bytes both texts share at their start and at their end, each cut back to whole lines,
    // found without splitting them: a change to a big form is a few lines in the middle.
    const size_t shorter = std::min(From.size(), To.size());
    size_t head = CommonStart(From.data(), To.data(), shorter);
    head = head == 0 ? 0 : From.rfind('\n', head - 1) + 1;  // npos + 1 is 0: no line feed before it
    size_t tail = CommonEnd(From.data() + From.size(), To.data() + To.size(), shorter - head);
    size_t fromEnd = From.size() - tail, toEnd = To.size() - tail;
    if (!LineStartsAt(From, fromEnd) || !LineStartsAt(To, toEnd)) {
        const size_t feed = From.find('\n', fromEnd);
        const size_t skip = feed == String::npos ? tail : feed + 1 - fromEnd;
        fromEnd += skip;
        toEnd += skip;
    }
    const size_t firstLine = CountFeeds(From.data(), head);
    const std::vector<size_t> fromStarts = LineStarts(From, head, fromEnd), toStarts = LineStarts(To, head, toEnd);
    const size_t n = fromStarts.size() - 1, m = toStarts.size() - 1;
    const TLines a(From, fromStarts, 0, n), b(To, toStarts, 0, m);
    std::vector<bool> removed(n, false), inserted(m, false);
    if (!ShortestEdit(a, n, b, m, MaxEdits, removed, inserted)) {
        removed.assign(n, true);
        inserted.assign(m, true);
    }
    // Lines neither taken away nor put in are the ones both texts share, in the same order.
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && !removed[i] && !inserted[j]) {
            ++i, ++j;
            continue;
        }
        TLineRun run;
        run.FromLine = firstLine + i;
        run.ToLine = firstLine + j;
        run.FromOffset = fromStarts[i];
        run.ToOffset = toStarts[j];
        while ((i < n && removed[i]) || (j < m && inserted[j])) {
            if (i < n && removed[i]) ++i, ++run.RemovedLines;
            if (j < m && inserted[j]) ++j, ++run.InsertedLines;
        }
        run.Removed = From.substr(run.FromOffset, fromStarts[i] - run.FromOffset);
        run.Inserted = To.substr(run.ToOffset, toStarts[j] - run.ToOffset);
        delta.FRuns.push_back(std::move(run));
    }
    return delta;
}

String TTextDelta::ApplyTo(const String& From) const {
    const auto unfit = [] { return EInvalidOperation("The change does not fit the text it is applied to"); };
    if (From.size() != FFromSize) throw unfit();
    String to;
    to.reserve(FToSize);
    size_t copied = 0;
    for (const TLineRun& run : FRuns) {
        if (From.compare(run.FromOffset, run.Removed.size(), run.Removed) != 0) throw unfit();
        to.append(From, copied, run.FromOffset - copied);
        to += run.Inserted;
        copied = run.FromOffset + run.Removed.size();
    }
    to.append(From, copied, String::npos);
    return to;
}

TTextDelta TTextDelta::Inverse() const {
    TTextDelta inverse;
    inverse.FFromSize = FToSize;
    inverse.FToSize = FFromSize;
    inverse.FRuns.reserve(FRuns.size());
    for (const TLineRun& run : FRuns)
        inverse.FRuns.push_back(TLineRun{run.ToLine, run.FromLine, run.ToOffset, run.FromOffset, run.InsertedLines,
                                         run.RemovedLines, run.Inserted, run.Removed});
    return inverse;
}

size_t TTextDelta::Size() const {
    size_t size = 0;
    for (const TLineRun& run : FRuns) size += run.Removed.size() + run.Inserted.size();
    return size;
}

} // namespace QunlyxIde
