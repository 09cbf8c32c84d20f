#include "FormSurface.h"

#include "QtPictures.h"
#include "rtl/TypInfo.h"
#include "vcl/ComCtrls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace QunlyxIde {

namespace {

const int IconTile = 28;
const int HandleSize = 5;

bool Shown(const TControl* control) {
    for (const TControl* c = control; c; c = c->Parent())
        if (!c->Visible() && c->Parent()) return false;
    return true;
}

String TextOf(const TComponent* component) {
    for (const char* name : {"Caption", "Text"})
        if (const TPropInfo* prop = GetPropInfo(component, name);
            prop && IsStringKind(prop->PropType()->Kind))
            return GetStrProp(component, prop);
    return component->Name();
}

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

} // namespace

// The form as its models describe it: each shown control's box with its colour and text.
class TFormSurface::TSketch : public QWidget {
public:
    explicit TSketch(TFormSurface& Surface) : QWidget(&Surface), FSurface(Surface) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        TFormDocument* document = FSurface.FDocument;
        if (!document) return;
        TForm* form = document->Root();
        p.fillRect(rect(), QtColor(form->Color()));
        // The designer's grid, every 8 pixels, as the form designer shows it.
        p.setPen(QtColor(clBtnShadow));
        for (int y = 0; y < height(); y += 8)
            for (int x = 0; x < width(); x += 8) p.drawPoint(x, y);
        DrawChildren(p, form);
        for (TComponent* c : FSurface.NonVisual()) {
            const QRect r = FSurface.RectOf(c);
            p.fillRect(r, QtColor(clBtnFace));
            p.setPen(QtColor(clBtnShadow));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            const QIcon icon = FSurface.FIconOf(c->ClassType());
            if (!icon.isNull()) icon.paint(&p, r.adjusted(2, 2, -2, -2));
        }
    }

private:
    void DrawChildren(QPainter& p, const TWinControl* parent) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* c = parent->Controls(i);
            if (!c->Visible()) continue;
            const QRect r = FSurface.RectOf(c);
            p.fillRect(r, QtColor(c->Color()));
            p.setPen(QtColor(clBtnShadow));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(QtColor(c->Font()->Color()));
            p.drawText(r.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::fromStdString(TextOf(c)));
            if (auto* w = dynamic_cast<TWinControl*>(c)) DrawChildren(p, w);
        }
    }

    TFormSurface& FSurface;
};

// Takes the user's input over the form and draws the selection and the rubber band on top.
class TFormSurface::TLayer : public QWidget {
public:
    explicit TLayer(TFormSurface& Surface) : QWidget(&Surface), FSurface(Surface) {
        setObjectName("DesignLayer");
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(false);
    }
    QRect Band;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool single = FSurface.FSelection.size() == 1;
        for (TComponent* c : FSurface.FSelection) {
            if (c == FSurface.FDocument->Root()) continue;
            const QRect r = FSurface.RectOf(c);
            const int xs[] = {r.left(), r.center().x(), r.right()};
            const int ys[] = {r.top(), r.center().y(), r.bottom()};
            for (int yi = 0; yi < 3; ++yi)
                for (int xi = 0; xi < 3; ++xi) {
                    if (xi == 1 && yi == 1) continue;
                    const QRect h(xs[xi] - HandleSize / 2, ys[yi] - HandleSize / 2, HandleSize, HandleSize);
                    p.fillRect(h, single ? QColor(Qt::black) : QColor(Qt::gray));
                }
        }
        if (!Band.isNull()) {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(Band.normalized());
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        setFocus(Qt::MouseFocusReason);
        if (e->button() == Qt::LeftButton) FSurface.Press(e->position().toPoint(), e->modifiers());
        else if (e->button() == Qt::RightButton) {
            TComponent* c = FSurface.ComponentAt(e->position().toPoint());
            if (std::find(FSurface.FSelection.begin(), FSurface.FSelection.end(), c) == FSurface.FSelection.end())
                FSurface.SetSelection({c});
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) FSurface.Move(e->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) FSurface.Release(e->position().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        if (TComponent* c = FSurface.ComponentAt(e->position().toPoint())) FSurface.Notify(FSurface.OnEditRequested, c);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        TComponent* c = FSurface.ComponentAt(e->pos());
        if (c) FSurface.Notify(FSurface.OnContextMenuRequested, c, e->globalPos());
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Delete) FSurface.Notify(FSurface.OnDeleteRequested);
        else QWidget::keyPressEvent(e);
    }

private:
    TFormSurface& FSurface;
};

TFormSurface::TFormSurface(TIconOf IconOf, TDropClass DropClass, QWidget* Parent)
    : QWidget(Parent), FIconOf(std::move(IconOf)), FDropClass(std::move(DropClass)), FSketch(new TSketch(*this)),
      FLayer(new TLayer(*this)) {
    setObjectName("FormSurface");
}

TFormSurface::~TFormSurface() = default;

QWidget* TFormSurface::InputLayer() const { return FLayer; }

void TFormSurface::SetDocument(TFormDocument* Document) {
    FDocument = Document;
    FSelection.clear();
    if (FDocument) FSelection.push_back(FDocument->Root());
    Refresh();
    Notify(OnSelectionChanged);
}

void TFormSurface::Refresh() {
    // Whatever the models lost (a component removed by a command) leaves the selection too.
    if (FDocument) {
        const std::vector<TComponent*> all = FDocument->Components();
        std::erase_if(FSelection, [&](TComponent* c) {
            return c != FDocument->Root() && std::find(all.begin(), all.end(), c) == all.end();
        });
    }
    const QSize size = FDocument ? QSize(FDocument->Root()->ClientWidth(), FDocument->Root()->ClientHeight()) : QSize(0, 0);
    setFixedSize(size);
    FSketch->setGeometry(0, 0, size.width(), size.height());
    FLayer->setGeometry(0, 0, size.width(), size.height());
    FLayer->raise();
    FSketch->update();
    FLayer->update();
}

void TFormSurface::SetSelection(std::vector<TComponent*> Components) {
    std::erase(Components, nullptr);
    if (Components.empty() && FDocument) Components.push_back(FDocument->Root());
    if (Components == FSelection) return;
    FSelection = std::move(Components);
    FLayer->update();
    Notify(OnSelectionChanged);
}

std::vector<TComponent*> TFormSurface::NonVisual() const {
    std::vector<TComponent*> items;
    if (!FDocument) return items;
    for (TComponent* c : FDocument->Components())
        if (!dynamic_cast<TControl*>(c)) items.push_back(c);
    return items;
}

QPoint TFormSurface::ClientOrigin(const TWinControl* Container) const {
    if (!FDocument || Container == FDocument->Root() || !Container) return {0, 0};
    const QRect r = RectOf(const_cast<TWinControl*>(Container));
    const TRect client = Container->ClientRect();
    return r.topLeft() + QPoint(client.Left, client.Top);
}

QRect TFormSurface::RectOf(TComponent* Component) const {
    if (!FDocument) return {};
    if (Component == FDocument->Root()) return rect();
    if (auto* control = dynamic_cast<TControl*>(Component))
        return ToQRect(control->BoundsRect()).translated(ClientOrigin(control->Parent()));
    const std::vector<TComponent*> items = NonVisual();
    const auto at = std::find(items.begin(), items.end(), Component);
    if (at == items.end()) return {};
    const int index = static_cast<int>(at - items.begin());
    return QRect(4 + index * (IconTile + 4), height() - IconTile - 4, IconTile, IconTile);
}

TComponent* TFormSurface::ComponentAt(QPoint FormPoint) const {
    if (!FDocument) return nullptr;
    for (TComponent* c : NonVisual())
        if (RectOf(c).contains(FormPoint)) return c;
    TWinControl* container = FDocument->Root();
    TControl* found = FDocument->Root();
    for (bool deeper = true; deeper;) {
        deeper = false;
        // The last control drawn is the one on top.
        for (int i = container->ControlCount() - 1; i >= 0; --i) {
            TControl* c = container->Controls(i);
            if (!c->Visible() || !RectOf(c).contains(FormPoint)) continue;
            found = c;
            if (auto* w = dynamic_cast<TWinControl*>(c)) {
                container = w;
                deeper = true;
            }
            break;
        }
    }
    return found;
}

TWinControl* TFormSurface::ContainerAt(QPoint at) const {
    TComponent* c = ComponentAt(at);
    for (auto* control = dynamic_cast<TControl*>(c); control; control = control->Parent())
        if (auto* w = dynamic_cast<TWinControl*>(control); w && w->ControlStyle().Contains(csAcceptsControls) && Shown(w))
            return w;
    return FDocument->Root();
}

void TFormSurface::Press(QPoint at, Qt::KeyboardModifiers modifiers) {
    if (!FDocument) return;
    FGesture = TGesture::None;
    FPressAt = FLastAt = at;
    FMoved = false;
    if (const TClass cls = FDropClass ? FDropClass() : nullptr) {
        Drop(cls, at);
        return;
    }
    TComponent* hit = ComponentAt(at);
    const bool adding = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    if (adding && hit != FDocument->Root()) {
        std::vector<TComponent*> selection = FSelection;
        std::erase(selection, FDocument->Root());
        const auto it = std::find(selection.begin(), selection.end(), hit);
        if (it == selection.end()) selection.push_back(hit);
        else selection.erase(it);
        SetSelection(selection);
        return;
    }
    if (hit == FDocument->Root() || (adding && hit == FDocument->Root())) {
        FGesture = TGesture::Banding;
        FBandContainer = FDocument->Root();
        SetSelection({FDocument->Root()});
        return;
    }
    if (std::find(FSelection.begin(), FSelection.end(), hit) == FSelection.end()) SetSelection({hit});
    FGesture = TGesture::Moving;
    FMoveStart.clear();
    for (TComponent* c : FSelection)
        if (auto* control = dynamic_cast<TControl*>(c)) FMoveStart.emplace_back(control, QPoint(control->Left(), control->Top()));
}

void TFormSurface::Move(QPoint at) {
    FLastAt = at;
    if (FGesture == TGesture::Banding) {
        FLayer->Band = QRect(FPressAt, at);
        FLayer->update();
    } else if (FGesture == TGesture::Moving) {
        const QPoint delta = at - FPressAt;
        if (!FMoved && delta.manhattanLength() < 2) return;
        FMoved = true;
        for (const auto& [control, start] : FMoveStart)
            control->SetBounds(start.x() + delta.x(), start.y() + delta.y(), control->Width(), control->Height());
        Refresh();
    }
}

void TFormSurface::Release(QPoint at) {
    const TGesture gesture = FGesture;
    FGesture = TGesture::None;
    if (gesture == TGesture::Banding) {
        const QRect band = QRect(FPressAt, at).normalized();
        FLayer->Band = QRect();
        std::vector<TComponent*> touched;
        if (band.width() > 1 || band.height() > 1) {
            for (int i = 0; i < FBandContainer->ControlCount(); ++i) {
                TControl* c = FBandContainer->Controls(i);
                if (c->Visible() && RectOf(c).intersects(band)) touched.push_back(c);
            }
            for (TComponent* c : NonVisual())
                if (RectOf(c).intersects(band)) touched.push_back(c);
        }
        SetSelection(touched);
        FLayer->update();
    } else if (gesture == TGesture::Moving && FMoved) {
        FMoveStart.clear();
        Notify(OnFormChanged);
    }
}

void TFormSurface::Drop(TClass cls, QPoint at) {
    TWinControl* container = ContainerAt(at);
    const QPoint local = at - ClientOrigin(container);
    TComponent* added = nullptr;
    try {
        const bool control = cls->InheritsFrom(&TControl::Class());
        added = FDocument->Add(cls, {}, control && container != FDocument->Root() ? container : nullptr,
                               control ? std::optional(std::pair<Longint, Longint>(local.x(), local.y())) : std::nullopt);
    } catch (const Exception& e) {
        Notify(OnDropFailed, QString::fromStdString(e.ClassName() + ": " + e.Message()));
        return;
    }
    Refresh();
    SetSelection({added});
    Notify(OnFormChanged);
}

} // namespace QunlyxIde
