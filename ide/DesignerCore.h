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
// order. The gestures, as in the form designer:
// - a press on a grab handle of the one selected control, and a drag, resizes it by that handle;
// - a press on a control selects it (Shift or Ctrl adds or takes it away), and a drag moves the
//   selection; a press without a drag on one of several selected picks that one;
// - a press on the form's bare ground and a drag draws a rubber band that selects the form's
//   own controls and icons it touches (not what they hold);
// - with a class chosen on the palette (SetDropClass), a press drops a new component there,
//   inside the container under the point when it takes controls (TakesControls);
// - Ctrl+arrow moves the selection by a pixel, Shift+arrow sizes it.
// Each gesture that changed the form reports it once, on OnChanged, with the form as it stood
// before: one step for the undo history, however many moves the drag had.
#pragma once

#include "DesignSelection.h"
#include "FormDocument.h"
#include "UndoHistory.h"

#include <functional>
#include <vector>

namespace QunlyxIde {

struct TGrid {
    bool Snap = false;  // off: positions go by the pixel, as they always have here
    int Size = 8;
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
    // A gesture changed the form; Before is the form as it was.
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
    // The button came up where the last Move left it.
    void Release();
    // The rubber band being drawn, in form coordinates; empty when none.
    TRect RubberBand() const;
    bool Dragging() const { return FGesture != TGesture::None; }
    // Ctrl+arrow and Shift+arrow; true when the form changed.
    bool Nudge(Word Key, TShiftState Shift);
    // Drops a new component of the class at the point and selects it.
    TComponent* Drop(TClass Class, TPoint Point);

private:
    enum class TGesture { None, Moving, Resizing, Banding };
    class TFormWatch;
    TPoint ClientOrigin(const TWinControl* Container) const;
    std::vector<TControl*> SelectedControls() const;
    int Snap(int Value) const;
    void Changed(const String& Before, const String& What);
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
};

} // namespace QunlyxIde
