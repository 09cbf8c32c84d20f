#include "FormSurface.h"

#include "QtPictures.h"
#include "qt/QtWidgetSet.h"
#include "widgetset/WidgetSet.h"
#include "vcl/ComCtrls.h"

#include <QImage>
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

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

} // namespace

// Draws the components that are not controls, and their selection, over the design view; the
// mouse goes through it to the view.
class TFormSurface::TLayer : public QWidget {
public:
    explicit TLayer(TFormSurface& Surface) : QWidget(&Surface), FSurface(Surface) {
        setObjectName("NonVisualLayer");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const std::vector<TComponent*>& selection = FSurface.FSelection;
        for (TComponent* c : FSurface.NonVisual()) {
            const QRect r = FSurface.RectOf(c);
            p.fillRect(r, QtColor(clBtnFace));
            p.setPen(QtColor(clBtnShadow));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            const QIcon icon = FSurface.FIconOf(c->ClassType());
            if (!icon.isNull()) icon.paint(&p, r.adjusted(2, 2, -2, -2));
            if (std::find(selection.begin(), selection.end(), c) == selection.end()) continue;
            const QColor mark = selection.size() == 1 ? QColor(Qt::black) : QColor(Qt::gray);
            for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                p.fillRect(QRect(corner - QPoint(HandleSize / 2, HandleSize / 2), QSize(HandleSize, HandleSize)), mark);
        }
    }

private:
    TFormSurface& FSurface;
};

TFormSurface::TFormSurface(TIconOf IconOf, TDropClass DropClass, QWidget* Parent)
    : QWidget(Parent), FIconOf(std::move(IconOf)), FDropClass(std::move(DropClass)), FLayer(new TLayer(*this)) {
    setObjectName("FormSurface");
}

TFormSurface::~TFormSurface() = default;

void TFormSurface::SetDocument(TFormDocument* Document) {
    delete FView;
    FView = nullptr;
    FDocument = Document;
    if (FDocument) {
        QtWidgetSet::TDesignViewCallbacks callbacks;
        const auto at = [](TPoint p) { return QPoint(p.X, p.Y); };
        callbacks.OnMouseDown = [this, at](TControl&, TPoint point, TShiftState shift) {
            if (shift.Contains(ssDouble)) {
                if (TComponent* c = ComponentAt(at(point))) Notify(OnEditRequested, c);
            } else if (shift.Contains(ssLeft)) {
                Press(at(point), shift);
            } else if (shift.Contains(ssRight)) {
                TComponent* c = ComponentAt(at(point));
                if (std::find(FSelection.begin(), FSelection.end(), c) == FSelection.end()) SetSelection({c});
            }
        };
        callbacks.OnMouseMove = [this, at](TControl&, TPoint point, TShiftState shift) {
            if (shift.Contains(ssLeft)) Move(at(point));
        };
        callbacks.OnMouseUp = [this, at](TControl&, TPoint point, TShiftState) { Release(at(point)); };
        callbacks.OnContextMenu = [this, at](TControl&, TPoint point, TPoint global) {
            TComponent* c = ComponentAt(at(point));
            if (!c) return;
            // The menu's Delete acts on the selection: it must hold what the menu is for.
            if (std::find(FSelection.begin(), FSelection.end(), c) == FSelection.end()) SetSelection({c});
            Notify(OnContextMenuRequested, c, at(global));
        };
        callbacks.OnKeyDown = [this](Word key, TShiftState shift) {
            if (key == VK_DELETE) Notify(OnDeleteRequested);
            else if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) Nudge(key, shift);
        };
        FView = QtWidgetSet::CreateDesignView(*FDocument->Root(), this, callbacks);
        FView->setObjectName("DesignView");
        FView->show();
    }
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
    if (FView && FDocument) {
        QtWidgetSet::Refresh(*FDocument->Root());
        FView->setGeometry(0, 0, size.width(), size.height());
    }
    FLayer->setGeometry(0, 0, size.width(), size.height());
    FLayer->raise();
    FLayer->update();
    ShowSelection();
}

bool TFormSurface::SavePicture(const String& File) const {
    if (!FView || !FDocument || !QtWidgetSet::SaveScreenshot(FView, File)) return false;
    const QString name = QString::fromStdString(File);
    QImage picture(name);
    if (NonVisual().empty()) return !picture.isNull();
    const TRect frame = WidgetSet()->FormFrame(FDocument->Root()->BorderStyle());
    QPainter painter(&picture);
    FLayer->render(&painter, QPoint(frame.Left, frame.Top), QRegion(), QWidget::DrawChildren);
    painter.end();
    return picture.save(name, "PNG");
}

void TFormSurface::ShowSelection() {
    if (!FView) return;
    std::vector<TControl*> controls;
    for (TComponent* c : FSelection)
        if (auto* control = dynamic_cast<TControl*>(c); control && c != FDocument->Root()) controls.push_back(control);
    QtWidgetSet::SetSelection(FView, controls);
    FLayer->update();
}

void TFormSurface::SetSelection(std::vector<TComponent*> Components) {
    std::erase(Components, nullptr);
    if (Components.empty() && FDocument) Components.push_back(FDocument->Root());
    if (Components == FSelection) return;
    FSelection = std::move(Components);
    ShowSelection();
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
            // A component's own parts (a vector's edits) are not the form's to select.
            if (c->Owner() != FDocument->Root()) break;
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
        if (auto* w = dynamic_cast<TWinControl*>(control); w && TakesControls(w) && Shown(w)) return w;
    return FDocument->Root();
}

void TFormSurface::Press(QPoint at, TShiftState shift) {
    if (!FDocument) return;
    FGesture = TGesture::None;
    FPressAt = FLastAt = at;
    FMoved = false;
    if (const TClass cls = FDropClass ? FDropClass() : nullptr) {
        Drop(cls, at);
        return;
    }
    TComponent* hit = ComponentAt(at);
    const bool adding = shift.Contains(ssShift) || shift.Contains(ssCtrl);
    if (adding && hit != FDocument->Root()) {
        std::vector<TComponent*> selection = FSelection;
        std::erase(selection, FDocument->Root());
        const auto it = std::find(selection.begin(), selection.end(), hit);
        if (it == selection.end()) selection.push_back(hit);
        else selection.erase(it);
        SetSelection(selection);
        return;
    }
    if (hit == FDocument->Root()) {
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
        const QRect band = QRect(FPressAt, at).normalized();
        QtWidgetSet::SetRubberBand(FView, TRect{band.left(), band.top(), band.right() + 1, band.bottom() + 1});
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
        QtWidgetSet::SetRubberBand(FView, TRect{0, 0, 0, 0});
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
    } else if (gesture == TGesture::Moving && FMoved) {
        FMoveStart.clear();
        Notify(OnFormChanged);
    } else if (gesture == TGesture::Moving && FSelection.size() > 1) {
        // A click that moved nothing picks that one of the selected components.
        SetSelection({ComponentAt(FPressAt)});
    }
}

void TFormSurface::Nudge(Word key, TShiftState shift) {
    // As the form designer does it: Ctrl+arrow moves the selection a pixel, Shift+arrow sizes it.
    if (!shift.Contains(ssCtrl) && !shift.Contains(ssShift)) return;
    const int dx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
    const int dy = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
    bool changed = false;
    for (TComponent* c : FSelection) {
        auto* control = dynamic_cast<TControl*>(c);
        if (!control || c == FDocument->Root()) continue;
        if (shift.Contains(ssShift))
            control->SetBounds(control->Left(), control->Top(), std::max(1, control->Width() + dx),
                               std::max(1, control->Height() + dy));
        else
            control->SetBounds(control->Left() + dx, control->Top() + dy, control->Width(), control->Height());
        changed = true;
    }
    if (!changed) return;
    Refresh();
    Notify(OnFormChanged);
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
