/*
 * Saves one PNG per window name into a folder. Two paths lead to Take: the widget set's form-shown
 * hook, which asks for the frame, and an application-wide event filter for other top-level
 * windows. Both share FTaken, so the first to reach a name wins.
 */
#include "Screenshots.h"

#include "qt/QtWidgetSet.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <filesystem>

namespace QunlyxIde {

TScreenshots::TScreenshots(String Dir) : FDir(std::move(Dir)) {
    std::error_code error;
    std::filesystem::create_directories(FDir, error);
    if (error) FFailure = "Cannot make the screenshot folder " + FDir + ": " + error.message();
    qApp->installEventFilter(this);
    QtWidgetSet::SetFormShownHook([this](TCustomForm& Form, QWidget* Window) { Take(*Window, Form.Name(), true); });
}

TScreenshots::~TScreenshots() {
    // The hook's lambda holds this, so it must be cleared before the object goes.
    QtWidgetSet::SetFormShownHook({});
    qApp->removeEventFilter(this);
}

void TScreenshots::Take(QWidget& Widget, const String& Name, bool Framed) {
    Take(Name, [&](const String& file) {
        return Framed ? QtWidgetSet::SaveScreenshot(&Widget, file) : Widget.grab().save(QString::fromStdString(file), "PNG");
    });
}

void TScreenshots::Take(const String& Name, const std::function<bool(const String& File)>& Save) {
    // The name counts as taken before Save runs, so a failed picture is not tried again.
    if (!FTaken.insert(Name).second) return;
    const String file = (std::filesystem::path(FDir) / (Name + ".png")).string();
    // The first failure is kept, including one from creating the folder.
    if (!Save(file) && !FFailure)
        FFailure = "Cannot write the screenshot " + file;
}

bool TScreenshots::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::Show || !Watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(Watched);
    const Qt::WindowType type = widget->windowType();
    if (!widget->isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return false;
    // Unnamed windows of one class share its class name and so get one picture.
    const String name = widget->objectName().isEmpty() ? String(widget->metaObject()->className())
                                                       : widget->objectName().toStdString();
    if (FTaken.count(name)) return false;
    // Once it has been laid out and painted, before a script acts on it; a form's window is
    // taken, framed, by the widget set's hook, which runs in between.
    QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(widget), name] {
        QTimer::singleShot(0, this, [this, window, name] {
            // The window may have been destroyed (window is then null) or hidden while the timers
            // were pending.
            if (window && window->isVisible()) Take(*window, name);
        });
    });
    return false;
}

} // namespace QunlyxIde
