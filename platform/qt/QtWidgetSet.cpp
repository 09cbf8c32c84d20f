#include "qt/QtWidgetSet.h"

#include "qt/QtFormView.h"
#include "qt/QtGraphics.h"
#include "widgetset/headless/HeadlessWidgetSet.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <qdrawutil.h>

#include <memory>

using namespace QtGraphics;

namespace {

// The classic window frame, as the headless widget set measures it, so a form's Width and
// Height mean the same in both; a window manager's own frame lies outside the client area.
class TQtWidgetSet : public TWidgetSet {
public:
    TQtWidgetSet() { RegisterQtWSClasses(FClasses); }

    TModalResult ShowModal(TCustomForm& Form) override;
    TRect FormFrame(TFormBorderStyle Style) const override { return HeadlessWidgetSet().FormFrame(Style); }
    TRect ScreenRect() const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return HeadlessWidgetSet().ScreenRect();
        // The right and bottom edges are computed because QRect::right() is the last pixel inside:
        // a screen 1920 wide at 0 gives Right 1920, not 1919.
        const QRect r = screen->availableGeometry();
        return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }

    void ProcessMessages() override { QCoreApplication::processEvents(); }

    // Called by ShowModal once the form is on screen; empty when there is nothing to call.
    std::function<void(TCustomForm&, QWidget*)> ShownHook;
};

struct TInstalled {
    std::unique_ptr<TQtWidgetSet> WidgetSet;
    // Set only when no QApplication existed at installation, so uninstalling leaves a host
    // program's own one alone.
    std::unique_ptr<QApplication> OwnApplication;
    TWidgetSet* Previous = nullptr;
};

TInstalled& Installed() {
    static TInstalled installed;
    return installed;
}

// The styles a user cannot resize carry the fixed-size hint. The return after the switch serves a
// value outside the enumeration.
Qt::WindowFlags FlagsFor(TFormBorderStyle style) {
    switch (style) {
    case bsNone: return Qt::Window | Qt::FramelessWindowHint;
    case bsSingle: return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    case bsSizeable: return Qt::Window;
    case bsDialog: return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    case bsToolWindow: return Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    case bsSizeToolWin: return Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    }
    return Qt::Window;
}

TModalResult TQtWidgetSet::ShowModal(TCustomForm& Form) {
    // The window goes however the loop ends; the view goes with it.
    std::unique_ptr<TQtFormView, void (*)(TQtFormView*)> view(new TQtFormView(Form, nullptr, false),
                                                               [](TQtFormView* v) { delete v->Root(); });
    QWidget* window = view->Root();
    // Above the window the user was working in (the designer's, an outer dialog), as a dialog
    // of that window; the view still deletes it when the loop ends.
    QWidget* owner = QApplication::activeWindow();
    // setParent makes the window an ordinary child and resets its flags, so the flags that make it
    // a window again have to follow. Both calls hide it, which is why show comes later.
    if (owner && owner != window) window->setParent(owner);
    window->setWindowFlags(FlagsFor(Form.BorderStyle()));
    window->setWindowModality(Qt::ApplicationModal);
    view->Sync();

    QEventLoop loop;
    // Needed beside loop.quit(), which has no effect before exec has started: when the form
    // finishes early, this flag keeps the loop from being entered.
    bool done = false;
    std::exception_ptr failure;
    const auto finish = [&] {
        done = true;
        loop.quit();
    };
    // CloseModal runs once a result is set, and the result is read again afterwards: if it is then
    // mrNone, the form stays open. After the end, done keeps late input from closing the form
    // twice.
    view->OnInputDone = [&] {
        if (done || Form.ModalResult() == mrNone) return;
        Form.CloseModal();
        if (Form.ModalResult() != mrNone) finish();
    };
    // An exception must not pass through Qt's event loop, so it is kept, the loop is ended and
    // ShowModal throws it again to its caller.
    view->OnFailure = [&](std::exception_ptr e) {
        failure = e;
        finish();
    };
    window->show();
    view->Sync();
    // The hook runs inside the loop, so what it does to the window ends the loop as a user would.
    QTimer::singleShot(0, window, [&] {
        if (!ShownHook || done) return;
        try {
            ShownHook(Form, window);
        } catch (...) {
            failure = std::current_exception();
            finish();
        }
    });
    // A result may already be set before any input comes, for instance while the form was being
    // shown; then the loop is skipped.
    view->OnInputDone();
    if (!done) loop.exec();
    if (failure) std::rethrow_exception(failure);
    return Form.ModalResult();
}

// The frame and caption bar of a form window, drawn around its client area.
QImage FramedImage(const TCustomForm& form, QWidget& client) {
    const TRect frame = WidgetSet()->FormFrame(form.BorderStyle());
    // The client area is rendered straight into the picture: a big form's picture is hundreds
    // of megabytes, which a grab would hold twice.
    const QSize inside = client.size();
    QImage image(inside.width() + frame.Left + frame.Right, inside.height() + frame.Top + frame.Bottom, QImage::Format_RGB32);
    const QPalette palette = client.palette();
    image.fill(palette.color(QPalette::Button));
    QPainter p(&image);
    if (form.BorderStyle() != bsNone) {
        qDrawWinPanel(&p, 0, 0, image.width(), image.height(), palette, false);
        const int border = frame.Left;
        const QRect caption(border, border, image.width() - 2 * border, frame.Top - border - 1);
        p.fillRect(caption, ToQColor(clActiveCaption, palette));
        QFont font = ToQFont(TFont());
        font.setBold(true);
        p.setFont(font);
        p.setPen(ToQColor(clCaptionText, palette));
        p.drawText(caption.adjusted(4, 0, -caption.height() - 2, 0), Qt::AlignLeft | Qt::AlignVCenter, ToQString(form.Caption()));
        // The close box at the right of the caption bar.
        const QRect box(caption.right() - caption.height() + 2, caption.top() + 2, caption.height() - 2, caption.height() - 4);
        qDrawWinButton(&p, box, palette, false, &palette.brush(QPalette::Button));
        p.setPen(QPen(palette.color(QPalette::ButtonText), 1.5));
        const QRect x = box.adjusted(4, 3, -4, -3);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
    }
    p.end();
    client.render(&image, QPoint(frame.Left, frame.Top));
    return image;
}

} // namespace

namespace QtWidgetSet {

// Does nothing when already installed. QApplication keeps the reference to Argc and the Argv
// pointer, so both must stay valid as long as it lives.
void InstallQtWidgetSet(int& Argc, char** Argv) {
    TInstalled& installed = Installed();
    if (installed.WidgetSet) return;
    if (!QApplication::instance()) installed.OwnApplication = std::make_unique<QApplication>(Argc, Argv);
    installed.WidgetSet = std::make_unique<TQtWidgetSet>();
    installed.Previous = SetWidgetSet(installed.WidgetSet.get());
}

void UninstallQtWidgetSet() {
    TInstalled& installed = Installed();
    if (!installed.WidgetSet) return;
    // The library is switched back before the widget set is destroyed, so it never points at a
    // deleted one; the application, which the widgets need, goes last.
    SetWidgetSet(installed.Previous == &HeadlessWidgetSet() ? nullptr : installed.Previous);
    installed.WidgetSet.reset();
    installed.OwnApplication.reset();
}

// The view is reached through its root widget, and deleting that widget ends the view too.
QWidget* CreateDesignView(TCustomForm& Form, QWidget* Parent, const TDesignViewCallbacks& Callbacks) {
    return (new TQtFormView(Form, Parent, true, Callbacks))->Root();
}

void Refresh(TCustomForm& Form) {
    for (TQtFormView* v : TQtFormView::OfForm(Form)) v->Sync();
}

void Refresh(TCustomForm& Form, const std::vector<TControl*>& Changed) {
    for (TQtFormView* v : TQtFormView::OfForm(Form)) v->SyncControls(Changed);
}

std::optional<QRect> ShownRect(QWidget* DesignView, const String& Name) {
    const TQtFormView* view = TQtFormView::OfRoot(DesignView);
    if (!view || !view->Design()) return std::nullopt;
    return view->ShownRect(Name);
}

QWidget* FormWindow(const TCustomForm& Form) {
    for (TQtFormView* v : TQtFormView::OfForm(Form))
        if (!v->Design() && v->Root() && v->Root()->isWindow()) return v->Root();
    return nullptr;
}

// The hook belongs to the installed widget set: it needs one to be installed and is lost on
// uninstalling. An empty function turns it off.
void SetFormShownHook(std::function<void(TCustomForm& Form, QWidget* Window)> Hook) {
    if (!Installed().WidgetSet) throw EInvalidOperation("The Qt widget set is not installed");
    Installed().WidgetSet->ShownHook = std::move(Hook);
}

QImage Screenshot(QWidget* Widget) {
    if (!Widget) return {};
    const TQtFormView* view = TQtFormView::OfRoot(Widget);
    return view && view->FormAlive() ? FramedImage(view->Form(), *Widget) : Widget->grab().toImage();
}

bool SaveScreenshot(QWidget* Widget, const String& Path) {
    const QImage image = Screenshot(Widget);
    // zlib's fastest level: a big form's picture is tens of millions of pixels of flat colour,
    // which it packs nearly as well as the default level in a fraction of the time.
    return !image.isNull() && image.save(ToQString(Path), "PNG", 80);
}

} // namespace QtWidgetSet
