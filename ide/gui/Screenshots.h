// Screenshots: a PNG of every window as it first shows, for a reader who has no screen.
//
// A window is named by its form's Name (its object name; the main window is "Designer"), and
// each name is taken once, when the window first shows: DIR/Designer.png, DIR/DesAboutForm.png.
// A form's window gets its frame and caption, so the picture has the form's size. Menus and
// tool tips are not windows a reader looks at. A picture that cannot be written is
// remembered and reported by Failure.
#pragma once

#include "rtl/SysUtils.h"

#include <QObject>

#include <functional>
#include <optional>
#include <set>

class QWidget;

namespace QunlyxIde {

class TScreenshots : public QObject {
public:
    explicit TScreenshots(String Dir);
    ~TScreenshots() override;

    // Takes the widget's picture under the name now, unless the name has been taken. A form's
    // window or design view is Framed: drawn with the form's frame and caption around it.
    void Take(QWidget& Widget, const String& Name, bool Framed = false);
    // The same with a picture that Save writes to the file it is given (false: it could not).
    void Take(const String& Name, const std::function<bool(const String& File)>& Save);
    const std::optional<String>& Failure() const { return FFailure; }
    const std::set<String>& Taken() const { return FTaken; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    String FDir;
    std::set<String> FTaken;
    std::optional<String> FFailure;
};

} // namespace QunlyxIde
