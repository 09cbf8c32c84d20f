// FormSurface: the designed form in design mode, where clicks select instead of acting.
//
// The form is the Qt widget set's design view of it, which reports the mouse and keys to the
// surface instead of acting on the controls: a click selects the control under it (Shift or
// Ctrl adds or takes it away), a drag from a selected control moves the selection, a drag from
// the form's bare ground draws a rubber band that selects the form's controls it touches, and
// with a palette class chosen a click drops a new component there, inside the container under
// the point when it takes controls. A double click asks for the component editor's Edit, the
// right button for its context menu, Delete for removal, Ctrl+arrows move the selection by a
// pixel and Shift+arrows size it. A component's own parts (a vector's edits) stand for the
// component. Components that are not controls have no place on the form; they sit as icons along its
// bottom edge, in creation order (drawn on a layer above the view that lets the mouse through),
// and can be selected but not moved.
//
// Positions are the form's client coordinates, the ones a stored form gives its controls.
#pragma once

#include "FormDocument.h"

#include <QWidget>

#include <functional>

namespace QunlyxIde {

class TFormSurface : public QWidget {
public:
    using TIconOf = std::function<QIcon(TClass)>;
    using TDropClass = std::function<TClass()>;
    TFormSurface(TIconOf IconOf, TDropClass DropClass, QWidget* Parent);
    ~TFormSurface() override;

    // Shows the document's form (nullptr: none); the selection is emptied.
    void SetDocument(TFormDocument* Document);
    TFormDocument* Document() const { return FDocument; }
    // Draws the form again after its model changed.
    void Refresh();

    const std::vector<TComponent*>& Selection() const { return FSelection; }
    void SetSelection(std::vector<TComponent*> Components);

    // The component a click at the point would select: the innermost visible control there, a
    // non-visual component's icon, or the form.
    TComponent* ComponentAt(QPoint FormPoint) const;
    // Where the component is drawn, in form coordinates (the form's own: its client area).
    QRect RectOf(TComponent* Component) const;
    // A PNG of the form as the designer shows it, with its frame and caption around it and the
    // icons of its components that are not controls; false when it cannot be written.
    bool SavePicture(const String& File) const;
    // The widget that takes the user's mouse and keys (the design view), for whoever delivers them.
    QWidget* InputLayer() const { return FView; }

    // What the window hears of the user's doings.
    std::function<void()> OnSelectionChanged;
    // The user changed the form: a drop or a move.
    std::function<void()> OnFormChanged;
    std::function<void(const QString& Message)> OnDropFailed;
    std::function<void(TComponent* Component)> OnEditRequested;
    std::function<void(TComponent* Component, QPoint GlobalPos)> OnContextMenuRequested;
    std::function<void()> OnDeleteRequested;

private:
    class TLayer;
    friend class TLayer;

    template <typename TCallback, typename... TArgs>
    static void Notify(const TCallback& Callback, TArgs&&... Args) {
        if (Callback) Callback(std::forward<TArgs>(Args)...);
    }
    void Press(QPoint at, TShiftState shift);
    void Move(QPoint at);
    void Release(QPoint at);
    void Drop(TClass cls, QPoint at);
    void Nudge(Word key, TShiftState shift);
    std::vector<TComponent*> NonVisual() const;
    TWinControl* ContainerAt(QPoint at) const;
    QPoint ClientOrigin(const TWinControl* Container) const;
    void ShowSelection();

    TIconOf FIconOf;
    TDropClass FDropClass;
    TFormDocument* FDocument = nullptr;
    std::vector<TComponent*> FSelection;
    QWidget* FView = nullptr;
    TLayer* FLayer;

    enum class TGesture { None, Moving, Banding };
    TGesture FGesture = TGesture::None;
    QPoint FPressAt, FLastAt;
    TWinControl* FBandContainer = nullptr;
    std::vector<std::pair<TControl*, QPoint>> FMoveStart;
    bool FMoved = false;
};

} // namespace QunlyxIde
