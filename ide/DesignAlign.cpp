#include "DesignAlign.h"

#include <algorithm>
#include <numeric>

namespace QunlyxIde {

namespace {

TRect MovedTo(const TRect& r, Longint left, Longint top) {
    return {left, top, left + r.Width(), top + r.Height()};
}

// Equal gaps between the outer two, which stay; Start and Size read one axis of a rectangle.
template <typename TStart, typename TSize, typename TPlace>
std::vector<TRect> Spaced(std::vector<TRect> rects, TStart start, TSize size, TPlace place) {
    if (rects.size() < 3) return rects;
    std::vector<size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return start(rects[a]) < start(rects[b]); });
    const TRect& first = rects[order.front()];
    const TRect& last = rects[order.back()];
    Longint used = 0;
    for (const TRect& r : rects) used += size(r);
    const Longint span = start(last) + size(last) - start(first);
    const auto gaps = static_cast<Longint>(rects.size() - 1);
    // Integer gaps, the remainder spread over the first ones, so the last keeps its place exactly.
    const Longint free = span - used;
    const Longint gap = free >= 0 ? free / gaps : -((-free) / gaps);
    Longint rest = free - gap * gaps;
    Longint at = start(first) + size(first);
    for (size_t i = 1; i + 1 < order.size(); ++i) {
        Longint step = gap;
        if (rest > 0) { ++step; --rest; }
        if (rest < 0) { --step; ++rest; }
        at += step;
        TRect& r = rects[order[i]];
        r = place(r, at);
        at += size(r);
    }
    return rects;
}

} // namespace

std::vector<TRect> Aligned(const std::vector<TRect>& Rects, TLineUp How) {
    std::vector<TRect> rects = Rects;
    if (rects.size() < 2) return rects;
    const TRect& by = Rects.front();
    for (TRect& r : rects) {
        switch (How) {
        case TLineUp::Lefts: r = MovedTo(r, by.Left, r.Top); break;
        case TLineUp::Centres: r = MovedTo(r, by.Left + (by.Width() - r.Width()) / 2, r.Top); break;
        case TLineUp::Rights: r = MovedTo(r, by.Right - r.Width(), r.Top); break;
        case TLineUp::Tops: r = MovedTo(r, r.Left, by.Top); break;
        case TLineUp::Middles: r = MovedTo(r, r.Left, by.Top + (by.Height() - r.Height()) / 2); break;
        case TLineUp::Bottoms: r = MovedTo(r, r.Left, by.Bottom - r.Height()); break;
        case TLineUp::SpaceAcross: case TLineUp::SpaceDown: break;
        }
    }
    if (How == TLineUp::SpaceAcross)
        return Spaced(rects, [](const TRect& r) { return r.Left; }, [](const TRect& r) { return r.Width(); },
                      [](const TRect& r, Longint at) { return MovedTo(r, at, r.Top); });
    if (How == TLineUp::SpaceDown)
        return Spaced(rects, [](const TRect& r) { return r.Top; }, [](const TRect& r) { return r.Height(); },
                      [](const TRect& r, Longint at) { return MovedTo(r, r.Left, at); });
    return rects;
}

namespace {

Longint SizeBy(const TSizeRule& rule, const std::vector<Longint>& sizes, Longint own) {
    switch (rule.Kind) {
    case TSizeRule::Unchanged: return own;
    case TSizeRule::Smallest: return *std::min_element(sizes.begin(), sizes.end());
    case TSizeRule::Largest: return *std::max_element(sizes.begin(), sizes.end());
    case TSizeRule::Exact:
        if (rule.Value < 0) throw ERangeError("A size of " + IntToStr(rule.Value) + " is negative");
        return rule.Value;
    }
    return own;
}

} // namespace

std::vector<TRect> Sized(const std::vector<TRect>& Rects, TSizeRule Width, TSizeRule Height) {
    std::vector<TRect> rects = Rects;
    if (rects.empty()) return rects;
    std::vector<Longint> widths, heights;
    for (const TRect& r : Rects) {
        widths.push_back(r.Width());
        heights.push_back(r.Height());
    }
    for (TRect& r : rects) {
        r.Right = r.Left + SizeBy(Width, widths, r.Width());
        r.Bottom = r.Top + SizeBy(Height, heights, r.Height());
    }
    return rects;
}

void ApplyRects(const std::vector<TControl*>& Controls, const std::vector<TRect>& Before,
                const std::vector<TRect>& After) {
    for (size_t i = 0; i < Controls.size() && i < Before.size() && i < After.size(); ++i) {
        TControl* c = Controls[i];
        if (Before[i] == After[i]) continue;
        c->SetBounds(c->Left() + After[i].Left - Before[i].Left, c->Top() + After[i].Top - Before[i].Top,
                     After[i].Width(), After[i].Height());
    }
}

} // namespace QunlyxIde
