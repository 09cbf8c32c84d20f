// DesignAlign: the designer's Align and Size commands, as geometry of the selected controls.
//
// The rectangles are where the controls are shown, in form coordinates (TDesignerCore::RectOf),
// so controls in different containers line up on the screen. As in the classic designer the
// first selected control is the one the others go by: Lefts puts every left edge at its left
// edge, Centres every horizontal centre at its centre, and so on. Spacing keeps the two outer
// controls of the row (by left edge, or top edge) where they are and gives the ones between
// equal gaps, in their order along the row. Size makes widths or heights the smallest, the
// largest or a given one, keeping each top left corner. Aligning fewer than two rectangles, or
// spacing fewer than three, changes nothing.
#pragma once

#include "vcl/Controls.h"

#include <optional>
#include <vector>

namespace QunlyxIde {

enum class TLineUp { Lefts, Centres, Rights, Tops, Middles, Bottoms, SpaceAcross, SpaceDown };

std::vector<TRect> Aligned(const std::vector<TRect>& Rects, TLineUp How);

// What the Size dialog asks for each of width and height.
struct TSizeRule {
    enum TKind { Unchanged, Smallest, Largest, Exact } Kind = Unchanged;
    Longint Value = 0;  // the size, for Exact: at least 0
};

std::vector<TRect> Sized(const std::vector<TRect>& Rects, TSizeRule Width, TSizeRule Height);

// Moves and sizes each control as its shown rectangle went from Before to After; one with a
// negative size is an ERangeError from the control, and the ones before it keep their change.
void ApplyRects(const std::vector<TControl*>& Controls, const std::vector<TRect>& Before,
                const std::vector<TRect>& After);

} // namespace QunlyxIde
