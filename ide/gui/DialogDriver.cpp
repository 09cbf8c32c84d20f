#include "DialogDriver.h"

#include "RealInput.h"
#include "Session.h"
#include "widgetset/DialogScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <deque>

namespace QunlyxIde {

namespace {

String NameOf(const QWidget& window) {
    if (!window.objectName().isEmpty()) return window.objectName().toStdString();
    return "\"" + window.windowTitle().toStdString() + "\"";
}

// The tab row in which the widget is a page, and its tab there; nullptr when it is no page.
QTabBar* TabOf(QWidget* page, int& index) {
    QWidget* parent = page->parentWidget();
    if (!parent || qobject_cast<QTabBar*>(page)) return nullptr;
    if (auto* stack = qobject_cast<QStackedWidget*>(parent))
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            index = tabs->indexOf(page);
            return tabs->tabBar();
        }
    // A page control: its tab row beside its pages, a tab per page in order.
    auto* bar = parent->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar) return nullptr;
    index = 0;
    for (QObject* sibling : parent->children()) {
        if (sibling == page) return index < bar->count() ? bar : nullptr;
        if (sibling->isWidgetType() && !qobject_cast<QTabBar*>(sibling)) ++index;
    }
    return nullptr;
}

class TDriver : public QObject {
public:
    TDriver(const std::optional<String>& Script) : FScripted(Script.has_value()) {
        if (Script) {
            const std::vector<DialogScript::TAction> actions = DialogScript::Parse(*Script);
            FActions.assign(actions.begin(), actions.end());
        }
        qApp->installEventFilter(this);
    }
    ~TDriver() override { qApp->removeEventFilter(this); }

    std::optional<String> Failure;
    std::deque<DialogScript::TAction> FActions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->isModal()) Schedule();
        }
        return false;
    }

private:
    void Schedule() {
        if (FScheduled) return;
        FScheduled = true;
        // After the window has been laid out and painted (and its picture taken).
        QTimer::singleShot(30, this, [this] {
            FScheduled = false;
            Step();
        });
    }

    void Fail(const String& message) {
        if (!Failure) Failure = message;
        FActions.clear();
    }

    void Step() {
        QPointer<QWidget> window = QApplication::activeModalWidget();
        if (!window) return;
        if (Failure) {
            window->close();
        } else if (!FScripted) {
            Fail("The dialog " + NameOf(*window) + " opened, but no dialog script answers it: give one with --dialog SCRIPT");
            window->close();
        } else if (FActions.empty()) {
            Fail("The dialog script ended while the dialog " + NameOf(*window) + " is still open");
            window->close();
        } else {
            const DialogScript::TAction action = FActions.front();
            FActions.pop_front();
            try {
                Perform(*window, action);
            } catch (const Exception& e) {
                Fail(e.Message());
                if (window) window->close();
            }
        }
        if (QApplication::activeModalWidget()) Schedule();
    }

    QWidget& Find(QWidget& window, const String& name, const String& action) {
        for (QWidget* w : window.findChildren<QWidget*>())
            if (SameText(w->objectName().toStdString(), name)) {
                int tab = 0;
                if (TabOf(w, tab)) return *w;
                if (!w->isVisibleTo(&window)) throw EInvalidOperation(QuotedStr(action) + ": " + name + " is not shown");
                if (!w->isEnabled()) throw EInvalidOperation(QuotedStr(action) + ": " + name + " is disabled");
                return *w;
            }
        throw EInvalidOperation(QuotedStr(action) + ": the dialog " + NameOf(window) + " has no " + name);
    }

    void ClickWidget(QWidget& w) {
        int index = 0;
        if (QTabBar* bar = TabOf(&w, index)) {
            RealInput::Click(*bar, bar->tabRect(index).center());
        } else {
            RealInput::Click(w);
        }
    }

    void Perform(QWidget& window, const DialogScript::TAction& a) {
        using DialogScript::TVerb;
        const String& action = a.Text;
        switch (a.Verb) {
        case TVerb::Click: ClickWidget(Find(window, a.Name, action)); return;
        case TVerb::Check:
        case TVerb::Uncheck: {
            QWidget& w = Find(window, a.Name, action);
            auto* button = qobject_cast<QAbstractButton*>(&w);
            if (!button || !button->isCheckable()) throw EInvalidOperation(QuotedStr(action) + ": " + a.Name + " is not a check box");
            if (button->isChecked() != (a.Verb == TVerb::Check)) RealInput::Click(*button);
            return;
        }
        case TVerb::Type: {
            bool named = false;
            if (!a.NamedText.empty() && !a.Name.empty())
                for (QWidget* w : window.findChildren<QWidget*>())
                    if (SameText(w->objectName().toStdString(), a.Name)) named = true;
            if (named) ClickWidget(Find(window, a.Name, action));
            RealInput::Type(window, named ? a.NamedText : a.WholeText);
            return;
        }
        case TVerb::Key: RealInput::Key(window, a.Key); return;
        case TVerb::Close: window.close(); return;
        }
    }

    bool FScripted;
    bool FScheduled = false;
};

} // namespace

void Settle() {
    for (int idle = 0; idle < 3;) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        idle = QApplication::activeModalWidget() ? 0 : idle + 1;
    }
}

void WithRealDialog(const std::optional<String>& Script, const std::function<void()>& Action) {
    TDriver driver(Script);
    Action();
    // What the action left for later (a message box after an editor has closed) opens now.
    Settle();
    if (driver.Failure) throw EInvalidOperation(*driver.Failure);
    if (!driver.FActions.empty()) throw EInvalidOperation("No dialog took the action " + QuotedStr(driver.FActions.front().Text));
}

} // namespace QunlyxIde
