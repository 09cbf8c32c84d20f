#include "qt/QtFormView.h"

#include "qt/QtGraphics.h"
#include "qt/QtKeys.h"
#include "vcl/ComCtrls.h"
#include "widgetset/UserInput.h"
#include "widgetset/WidgetSet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTabBar>

#include <algorithm>

namespace {

std::vector<TQtFormView*>& Views() {
    static std::vector<TQtFormView*> views;
    return views;
}

const TWSControl& QtClassOf(const TControl& c) { return WidgetSet()->WSClassOf(c.ClassType()); }

// A designer shows every control, hidden ones too; of the pages only the active one.
bool ShownInDesign(const TControl& c) { return dynamic_cast<const TTabSheet*>(&c) ? c.Visible() : true; }

using QtKeys::ShiftOf;

// A Qt key as the class library's virtual key code and the text it types.
bool TranslateKey(const QKeyEvent& e, Word& key, TShiftState& shift, String& character) {
    const std::optional<UserInput::TKeyStroke> stroke = QtKeys::StrokeOf(e);
    if (!stroke) return false;
    key = stroke->Key;
    shift = stroke->Shift;
    character = stroke->Character;
    return true;
}

// The root of a design view: it paints the view's looks.
class TQtDesignCanvas : public QWidget {
public:
    TQtDesignCanvas(QWidget* Parent, TQtFormView& View) : QWidget(Parent), FView(View) {}

protected:
    void paintEvent(QPaintEvent* Event) override {
        QPainter p(this);
        FView.PaintDesign(p, Event->rect());
    }

private:
    TQtFormView& FView;
};

} // namespace

// Tells the view when its form is freed, so that it never reaches into a freed model.
class TQtFormView::TFormWatch : public TComponent {
public:
    TFormWatch(TQtFormView& View, TCustomForm& Form) : TComponent(nullptr), FView(View), FForm(&Form) { Form.FreeNotification(this); }
    ~TFormWatch() override {
        if (FForm) FForm->RemoveFreeNotification(this);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FForm) {
            FForm = nullptr;
            FView.FormFreed();
        }
    }

private:
    TQtFormView& FView;
    TCustomForm* FForm;
};

TQtFormView::TQtFormView(TCustomForm& Form, QWidget* Parent, bool Design, QtWidgetSet::TDesignViewCallbacks Callbacks)
    : FForm(&Form), FDesign(Design), FCallbacks(std::move(Callbacks)) {
    FWatch = std::make_unique<TFormWatch>(*this, Form);
    FRoot = FDesign ? new TQtDesignCanvas(Parent, *this) : static_cast<QWidget*>(QtClassOf(Form).CreateHandle(Form, Parent));
    // The view lives as long as its root: a parent deleting the root deletes the view.
    setParent(FRoot);
    Views().push_back(this);
    if (FDesign) {
        FRoot->setFocusPolicy(Qt::StrongFocus);
        FRoot->setMouseTracking(true);
        FRoot->installEventFilter(this);
    }
    Sync();
}

TQtFormView::~TQtFormView() { std::erase(Views(), this); }

void TQtFormView::FormFreed() {
    FForm = nullptr;
    FItems.clear();
    FItemIndex.clear();
    if (FRoot) FRoot->update();
    std::vector<QPointer<QWidget>> widgets;
    for (const auto& [control, widget] : FWidgets)
        if (widget != FRoot) widgets.push_back(widget);
    FWidgets.clear();
    FControls.clear();
    for (const QPointer<QWidget>& w : widgets) delete w.data();
}

TQtFormView* TQtFormView::OfRoot(const QWidget* Widget) {
    for (TQtFormView* v : Views())
        if (v->FRoot == Widget) return v;
    return nullptr;
}

std::vector<TQtFormView*> TQtFormView::OfForm(const TCustomForm& Form) {
    std::vector<TQtFormView*> found;
    for (TQtFormView* v : Views())
        if (v->FForm == &Form) found.push_back(v);
    return found;
}

QWidget* TQtFormView::WidgetOf(const TControl* Control) const {
    const auto at = FWidgets.find(Control);
    return at == FWidgets.end() ? nullptr : at->second.data();
}

void TQtFormView::Prepare(TControl& Control, QWidget* Widget) {
    FControls[Widget] = &Control;
    Widget->installEventFilter(this);
    for (QObject* child : Widget->children())
        if (auto* w = qobject_cast<QWidget*>(child)) {
            w->installEventFilter(this);
            FControls[w] = &Control;
        }
    auto* win = dynamic_cast<TWinControl*>(&Control);
    Widget->setFocusPolicy(win && win->TabStop() ? Qt::ClickFocus : Qt::NoFocus);
    QtClassOf(Control).ConnectInput(Control, Widget, *this);
}

void TQtFormView::SyncControl(TControl& Control, QWidget* ParentWidget, std::map<const TControl*, bool>& Live) {
    Live[&Control] = true;
    const TWSControl& ws = QtClassOf(Control);
    QWidget* w = WidgetOf(&Control);
    if (&Control == FForm) {
        w = FRoot;
        if (FWidgets.find(&Control) == FWidgets.end()) {
            FWidgets[&Control] = w;
            FControls[w] = &Control;
            w->installEventFilter(this);
        }
    } else if (!w) {
        w = static_cast<QWidget*>(ws.CreateHandle(Control, ParentWidget));
        FWidgets[&Control] = w;
        Prepare(Control, w);
    } else if (w->parentWidget() != ParentWidget) {
        w->setParent(ParentWidget);
    }
    // By the component's name, so a script or a test finds a control's widget as a user would.
    w->setObjectName(QtGraphics::ToQString(Control.Name()));
    ws.UpdateHandle(Control, w);
    if (&Control != FForm) w->setVisible(FDesign ? ShownInDesign(Control) : Control.Visible());
    if (auto* win = dynamic_cast<TWinControl*>(&Control)) {
        // The class library draws graphic controls below its win controls.
        for (bool graphic : {true, false})
            for (int i = 0; i < win->ControlCount(); ++i) {
                TControl* child = win->Controls(i);
                if ((dynamic_cast<TWinControl*>(child) == nullptr) != graphic) continue;
                SyncControl(*child, w, Live);
                if (QWidget* cw = WidgetOf(child)) cw->raise();
            }
    }
}

void TQtFormView::Sync() {
    if (!FRoot || !FForm) return;
    if (FDesign) {
        SyncDesign();
        return;
    }
    std::map<const TControl*, bool> live;
    SyncControl(*FForm, FRoot, live);
    std::vector<QPointer<QWidget>> stale;
    for (auto it = FWidgets.begin(); it != FWidgets.end();) {
        if (live.count(it->first)) {
            ++it;
            continue;
        }
        stale.push_back(it->second);
        it = FWidgets.erase(it);
    }
    for (auto it = FControls.begin(); it != FControls.end();)
        it = live.count(it->second) ? std::next(it) : FControls.erase(it);
    // A stale widget's children go with it; QPointer knows which are gone already.
    for (const QPointer<QWidget>& w : stale) delete w.data();
    if (!FDesign && FRoot->isVisible()) {
        if (TWinControl* active = FForm->ActiveControl(); active && active->CanFocus())
            if (QWidget* w = WidgetOf(active); w && !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
    }
}

namespace {

// A control's children in painting order: graphic controls below win controls, as the class
// library draws them; of each kind the later above the earlier.
template <class F>
void ForEachChild(TControl& Control, F Each) {
    auto* win = dynamic_cast<TWinControl*>(&Control);
    if (!win) return;
    for (bool graphic : {true, false})
        for (int i = 0; i < win->ControlCount(); ++i) {
            TControl* child = win->Controls(i);
            if ((dynamic_cast<TWinControl*>(child) == nullptr) == graphic) Each(*child);
        }
}

} // namespace

void TQtFormView::SyncDesign() {
    QtClassOf(*FForm).UpdateHandle(*FForm, FRoot);
    FRoot->setObjectName(QtGraphics::ToQString(FForm->Name()));
    FItems.clear();
    FItemIndex.clear();
    const QRect all(QPoint(0, 0), QSize(FForm->ClientWidth(), FForm->ClientHeight()));
    ForEachChild(*FForm, [&](TControl& child) { AddDesignItems(FItems, child, QPoint(0, 0), all); });
    FItemIndex.reserve(FItems.size());
    for (size_t i = 0; i < FItems.size(); ++i) FItemIndex[FItems[i].Control] = i;
    FRoot->update();
}

void TQtFormView::AddDesignItems(std::vector<TDesignItem>& Into, TControl& Control, QPoint Origin, const QRect& Clip) {
    if (!ShownInDesign(Control)) return;
    const TWSControl& ws = QtClassOf(Control);
    const auto* looks = dynamic_cast<const TQtWSLook*>(&ws);
    TQtLook look = looks ? looks->Look(Control)
                         : TQtLook{QRect(Control.Left(), Control.Top(), Control.Width(), Control.Height()), {}};
    const QRect rect = look.Geometry.translated(Origin);
    // Made while the control is there to make it from; painting never needs the control.
    if (look.Apply) StampOf(ws, Control);
    const size_t index = Into.size();
    Into.push_back({&Control, Control.Name(), &ws, rect, Clip, std::move(look), 0});
    const QRect inner = Clip & rect;
    ForEachChild(Control, [&](TControl& child) { AddDesignItems(Into, child, rect.topLeft(), inner); });
    Into[index].End = Into.size();
}

void TQtFormView::SyncControls(const std::vector<TControl*>& Controls) {
    if (!FDesign || !FRoot || !FForm) return Sync();
    QRegion dirty;
    for (TControl* control : Controls) {
        const auto at = FItemIndex.find(control);
        if (at == FItemIndex.end()) return Sync();
        const size_t first = at->second, count = FItems[first].End - first;
        const TDesignItem& was = FItems[first];
        std::vector<TDesignItem> again;
        AddDesignItems(again, *control, was.Rect.topLeft() - was.Look.Geometry.topLeft(), was.Clip);
        // A control that gained or lost shown controls changed the structure, which only a
        // whole Sync follows.
        if (again.size() != count) return Sync();
        for (size_t k = 0; k < count; ++k) {
            TDesignItem& item = FItems[first + k];
            if (item.Control != again[k].Control) return Sync();
            dirty += item.Rect & item.Clip;
            again[k].End += first;
            item = std::move(again[k]);
            dirty += item.Rect & item.Clip;
        }
    }
    FRoot->update(dirty);
}

const TQtFormView::TDesignItem* TQtFormView::ItemOf(const TControl* Control) const {
    const auto at = FItemIndex.find(Control);
    return at == FItemIndex.end() ? nullptr : &FItems[at->second];
}

std::optional<QRect> TQtFormView::ShownRect(const String& Name) const {
    for (const TDesignItem& item : FItems)
        if (SameText(item.Name, Name)) return item.Rect;
    return std::nullopt;
}

QWidget& TQtFormView::StampOf(const TWSControl& Class, TControl& Control) const {
    std::unique_ptr<QWidget>& stamp = FStamps[&Class];
    // A window that is never shown; rendering it paints what its widget would show.
    if (!stamp) stamp.reset(static_cast<QWidget*>(Class.CreateHandle(Control, nullptr)));
    return *stamp;
}

void TQtFormView::PaintDesign(QPainter& Painter, const QRect& Area) {
    if (!FRoot) return;
    const QPalette palette = FRoot->palette();
    for (size_t i = 0; i < FItems.size();) {
        TDesignItem& item = FItems[i];
        const QRect shown = item.Rect & item.Clip & Area;
        // What the control holds shows only inside it.
        if (shown.isEmpty()) {
            i = item.End;
            continue;
        }
        ++i;
        const auto stamp = FStamps.find(item.Class);
        if (!item.Look.Apply || stamp == FStamps.end()) continue;
        QWidget& w = *stamp->second;
        w.setPalette(palette);
        w.resize(item.Rect.size());
        item.Look.Apply(w);
        // Only the part that shows, rendered on its own and then drawn: rendering into the
        // painter of a widget that is itself being rendered (a window's screenshot) loses the
        // painter's offset.
        const QRect part = shown.translated(-item.Rect.topLeft());
        QImage picture(part.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        w.render(&picture, QPoint(0, 0), QRegion(part), QWidget::DrawChildren);
        Painter.drawImage(shown.topLeft(), picture);
    }
}

void TQtFormView::Input(const std::function<void()>& Action) {
    const QPointer<TQtFormView> alive(this);
    try {
        Action();
        // A designer brings its views in line itself, and only as far as it changed them. The
        // action may have taken this view away (a paste that replaced the form it showed).
        if (alive && FForm && !FDesign)
            for (TQtFormView* v : OfForm(*FForm)) v->Sync();
        if (alive && OnInputDone) OnInputDone();
    } catch (...) {
        if (alive && OnFailure) OnFailure(std::current_exception());
        else {
            String message = "Unknown error";
            try {
                throw;
            } catch (const Exception& e) {
                message = e.Message();
            } catch (const std::exception& e) {
                message = e.what();
            } catch (...) {
            }
            if (alive && FCallbacks.OnError) FCallbacks.OnError(message);
            else QMessageBox::critical(alive ? FRoot.data() : nullptr, QApplication::applicationName(), QtGraphics::ToQString(message));
        }
    }
}

TControl& TQtFormView::HitTest(TPoint Point) const {
    TControl* hit = FForm;
    TWinControl* container = FForm;
    for (bool deeper = true; deeper;) {
        deeper = false;
        // Win controls lie above graphic controls; of each, the later is on top.
        for (bool win : {true, false}) {
            for (int i = container->ControlCount() - 1; i >= 0 && !deeper; --i) {
                TControl* c = container->Controls(i);
                if ((dynamic_cast<TWinControl*>(c) != nullptr) != win || !ShownInDesign(*c)) continue;
                const TRect b = c->BoundsRect();
                if (Point.X < b.Left || Point.X >= b.Right || Point.Y < b.Top || Point.Y >= b.Bottom) continue;
                Point = TPoint{Point.X - b.Left, Point.Y - b.Top};
                hit = c;
                deeper = true;
            }
            if (deeper) break;
        }
        auto* next = dynamic_cast<TWinControl*>(hit);
        if (!deeper || !next) break;
        container = next;
        // On a page control's row of tabs, the tab's page is what the designer points at.
        if (auto* pages = dynamic_cast<TPageControl*>(hit)) {
            const TDesignItem* item = ItemOf(pages);
            QWidget* w = item && item->Look.Apply ? &StampOf(*item->Class, *pages) : WidgetOf(pages);
            if (item && w) {
                w->resize(item->Rect.size());
                item->Look.Apply(*w);
            }
            if (w)
                if (auto* tabs = w->findChild<QTabBar*>()) {
                    const int index = tabs->tabAt(QPoint(Point.X - tabs->x(), Point.Y - tabs->y()));
                    int visible = 0;
                    for (int i = 0; i < pages->PageCount() && index >= 0; ++i)
                        if (pages->Pages(i)->TabVisible() && visible++ == index) return *pages->Pages(i);
                }
        }
    }
    return *hit;
}

bool TQtFormView::eventFilter(QObject* Watched, QEvent* Event) {
    auto* widget = qobject_cast<QWidget*>(Watched);
    if (!widget || !FForm) return false;
    if (FDesign) return widget == FRoot && DesignEvent(Event);
    const auto at = FControls.find(widget);
    return RunModeEvent(widget, at == FControls.end() ? nullptr : at->second, Event);
}

bool TQtFormView::RunModeEvent(QWidget* Widget, TControl* Control, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::KeyPress: {
        Word key = 0;
        TShiftState shift;
        String character;
        if (TranslateKey(*static_cast<QKeyEvent*>(Event), key, shift, character))
            Input([&] { UserInput::Key(*FForm, key, shift, character); });
        return true;
    }
    case QEvent::KeyRelease: return true;
    // Taking the override keeps Qt's own accelerators of buttons and tabs out: the key comes as a
    // key press, and the form finds the control its accelerator names, as in every widget set.
    case QEvent::ShortcutOverride: Event->accept(); return true;
    case QEvent::Resize:
        // Only the user's resizing, not the size Sync gave the window.
        if (Widget == FRoot && Event->spontaneous()) {
            const QSize size = static_cast<QResizeEvent*>(Event)->size();
            if (size.width() != FForm->ClientWidth() || size.height() != FForm->ClientHeight())
                Input([this, size] { UserInput::Resize(*FForm, size.width(), size.height()); });
        }
        return false;
    case QEvent::Move:
        if (Widget == FRoot && Widget->isWindow() && Event->spontaneous()) {
            const QPoint place = Widget->pos();
            if (place.x() != FForm->Left() || place.y() != FForm->Top()) {
                Widget->setProperty("qunlyxPlace", place);
                Input([this, place] { UserInput::Move(*FForm, place.x(), place.y()); });
            }
        }
        return false;
    case QEvent::MouseButtonPress:
        // A press moves the focus to what can take it; the model decides, Sync shows it.
        if (auto* win = dynamic_cast<TWinControl*>(Control);
            win && win != FForm && win != FForm->ActiveControl() && win->TabStop() && win->CanFocus())
            Input([win] { UserInput::Focus(*win); });
        return false;
    case QEvent::Close:
        if (Widget == FRoot && FForm->Modal()) {
            Event->ignore();
            Input([this] { UserInput::CloseWindow(*FForm); });
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease: {
        // Controls without a widget of their own that clicks (labels, panels) are clicked here.
        auto* m = static_cast<QMouseEvent*>(Event);
        if (Control && Control != FForm && m->button() == Qt::LeftButton && Widget == WidgetOf(Control) &&
            Widget->rect().contains(m->position().toPoint()) &&
            !Widget->inherits("QAbstractButton") && !Widget->inherits("QLineEdit") && !Widget->inherits("QComboBox") &&
            dynamic_cast<TTabSheet*>(Control) == nullptr && dynamic_cast<TPageControl*>(Control) == nullptr)
            Input([Control] { UserInput::Click(*Control); });
        return false;
    }
    default: return false;
    }
}

bool TQtFormView::DesignEvent(QEvent* Event) {
    const auto report = [&](const std::function<void(TControl&, TPoint, TShiftState)>& callback, QMouseEvent* m, TShiftState extra) {
        if (!callback) return;
        const QPoint p = m->position().toPoint();
        const TPoint point{p.x(), p.y()};
        TControl& hit = HitTest(point);
        TShiftState shift = ShiftOf(m->modifiers(), m->buttons() | m->button()) + extra;
        Input([&] { callback(hit, point, shift); });
    };
    switch (Event->type()) {
    case QEvent::MouseButtonPress: report(FCallbacks.OnMouseDown, static_cast<QMouseEvent*>(Event), {}); return true;
    case QEvent::MouseButtonDblClick: {
        TShiftState dbl;
        dbl.Include(ssDouble);
        report(FCallbacks.OnMouseDown, static_cast<QMouseEvent*>(Event), dbl);
        return true;
    }
    case QEvent::MouseMove: report(FCallbacks.OnMouseMove, static_cast<QMouseEvent*>(Event), {}); return true;
    case QEvent::MouseButtonRelease: report(FCallbacks.OnMouseUp, static_cast<QMouseEvent*>(Event), {}); return true;
    case QEvent::ContextMenu: {
        if (!FCallbacks.OnContextMenu) return true;
        auto* c = static_cast<QContextMenuEvent*>(Event);
        const TPoint point{c->pos().x(), c->pos().y()}, global{c->globalPos().x(), c->globalPos().y()};
        TControl& hit = HitTest(point);
        Input([&] { FCallbacks.OnContextMenu(hit, point, global); });
        return true;
    }
    case QEvent::KeyPress: {
        if (!FCallbacks.OnKeyDown) return false;
        Word key = 0;
        TShiftState shift;
        String character;
        if (!TranslateKey(*static_cast<QKeyEvent*>(Event), key, shift, character) || key == 0) return false;
        Input([&] { FCallbacks.OnKeyDown(key, shift); });
        return true;
    }
    default: return false;
    }
}
