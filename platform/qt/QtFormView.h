// QtFormView: one form's controls as Qt widgets, kept in line with the model.
//
// A view holds a widget per control, made by the control's Qt widget-set class, and brings them
// in line with the model on Sync: controls that appeared get widgets, freed ones lose theirs
// (the view never touches a control it no longer finds in the form's tree). In run mode the
// widgets' input goes through Input to UserInput.h and the view syncs after it; in design mode
// the children are transparent to the mouse and the root reports what it gets to the designer's
// callbacks.
#pragma once

#include "qt/QtWidgetSet.h"
#include "widgetset/WSControls.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <map>
#include <memory>

class TTabSheet;

class TQtFormView : public QObject, public TWSInputSink {
public:
    // Builds the widgets; Parent nullptr makes the root a top-level window.
    TQtFormView(TCustomForm& Form, QWidget* Parent, bool Design, QtWidgetSet::TDesignViewCallbacks Callbacks = {});
    ~TQtFormView() override;

    // The form shown; a view whose form has been freed shows nothing and reports nothing.
    TCustomForm& Form() const { return *FForm; }
    bool FormAlive() const { return FForm != nullptr; }
    QWidget* Root() const { return FRoot; }
    bool Design() const { return FDesign; }
    QWidget* WidgetOf(const TControl* Control) const;

    void Sync();
    // Runs a user's action on the model, then brings every view of the form in line. What the
    // action raises goes to OnFailure, or, without one, to a message box.
    void Input(const std::function<void()>& Action) override;
    std::function<void()> OnInputDone;
    std::function<void(std::exception_ptr)> OnFailure;

    // The deepest control a user would hit at Point (form client coordinates), as a designer
    // sees the form: every control shows except the pages that are not active.
    TControl& HitTest(TPoint Point) const;

    // The view whose root is Widget, or nullptr.
    static TQtFormView* OfRoot(const QWidget* Widget);
    // Every view of Form.
    static std::vector<TQtFormView*> OfForm(const TCustomForm& Form);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SyncControl(TControl& Control, QWidget* ParentWidget, std::map<const TControl*, bool>& Live);
    void Prepare(TControl& Control, QWidget* Widget);
    bool RunModeEvent(QWidget* Widget, TControl* Control, QEvent* Event);
    bool DesignEvent(QEvent* Event);

    class TFormWatch;
    void FormFreed();

    TCustomForm* FForm;
    std::unique_ptr<TFormWatch> FWatch;
    bool FDesign;
    QtWidgetSet::TDesignViewCallbacks FCallbacks;
    QPointer<QWidget> FRoot;
    std::map<const TControl*, QPointer<QWidget>> FWidgets;
    std::map<const QWidget*, TControl*> FControls;
};

// The Qt widget-set classes (QtWSControls.cpp), one per control class.
void RegisterQtWSClasses(TWSClassRegistry& Registry);
