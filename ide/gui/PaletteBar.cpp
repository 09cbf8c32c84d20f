#include "PaletteBar.h"

#include "ComponentPalette.h"
#include "QtPictures.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

namespace QunlyxIde {

namespace {

const int ButtonSize = 28;

// The select arrow, drawn rather than loaded: the palette has it on every page.
QIcon ArrowIcon() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    const QPointF arrow[] = {{7, 3}, {7, 19}, {11, 15}, {14, 21}, {16, 20}, {13, 14}, {18, 14}};
    p.drawPolygon(arrow, 7);
    return QIcon(pixmap);
}

} // namespace

TPaletteBar::TPaletteBar(THost& Host, QWidget* Parent) : QTabWidget(Parent), FHost(Host) {
    setObjectName("ComponentPalette");
    setDocumentMode(true);
    Rebuild();
}

void TPaletteBar::Rebuild() {
    const int current = currentIndex();
    FChosen = nullptr;
    FButtons.clear();
    FGroups.clear();
    while (count() > 0) {
        QWidget* page = widget(0);
        removeTab(0);
        delete page;
    }
    const TComponentPalette palette(FHost.Registry(), FHost.Packages());
    for (const TComponentPalette::TPage& page : palette.Pages()) {
        auto* strip = new QWidget;
        auto* layout = new QHBoxLayout(strip);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(1);
        auto* group = new QButtonGroup(strip);
        group->setExclusive(true);
        FGroups.push_back(group);
        auto* arrow = new QToolButton;
        arrow->setObjectName("Arrow");
        arrow->setIcon(ArrowIcon());
        arrow->setIconSize(QSize(24, 24));
        arrow->setFixedSize(ButtonSize, ButtonSize);
        arrow->setCheckable(true);
        arrow->setChecked(true);
        arrow->setAutoRaise(true);
        arrow->setToolTip("Select");
        group->addButton(arrow);
        layout->addWidget(arrow);
        connect(arrow, &QToolButton::clicked, this, [this] { ClearChoice(); });
        for (const TComponentPalette::TItem& item : page.Items) {
            auto* button = new QToolButton;
            const String name = item.ComponentClass->ClassName();
            button->setObjectName(QString::fromStdString(name));
            button->setToolTip(QString::fromStdString(name));
            if (item.Bitmap && !item.Bitmap->Empty()) {
                button->setIcon(QIcon(QPixmap::fromImage(QtImage(*item.Bitmap))));
                button->setIconSize(QSize(24, 24));
            } else {
                button->setText(QString::fromStdString(name.size() > 1 ? name.substr(1, 3) : name));
            }
            button->setFixedSize(ButtonSize, ButtonSize);
            button->setCheckable(true);
            button->setAutoRaise(true);
            group->addButton(button);
            layout->addWidget(button);
            const TClass cls = item.ComponentClass;
            FButtons.emplace_back(button, cls);
            button->installEventFilter(this);
            connect(button, &QToolButton::clicked, this, [this, cls] {
                FChosen = cls;
            });
        }
        layout->addStretch();
        // A page wider than the window scrolls, so that the window fits an 800 x 600 screen; the
        // bar has its room below the buttons, where it covers nothing.
        auto* scroll = new QScrollArea;
        layout->setContentsMargins(2, 2, 2, 2 + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(strip);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setMinimumWidth(ButtonSize * 4);
        addTab(scroll, QString::fromStdString(page.Name));
    }
    if (current >= 0 && current < count()) setCurrentIndex(current);
}

bool TPaletteBar::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonDblClick && OnDoubleClicked)
        for (const auto& [button, cls] : FButtons)
            if (button == Watched) {
                const TClass chosen = cls;
                ClearChoice();
                OnDoubleClicked(chosen);
                return true;
            }
    return QTabWidget::eventFilter(Watched, Event);
}

void TPaletteBar::ClearChoice() {
    FChosen = nullptr;
    for (QButtonGroup* group : FGroups)
        if (QAbstractButton* arrow = group->buttons().value(0)) arrow->setChecked(true);
}

QAbstractButton* TPaletteBar::ButtonOf(const String& ClassName) const {
    for (const auto& [button, cls] : FButtons)
        if (SameText(cls->ClassName(), ClassName)) return button;
    return nullptr;
}

int TPaletteBar::PageOf(const String& ClassName) const {
    QAbstractButton* button = ButtonOf(ClassName);
    for (int i = 0; button && i < count(); ++i)
        if (widget(i)->isAncestorOf(button)) return i;
    return -1;
}

} // namespace QunlyxIde
