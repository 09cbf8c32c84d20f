#include "FormSurface.h"

#include "QtPictures.h"
#include "qt/QtWidgetSet.h"
#include "widgetset/WidgetSet.h"

#include <QImage>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace QunlyxIde {

namespace {

const int HandleSize = 5;

Qt::CursorShape CursorOf(THandle h) {
    switch (h) {
    case THandle::NorthWest:
    case THandle::SouthEast: return Qt::SizeFDiagCursor;
    case THandle::NorthEast:
    case THandle::SouthWest: return Qt::SizeBDiagCursor;
    case THandle::East:
    case THandle::West: return Qt::SizeHorCursor;
    case THandle::North:
    case THandle::South: return Qt::SizeVerCursor;
    case THandle::None: break;
    }
    return Qt::ArrowCursor;
}

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
TPoint ToTPoint(QPoint p) { return TPoint{p.x(), p.y()}; }

} // namespace

// Draws over the design view what the designer core says: the icons of the components that are
// not controls, the grab handles of the selection, the rubber band and the drop outline. The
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
        const TDesignerCore* core = FSurface.Core();
        if (!core) return;
        QPainter p(this);
        // The colours of the form's own widget, which the marks have always been drawn in.
        const QPalette colours = FSurface.FView ? FSurface.FView->palette() : palette();
        const std::vector<TComponent*>& selection = core->Selection();
        for (TComponent* c : core->NonVisual()) {
            const QRect r = ToQRect(core->RectOf(c));
            p.fillRect(r, QtColor(clBtnFace));
            p.setPen(QtColor(clBtnShadow));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            const QIcon icon = FSurface.FIconOf(c->ClassType());
            if (!icon.isNull()) icon.paint(&p, r.adjusted(2, 2, -2, -2));
            // The name under the icon, as the classic designer writes it, cut to the cell.
            p.setPen(colours.color(QPalette::WindowText));
            const QRect name(r.center().x() - 39, r.bottom() + 1, 78, 14);
            p.drawText(name, Qt::AlignHCenter | Qt::AlignTop,
                       p.fontMetrics().elidedText(QString::fromStdString(c->Name()), Qt::ElideRight, name.width()));
            if (!core->Selected(c)) continue;
            const QColor mark = selection.size() == 1 ? QColor(Qt::black) : QColor(Qt::gray);
            for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
                p.fillRect(QRect(corner - QPoint(HandleSize / 2, HandleSize / 2), QSize(HandleSize, HandleSize)), mark);
        }
        const QColor handle = colours.color(QPalette::Highlight);
        p.setPen(QPen(handle, 1, Qt::DotLine));
        for (const TRect& r : core->MarkedRects()) p.drawRect(ToQRect(r).adjusted(0, 0, -1, -1));
        for (const TGrabHandle& h : core->Handles()) p.fillRect(ToQRect(h.Rect), handle);
        if (const QRect outline = ToQRect(core->DropOutline()); !outline.isEmpty()) {
            p.setPen(QPen(handle, 2, Qt::SolidLine));
            p.drawRect(outline.adjusted(1, 1, -1, -1));
        }
        if (const QRect band = ToQRect(core->RubberBand()); !band.isEmpty()) {
            p.setPen(QPen(colours.color(QPalette::WindowText), 1, Qt::DashLine));
            p.drawRect(band.adjusted(0, 0, -1, -1));
        }
        // A colour of their own: a guide is neither a selection mark nor the form's ink.
        p.setPen(QPen(GuideColour, 1, Qt::SolidLine));
        for (const TGuide& g : core->Guides()) {
            if (g.Vertical) p.drawLine(g.Position, g.From, g.Position, g.To);
            else p.drawLine(g.From, g.Position, g.To, g.Position);
        }
    }

private:
    TFormSurface& FSurface;
};

TFormSurface::TFormSurface(TIconOf IconOf, TDropClass DropClass, QWidget* Parent)
    : QWidget(Parent), FIconOf(std::move(IconOf)), FDropClass(std::move(DropClass)), FLayer(new TLayer(*this)) {
    setObjectName("FormSurface");
}

TFormSurface::~TFormSurface() {
    // The view's callbacks reach the core: the view goes first.
    delete FView;
    FView = nullptr;
}

const std::vector<TComponent*>& TFormSurface::Selection() const {
    static const std::vector<TComponent*> none;
    return FCore ? FCore->Selection() : none;
}

void TFormSurface::SetDocument(TFormDocument* Document, TDesignSelection* Selection) {
    // The view may be taking its own input when its form goes (a paste by Ctrl+V, a context
    // menu's Bring to Front, which read the form anew): it goes once that input is done.
    if (FView) {
        FView->removeEventFilter(this);
        FView->hide();
        FView->deleteLater();
    }
    FView = nullptr;
    FCore.reset();
    FDocument = Document;
    if (FDocument) {
        if (Selection && Selection->Empty()) Selection->Set({FDocument->Root()});
        FCore = std::make_unique<TDesignerCore>(*FDocument, Selection);
        FCore->SetGrid(DesignGrid());
        FCore->OnSelectionChanged = [this] {
            ShowSelection();
            Notify(OnSelectionChanged);
        };
        FCore->OnChanged = [this](const TFormSnapshot& before) {
            Refresh();
            Notify(OnFormChanged, before.Command);
        };
        QtWidgetSet::TDesignViewCallbacks callbacks;
        const auto at = [](TPoint p) { return QPoint(p.X, p.Y); };
        callbacks.OnMouseDown = [this, at](TControl&, TPoint point, TShiftState shift) {
            if (shift.Contains(ssDouble)) {
                if (TComponent* c = ComponentAt(at(point))) Notify(OnEditRequested, c);
            } else if (shift.Contains(ssLeft)) {
                Press(at(point), shift);
            } else if (shift.Contains(ssRight)) {
                if (TComponent* c = FCore->ComponentAt(point); !FCore->Selected(c)) SetSelection({c});
            }
        };
        callbacks.OnMouseMove = [this, at](TControl&, TPoint point, TShiftState shift) {
            if (!shift.Contains(ssLeft)) {
                Hover(at(point));
            } else if (FCore->Dragging()) {
                if (FCore->Move(point)) RefreshChanging(FCore->Changing());
                FLayer->update();
            }
        };
        callbacks.OnMouseUp = [this](TControl&, TPoint point, TShiftState) {
            if (!FCore->Dragging()) return;
            if (FCore->Move(point)) RefreshChanging(FCore->Changing());
            try {
                FCore->Release();
            } catch (const Exception& e) {
                Notify(OnDropFailed, QString::fromStdString(e.ClassName() + ": " + e.Message()));
            }
            FLayer->update();
        };
        callbacks.OnContextMenu = [this, at](TControl&, TPoint point, TPoint global) {
            TComponent* c = FCore->ComponentAt(point);
            if (!c) return;
            // The menu's Delete acts on the selection: it must hold what the menu is for.
            if (!FCore->Selected(c)) SetSelection({c});
            Notify(OnContextMenuRequested, c, at(global));
        };
        callbacks.OnKeyDown = [this](Word key, TShiftState shift) {
            if (key == VK_DELETE) {
                Notify(OnDeleteRequested);
                return;
            }
            // The window's Edit menu has these as shortcuts; a key sent to the view itself (a
            // script's key-form) comes here instead.
            if (shift.Contains(ssCtrl) && !shift.Contains(ssShift) && !shift.Contains(ssAlt) && (key == 'X' || key == 'C' || key == 'V')) {
                Notify(OnClipboardKey, static_cast<char>(key));
                return;
            }
            const std::vector<TControl*> changing = FCore->Changing();
            if (!FCore->Key(key, shift)) {
                // Escape with no gesture under way takes back the palette's choice.
                if (key == VK_ESCAPE) Notify(OnChoiceCancelled);
            } else if (key == VK_ESCAPE) {
                RefreshChanging(changing);
            }
            FLayer->update();
        };
        FView = QtWidgetSet::CreateDesignView(*FDocument->Root(), this, callbacks);
        FView->setObjectName("DesignView");
        FView->installEventFilter(this);
        FView->show();
    }
    Refresh();
    Notify(OnSelectionChanged);
}

// A component that is not a control tells its class, as a palette button does.
bool TFormSurface::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FView && Event->type() == QEvent::ToolTip && FCore) {
        const auto* help = static_cast<QHelpEvent*>(Event);
        const QPoint at = help->pos();
        TComponent* c = FCore->ComponentAt({at.x(), at.y()});
        if (c && !dynamic_cast<TControl*>(c)) {
            QToolTip::showText(help->globalPos(), QString::fromStdString(c->Name() + ": " + c->ClassName()), FView);
            return true;
        }
        QToolTip::hideText();
    }
    return QWidget::eventFilter(Watched, Event);
}

void TFormSurface::RefreshChanging(const std::vector<TControl*>& Controls) {
    // Sizing the form changes the surface's size; a move or a resize only what it moves.
    if (!FDocument || !FView || std::find(Controls.begin(), Controls.end(), FDocument->Root()) != Controls.end())
        return Refresh();
    QtWidgetSet::Refresh(*FDocument->Root(), Controls);
}

void TFormSurface::DropAtCentre(TClass Class) {
    if (!FCore || !Class) return;
    try {
        FCore->DropAtCentre(Class);
    } catch (const Exception& e) {
        Notify(OnDropFailed, QString::fromStdString(e.ClassName() + ": " + e.Message()));
    }
    FLayer->update();
}

void TFormSurface::Refresh() {
    // Whatever the models lost (a component removed by a command) leaves the selection too.
    if (FCore) FCore->Prune();
    const QSize size = FDocument ? QSize(FDocument->Root()->ClientWidth(), FDocument->Root()->ClientHeight()) : QSize(0, 0);
    setFixedSize(size);
    if (FView && FDocument) {
        QtWidgetSet::Refresh(*FDocument->Root());
        FView->setGeometry(0, 0, size.width(), size.height());
    }
    FLayer->setGeometry(0, 0, size.width(), size.height());
    FLayer->raise();
    ShowSelection();
}

bool TFormSurface::SavePicture(const String& File) const {
    if (!FView || !FDocument) return false;
    QImage picture = QtWidgetSet::Screenshot(FView);
    if (picture.isNull()) return false;
    // The designer's marks and icons, where the frame puts the client area.
    const TRect frame = WidgetSet()->FormFrame(FDocument->Root()->BorderStyle());
    QPainter painter(&picture);
    FLayer->render(&painter, QPoint(frame.Left, frame.Top), QRegion(), QWidget::DrawChildren);
    painter.end();
    // zlib's fastest level, as the widget set writes its pictures: a big form is a big picture.
    return picture.save(QString::fromStdString(File), "PNG", 80);
}

void TFormSurface::ShowSelection() { FLayer->update(); }

void TFormSurface::SetSelection(std::vector<TComponent*> Components) {
    if (FCore) FCore->Select(std::move(Components));
}

QRect TFormSurface::RectOf(TComponent* Component) const {
    if (!FCore) return {};
    if (FDocument && Component == FDocument->Root()) return rect();
    return ToQRect(FCore->RectOf(Component));
}

TComponent* TFormSurface::ComponentAt(QPoint FormPoint) const {
    return FCore ? FCore->ComponentAt(ToTPoint(FormPoint)) : nullptr;
}

void TFormSurface::Press(QPoint at, TShiftState shift) {
    FCore->SetDropClass(FDropClass ? FDropClass() : nullptr);
    try {
        FCore->Press(ToTPoint(at), shift);
    } catch (const Exception& e) {
        Notify(OnDropFailed, QString::fromStdString(e.ClassName() + ": " + e.Message()));
    }
    FLayer->update();
}

void TFormSurface::Hover(QPoint at) {
    FCore->SetDropClass(FDropClass ? FDropClass() : nullptr);
    FCore->Hover(ToTPoint(at));
    if (FView)
        FView->setCursor(FCore->DropClass() ? Qt::CrossCursor : CursorOf(FCore->SizerAt(ToTPoint(at))));
    // The outline follows the container under the mouse; the rest of the time nothing is drawn.
    if (const TRect outline = FCore->DropOutline(); !(outline == FOutline)) {
        FOutline = outline;
        FLayer->update();
    }
}

} // namespace QunlyxIde
