// QtFormView: one form's controls as Qt widgets, kept in line with the model.
//
// In run mode a view holds a widget per control, made by the control's Qt widget-set class, and
// brings them in line with the model on Sync: controls that appeared get widgets, freed ones lose
// theirs (the view never touches a control it no longer finds in the form's tree); the widgets'
// input goes through Input to UserInput.h and the view syncs after it.
//
// In design mode the root is one canvas: a form of tens of thousands of controls is more than Qt
// can keep as sibling widgets (its painting recurses once per sibling). Sync takes each shown
// control's look (TQtLook: values, not the control) in painting order; the canvas paints the
// looks that meet the exposed area by applying each to one hidden widget of its class, a stamp,
// and rendering that, so a control looks as its widget would. The root reports the mouse and
// keys to the designer's callbacks.
#pragma once

#include "qt/QtWidgetSet.h"
#include "widgetset/WSControls.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;
class TTabSheet;

// A control's look as its Qt widget-set class saw it at one moment: where it sits in its parent
// and what to do to a widget of the class to show it so. It holds values, never the control, so
// a design view can paint a control that was freed since, until its next Sync.
struct TQtLook {
    QRect Geometry;
    std::function<void(QWidget&)> Apply;
};

// The part of a Qt widget-set class that a design view paints by.
class TQtWSLook {
public:
    virtual TQtLook Look(TControl& Control) const = 0;

protected:
    ~TQtWSLook() = default;
};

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
    // In design mode, brings only these controls (and what they hold) in line: a gesture that
    // moved or sized them changed nothing else. Any other view syncs whole.
    void SyncControls(const std::vector<TControl*>& Controls);
    // Runs a user's action on the model, then, in run mode, brings every view of the form in
    // line (a designer's callbacks refresh what they changed). What the action raises goes to
    // OnFailure, or, without one, to a message box.
    void Input(const std::function<void()>& Action) override;
    std::function<void()> OnInputDone;
    std::function<void(std::exception_ptr)> OnFailure;

    // The deepest control a user would hit at Point (form client coordinates), as a designer
    // sees the form: every control shows except the pages that are not active.
    TControl& HitTest(TPoint Point) const;

    // Where a design view shows the control of that name, in root coordinates; nothing when it
    // shows none (a freed control after Sync, one on a page that is not active).
    std::optional<QRect> ShownRect(const String& Name) const;
    // Paints the shown controls that meet Area (design mode).
    void PaintDesign(QPainter& Painter, const QRect& Area);

    // The view whose root is Widget, or nullptr.
    static TQtFormView* OfRoot(const QWidget* Widget);
    // Every view of Form.
    static std::vector<TQtFormView*> OfForm(const TCustomForm& Form);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SyncControl(TControl& Control, QWidget* ParentWidget, std::map<const TControl*, bool>& Live);
    // One shown control on the design canvas, in painting order.
    struct TDesignItem {
        TControl* Control;  // compared, never followed after its Sync
        String Name;
        const TWSControl* Class;
        QRect Rect, Clip;  // root coordinates; Clip: where its parents let it show
        TQtLook Look;
        size_t End;  // one past the last item of what it holds
    };
    void SyncDesign();
    // Control and what it holds, at Origin (its parent's place), with End counted in Into.
    void AddDesignItems(std::vector<TDesignItem>& Into, TControl& Control, QPoint Origin, const QRect& Clip);
    QWidget& StampOf(const TWSControl& Class, TControl& Control) const;
    const TDesignItem* ItemOf(const TControl* Control) const;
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
    std::vector<TDesignItem> FItems;
    std::unordered_map<const TControl*, size_t> FItemIndex;
    mutable std::map<const TWSControl*, std::unique_ptr<QWidget>> FStamps;
};

// The Qt widget-set classes (QtWSControls.cpp), one per control class.
void RegisterQtWSClasses(TWSClassRegistry& Registry);
