// DesignerCore: what the form designer does with the mouse and the keys, in form coordinates.
//
// The core knows the document, the selection and the gesture under way; a window forwards its
// input here (Press, Move, Release, Nudge) and paints what the core says (the grab handles, the
// rubber band, the outline of the container a drop would go into). Nothing here knows Qt, so a
// test can drag a grab handle without a window.
//
// Points are the form's client coordinates, the ones a stored form gives the controls that sit
// on it; a control inside a container is shown at its bounds moved by the container's client
// origin. Components that are not controls sit as icons along the form's bottom edge, in creation
// order, each in a cell of 80 pixels that leaves room under the icon for its name. The gestures, as in the form designer:
// - a press on a grab handle of the one selected control, and a drag, resizes it by that handle;
// - a press on the form's right or bottom edge (its last FormEdge pixels), or the corner where
//   they meet, and a drag resizes the form's client area;
// - a press on a control selects it (Shift or Ctrl adds or takes it away), and a drag moves the
//   selection; a press without a drag on one of several selected picks that one;
// - a press on the form's bare ground and a drag draws a rubber band that selects the form's
//   own controls and icons it touches (not what they hold);
// - with a class chosen on the palette (SetDropClass), a click drops a new component there, and
//   a drag drops it with the rectangle dragged as its bounds, inside the container under the
//   press when it takes controls (TakesControls); DropAtCentre drops one in the form's middle;
// - while a control moves or an edge of it is dragged, an edge or centre line that comes within
//   GuideReach of the same line of a neighbour (a control of the same parent) goes onto it, and
//   Guides says where to draw the line; otherwise positions go onto the grid when it snaps;
// - keys (Key): a plain arrow selects the nearest control in that direction among the selected
//   one's neighbours, Tab and Shift+Tab step through the components in creation order,
//   Ctrl+arrow moves the selection by a pixel, Shift+arrow sizes it by a pixel, Ctrl+Shift+arrow
//   moves it by a grid step; Escape ends a gesture under way, putting back what it moved.
// Each gesture that changed the form reports it once, on OnChanged, with the form as it stood
// before: one step for the undo history, however many moves the drag had, named as the Edit
// menu names it ("move 3 components", "resize Button1", "add Label1").
#pragma once

#include "DesignSelection.h"
#include "FormChange.h"
#include "FormDocument.h"
#include "UndoHistory.h"

#include <functional>
#include <optional>
#include <vector>

namespace QunlyxIde {

// Where moving and sizing put a control; with all off, positions go by the pixel.
struct TGrid {
    bool Snap = false;
    int Size = 8;
    bool Guides = false;  // align with the neighbours' lines (see GuideReach)
};

// The grid the host's designer uses: the user's settings ("SnapToGrid", "GridSize",
// "UseGuides" in the section "Designer" of the host's key, beside its recent files:
// HKEY_CURRENT_USER\Software\Vandrosk\QUNLYX IDE): snapping to 8 pixels, with guides, where
// they are not set. A stored size outside 2..128 is
// not a grid: the default size is used. Storing one is an EInvalidOperation.
TGrid DesignGrid();
void SetDesignGrid(const TGrid& Grid);

// A line a moving edge went onto: at X = Position from Y = From to To (Vertical), or at
// Y = Position from X = From to To, in form coordinates.
struct TGuide {
    bool Vertical;
    int Position, From, To;
    friend bool operator==(const TGuide&, const TGuide&) = default;
};

enum class THandle { None, NorthWest, North, NorthEast, East, SouthEast, South, SouthWest, West };

struct TGrabHandle {
    THandle Which;
    TRect Rect;  // the 5x5 square drawn and hit, centred on the control's edge
};

class TDesignerCore {
public:
    // The selection is Selection when given (the session's, which its commands share), else
    // the core's own.
    explicit TDesignerCore(TFormDocument& Document, TDesignSelection* Selection = nullptr);
    ~TDesignerCore();
    TDesignerCore(const TDesignerCore&) = delete;
    TDesignerCore& operator=(const TDesignerCore&) = delete;
    TFormDocument& Document() const { return FDocument; }

    void SetGrid(const TGrid& Grid) { FGrid = Grid; }
    const TGrid& Grid() const { return FGrid; }

    // The selection as the designer shows it: never empty (nothing selected is the form).
    const std::vector<TComponent*>& Selection() const { return FSelection; }
    bool Selected(const TComponent* Component) const;
    void Select(std::vector<TComponent*> Components);
    // By name; a name the form does not have is an EComponentError and the selection stays.
    void Select(const std::vector<String>& Names);
    // Tells of components that left the selection by being freed (removed by a command); until
    // then Selection may still list them, so whoever frees components calls this before it
    // looks at the selection again.
    void Prune();
    std::function<void()> OnSelectionChanged;
    // A gesture changed the form; Before is the form as it was, its Command the step's name.
    std::function<void(const TFormSnapshot& Before)> OnChanged;

    // Where the component is shown, in form coordinates (the form: its client area).
    TRect RectOf(const TComponent* Component) const;
    // The component a click at the point selects: an icon there, else the innermost control
    // the designer shows there (win controls above graphic ones, the later above the earlier;
    // a component's own parts stand for it), else the form.
    TComponent* ComponentAt(TPoint Point) const;
    // Where a control dropped at the point goes: the innermost shown container there.
    TWinControl* ContainerAt(TPoint Point) const;
    // The components that are not controls, in the order of their icons.
    std::vector<TComponent*> NonVisual() const;

    // Where the selected controls the designer shows are (the form is never marked).
    std::vector<TRect> MarkedRects() const;
    // The grab handles of the selected controls (the form has none), eight per control.
    std::vector<TGrabHandle> Handles() const;
    // The handle of the one selected control under the point; None with several selected,
    // whose handles mark them but do not size them.
    THandle HandleAt(TPoint Point) const;
    // The form's own edge under the point: East, South or SouthEast (the corner), else None.
    // A selected control's handle there comes first.
    static constexpr int FormEdge = 4;
    THandle FormEdgeAt(TPoint Point) const;
    // What a press at the point would size: a handle of the selected control, else the form's
    // edge, else None (for the mouse cursor).
    THandle SizerAt(TPoint Point) const;

    // A class chosen on the palette: the next press drops one. nullptr: none.
    void SetDropClass(TClass Class) { FDropClass = Class; }
    TClass DropClass() const { return FDropClass; }
    // The mouse over the form with no button held, for the drop outline.
    void Hover(TPoint Point) { FHover = Point; }
    // The container a drop at the hovered point would go into, while a class is chosen; an
    // empty rectangle otherwise.
    TRect DropOutline() const;

    // The left button went down at the point. A drop that the document refuses raises its
    // error, and the form is unchanged.
    void Press(TPoint Point, TShiftState Shift = {});
    // The mouse moved with the button held; true when the form changed (to be shown again).
    bool Move(TPoint Point);
    // The button came up where the last Move left it. A drop that the document refuses
    // raises its error, and the form is unchanged.
    void Release();
    // Ends the gesture under way without a step: what it moved or sized goes back. False when
    // there was none.
    bool Cancel();
    // The rubber band being drawn, or the rectangle a drop is being dragged out to, in form
    // coordinates; empty when none.
    TRect RubberBand() const;
    bool Dragging() const { return FGesture != TGesture::None; }
    // The controls the gesture under way moves or sizes; the form when it sizes the form.
    std::vector<TControl*> Changing() const;
    // The lines the moving edges went onto, while a control moves or is sized.
    const std::vector<TGuide>& Guides() const { return FGuides; }
    static constexpr int GuideReach = 4;
    // Ctrl+arrow, Shift+arrow and Ctrl+Shift+arrow; true when the form changed.
    bool Nudge(Word Key, TShiftState Shift);
    // A key pressed on the form, as the designer takes keys (the list above); true when it
    // was the designer's.
    bool Key(Word Key, TShiftState Shift);
    // Drops a new component of the class at the point and selects it.
    TComponent* Drop(TClass Class, TPoint Point);
    // Drops one in the middle of the form (a control centred there, on the grid when it snaps).
    TComponent* DropAtCentre(TClass Class);

private:
    enum class TGesture { None, Moving, Resizing, SizingForm, Banding, Placing };
    class TFormWatch;
    TPoint ClientOrigin(const TWinControl* Container) const;
    std::vector<TControl*> SelectedControls() const;
    std::vector<String> SelectedNames() const;
    int Snap(int Value) const;
    // The edge and centre lines of the moving control's neighbours, taken when a gesture starts.
    void TakeTargets(const TControl& Lead);
    // A control's line across one axis: its leading edge, its centre or its trailing edge. A
    // line aligns only with the lines of the same kind: left with left, centre with centre.
    enum class TLineKind { Start, Centre, End };
    struct TLine {
        int At;
        TLineKind Kind;
    };
    static std::vector<TLine> LinesOf(const TRect& R, bool Vertical);
    // The shift that puts the nearest of Lines within GuideReach onto a target line; nothing
    // when none is that near.
    std::optional<int> Align(const std::vector<TLine>& Lines, bool Vertical) const;
    // The guides of the lines of R (the lead's parent coordinates) that lie on a target line.
    void ShowGuides(const TRect& R, const std::vector<TLine>& Xs, const std::vector<TLine>& Ys, const TControl& Lead);
    TRect PlacingRect() const;
    TComponent* Place(TClass Class, TWinControl* Container, TPoint At, std::optional<TRect> Bounds, bool Centre);
    bool SelectNeighbour(Word Key);
    void StepThrough(bool Backwards);
    void Changed(const String& Before, const String& What);
    void TakeBefore();
    void Follow();

    TFormDocument& FDocument;
    // The session replaces a form (undo, a change taken back) before its window follows: the
    // core of the form that went hears nothing more of the selection it shared.
    std::unique_ptr<TFormWatch> FWatch;
    TGrid FGrid;
    std::unique_ptr<TDesignSelection> FOwnSelection;
    TDesignSelection& FShared;
    int FSubscription;
    std::vector<TComponent*> FSelection;  // FShared's, or the form when that is empty
    TClass FDropClass = nullptr;
    TPoint FHover{-1, -1};

    TGesture FGesture = TGesture::None;
    TPoint FPressAt, FLastAt;
    bool FMoved = false;
    String FBefore;
    THandle FHandle = THandle::None;
    std::vector<std::pair<TControl*, TRect>> FStart;
    Longint FFormWidth = 0, FFormHeight = 0;
    TClass FPlacing = nullptr;
    TWinControl* FPlacingInto = nullptr;
    // The neighbours' lines the moving control may align with (X: vertical lines), each with
    // the extent of its neighbour along it, in the moving control's parent's coordinates.
    struct TTarget {
        TLine Line;
        int From, To;
    };
    std::vector<TTarget> FTargetsX, FTargetsY;
    std::vector<TGuide> FGuides;
};

} // namespace QunlyxIde
