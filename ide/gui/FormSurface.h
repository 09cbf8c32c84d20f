// FormSurface: the designed form in design mode, where clicks select instead of acting.
//
// The form is the Qt widget set's design view of it, which reports the mouse and keys to the
// surface instead of acting on the controls. The surface hands them to the designer core
// (DesignerCore.h), which selects, moves, resizes, bands and drops, and paints what the core
// says on a layer above the view that lets the mouse through: the grab handles of the
// selection, the rubber band, the outline of the container a drop would go into, and the icons
// of the components that are not controls, along the form's bottom edge, each with its palette
// picture and its name under it, and its name and class as its tool tip. A double click asks for
// the component editor's Edit, the right button for its context menu, Delete for removal; the
// other keys are the core's, and Escape with no gesture under way gives up the palette's choice.
// While a gesture moves or sizes controls, only those are drawn again. The grid is the host's
// design setting (DesignGrid).
//
// Positions are the form's client coordinates, the ones a stored form gives its controls.
#pragma once

#include "DesignerCore.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>

namespace QunlyxIde {

class TFormSurface : public QWidget {
public:
    using TIconOf = std::function<QIcon(TClass)>;
    using TDropClass = std::function<TClass()>;
    // The colour alignment guides are drawn in.
    static inline const QColor GuideColour{230, 0, 120};
    TFormSurface(TIconOf IconOf, TDropClass DropClass, QWidget* Parent);
    ~TFormSurface() override;

    // Shows the document's form (nullptr: none), with Selection as the selection (the
    // session's, which its commands share; nullptr: one of the surface's own). Nothing selected
    // there selects the form.
    void SetDocument(TFormDocument* Document, TDesignSelection* Selection = nullptr);
    TFormDocument* Document() const { return FDocument; }
    // Draws the form again after its model changed.
    void Refresh();
    // Drops a component of the class in the middle of the form (a double click on the palette).
    void DropAtCentre(TClass Class);

    const std::vector<TComponent*>& Selection() const;
    void SetSelection(std::vector<TComponent*> Components);

    // The component a click at the point would select (TDesignerCore::ComponentAt).
    TComponent* ComponentAt(QPoint FormPoint) const;
    // Where the component is drawn, in form coordinates (the form's own: its client area).
    QRect RectOf(TComponent* Component) const;
    // A PNG of the form as the designer shows it, with its frame and caption around it and the
    // icons of its components that are not controls; false when it cannot be written.
    bool SavePicture(const String& File) const;
    // The designer's state of the shown form (nullptr: none).
    TDesignerCore* Core() const { return FCore.get(); }
    // The widget that takes the user's mouse and keys (the design view), for whoever delivers them.
    QWidget* InputLayer() const { return FView; }

    // What the window hears of the user's doings.
    std::function<void()> OnSelectionChanged;
    // The user changed the form: a drop, a move, a resize; Step names it ("move 3 components").
    std::function<void(const String& Step)> OnFormChanged;
    std::function<void(const QString& Message)> OnDropFailed;
    std::function<void(TComponent* Component)> OnEditRequested;
    std::function<void(TComponent* Component, QPoint GlobalPos)> OnContextMenuRequested;
    std::function<void()> OnDeleteRequested;
    // Ctrl+X, Ctrl+C or Ctrl+V on the form: 'X', 'C' or 'V'.
    std::function<void(char Key)> OnClipboardKey;
    // Escape on the form with nothing under way: the palette's chosen class is given up.
    std::function<void()> OnChoiceCancelled;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    class TLayer;
    friend class TLayer;

    template <typename TCallback, typename... TArgs>
    static void Notify(const TCallback& Callback, TArgs&&... Args) {
        if (Callback) Callback(std::forward<TArgs>(Args)...);
    }
    void Press(QPoint at, TShiftState shift);
    void Hover(QPoint at);
    void ShowSelection();
    void RefreshChanging(const std::vector<TControl*>& Controls);

    TIconOf FIconOf;
    TDropClass FDropClass;
    TFormDocument* FDocument = nullptr;
    std::unique_ptr<TDesignerCore> FCore;
    QWidget* FView = nullptr;
    TLayer* FLayer;
    TRect FOutline;
};

} // namespace QunlyxIde
