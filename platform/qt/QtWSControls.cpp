// The Qt widget-set classes: per control class, the Qt widget that shows it.
#include "qt/QtFormView.h"
#include "qt/QtGraphics.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"
#include "widgetset/UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <qdrawutil.h>

using namespace QtGraphics;

namespace {

// A widget that draws what its control class's UpdateHandle gave it; it never reads the model
// while painting, so a control freed before the next Sync cannot be reached from here.
class TQtPaintedWidget : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QPainter&, QWidget&)> Painter;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!Painter) return;
        QPainter p(this);
        Painter(p, *this);
    }
};

// The page control: its row of tabs above the frame its pages sit in.
class TQtPageWidget : public QWidget {
public:
    explicit TQtPageWidget(QWidget* parent) : QWidget(parent), Tabs(new QTabBar(this)) {
        Tabs->setDrawBase(false);
        Tabs->setExpanding(false);
        Tabs->setFocusPolicy(Qt::NoFocus);
    }
    QTabBar* Tabs;
    std::vector<TTabSheet*> TabPages;  // the page of each tab, kept by UpdateHandle

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int top = std::min(height(), Tabs->height());
        qDrawWinPanel(&p, 0, top - 2, width(), height() - top + 2, palette(), false);
    }
};

String EnumPropName(const TObject& o, const char* name) {
    const TPropInfo* prop = GetPropInfo(&o, name);
    if (!prop || !prop->Reads(TPropAccess::Ord)) return {};
    return GetEnumName(prop->PropTypeRef(), static_cast<Longint>(GetOrdProp(&o, prop)));
}

bool EndsWith(const String& s, const char* tail) {
    const String t(tail);
    return s.size() >= t.size() && SameText(s.substr(s.size() - t.size()), t);
}

// The part of a hint that shows as the tool tip: up to a '|'.
QString ToolTip(const TControl& c) {
    if (!c.ShowHint() || c.Hint().empty()) return {};
    return ToQString(c.Hint().substr(0, c.Hint().find('|')));
}

// Colours and font for a widget: the control's own colour as its background and button face,
// the font colour as its text.
void ApplyLook(const TControl& c, QWidget* w, bool fillBackground) {
    QPalette p = w->palette();
    const QPalette app = QPalette();
    const QColor back = ToQColor(c.Color(), app);
    const QColor text = ToQColor(c.Font()->Color(), app);
    if (back.isValid()) {
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::Button, back);
    }
    if (text.isValid())
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) p.setColor(role, text);
    w->setPalette(p);
    w->setAutoFillBackground(fillBackground && back.isValid());
    w->setFont(ToQFont(*c.Font()));
}

// What every Qt widget-set class does, over the seam's class for its control class: a widget
// that paints what MakePainter gives it (a win control's own background, a graphic control's
// drawing), placed, enabled, coloured and given its hint as the control says.
template <class WSBase>
class TQtWS : public WSBase {
public:
    TWSHandle CreateHandle(TControl& Control, TWSHandle Parent) const override {
        return new TQtPaintedWidget(static_cast<QWidget*>(Parent));
    }
    void UpdateHandle(TControl& Control, TWSHandle Handle) const override {
        auto* w = static_cast<QWidget*>(Handle);
        w->setGeometry(Control.Left(), Control.Top(), Control.Width(), Control.Height());
        w->setEnabled(Control.Enabled());
        w->setToolTip(ToolTip(Control));
        ApplyLook(Control, w, FillsBackground(Control));
        if (auto* painted = dynamic_cast<TQtPaintedWidget*>(w)) painted->Painter = MakePainter(Control);
        w->update();
    }
    void DestroyHandle(TControl&, TWSHandle Handle) const override { delete static_cast<QWidget*>(Handle); }

protected:
    virtual bool FillsBackground(const TControl& c) const { return dynamic_cast<const TWinControl*>(&c) != nullptr; }
    // What a graphic control of a class the widget set does not know draws: a line for a
    // control that publishes a LineStyle (an etched line along its longer side), else nothing.
    virtual std::function<void(QPainter&, QWidget&)> MakePainter(const TControl& c) const {
        const String style = dynamic_cast<const TWinControl*>(&c) ? String() : EnumPropName(c, "LineStyle");
        if (style.empty()) return {};
        const bool raised = EndsWith(style, "Raised"), single = EndsWith(style, "Single");
        const QColor colour = ToQColor(c.Color(), QPalette());
        return [=](QPainter& p, QWidget& w) {
            const bool horizontal = w.width() >= w.height();
            if (single) {
                p.setPen(colour);
                if (horizontal) p.drawLine(0, 0, w.width() - 1, 0);
                else p.drawLine(0, 0, 0, w.height() - 1);
                return;
            }
            if (horizontal) qDrawShadeLine(&p, 0, 1, w.width() - 1, 1, w.palette(), !raised, 1, 0);
            else qDrawShadeLine(&p, 1, 0, 1, w.height() - 1, w.palette(), !raised, 1, 0);
        };
    }
};

class TQtWSCustomFormImpl : public TQtWS<TWSCustomForm> {
public:
    void UpdateHandle(TControl& Control, TWSHandle Handle) const override {
        auto* w = static_cast<QWidget*>(Handle);
        auto& form = static_cast<TCustomForm&>(Control);
        const QSize client(form.ClientWidth(), form.ClientHeight());
        if (w->isWindow()) {
            w->setWindowTitle(ToQString(form.Caption()));
            // Left and Top place the whole window, frame included, as Qt's move does. Moved only
            // when the model's place changed, so a window the user dragged stays where it is.
            const QPoint place(form.Left(), form.Top());
            if (w->property("qunlyxPlace").toPoint() != place || !w->property("qunlyxPlace").isValid()) {
                w->move(place);
                w->setProperty("qunlyxPlace", place);
            }
            if (form.BorderStyle() == bsSizeable || form.BorderStyle() == bsSizeToolWin) {
                w->setMinimumSize(0, 0);
                w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                w->resize(client);
            } else {
                w->setFixedSize(client);
            }
        } else {
            w->setFixedSize(client);
        }
        w->setEnabled(true);
        ApplyLook(Control, w, true);
    }
};

class TQtWSCustomPanelImpl : public TQtWS<TWSCustomPanel> {
protected:
    std::function<void(QPainter&, QWidget&)> MakePainter(const TControl& c) const override {
        const auto& panel = static_cast<const TCustomPanel&>(c);
        const QString caption = MnemonicText(panel.Caption(), false).replace(QLatin1String("&&"), QLatin1String("&"));
        const TPanelBevel outer = panel.BevelOuter(), inner = panel.BevelInner();
        const int bevel = panel.BevelWidth(), border = panel.BorderWidth();
        const bool single = panel.BorderStyle() == TBorderStyle::bsSingle;
        const TAlignment align = panel.Alignment();
        return [=](QPainter& p, QWidget& w) {
            QRect r = w.rect();
            if (single) {
                qDrawPlainRect(&p, r, w.palette().color(QPalette::Shadow));
                r.adjust(1, 1, -1, -1);
            }
            const auto drawBevel = [&](TPanelBevel b) {
                if (b == bvLowered || b == bvRaised) qDrawShadePanel(&p, r, w.palette(), b == bvLowered, bevel);
                if (b != bvNone) r.adjust(bevel, bevel, -bevel, -bevel);
            };
            drawBevel(outer);
            r.adjust(border, border, -border, -border);
            drawBevel(inner);
            if (caption.isEmpty()) return;
            const int h = align == taLeftJustify ? Qt::AlignLeft : align == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
            p.setPen(w.palette().color(QPalette::WindowText));
            p.drawText(r, h | Qt::AlignVCenter, caption);
        };
    }
};

// An etched frame from the middle of the caption's line down, the caption over it at the left.
class TQtWSCustomGroupBoxImpl : public TQtWS<TWSCustomControl> {
protected:
    std::function<void(QPainter&, QWidget&)> MakePainter(const TControl& c) const override {
        const QString caption = MnemonicText(static_cast<const TCustomGroupBox&>(c).Caption(), false)
                                    .replace(QLatin1String("&&"), QLatin1String("&"));
        return [=](QPainter& p, QWidget& w) {
            const int top = GroupBoxCaptionHeight / 2;
            qDrawShadeRect(&p, 0, top, w.width(), w.height() - top, w.palette(), true, 1, 0);
            if (caption.isEmpty()) return;
            const QFontMetrics metrics(w.font());
            const QRect text(8, 0, metrics.horizontalAdvance(caption) + 4, GroupBoxCaptionHeight);
            p.fillRect(text, w.palette().color(QPalette::Window));
            p.setPen(w.palette().color(QPalette::WindowText));
            p.drawText(text, Qt::AlignCenter, caption);
        };
    }
};

class TQtWSCustomLabelImpl : public TQtWS<TWSCustomLabel> {
protected:
    bool FillsBackground(const TControl& c) const override { return !static_cast<const TCustomLabel&>(c).Transparent(); }
    std::function<void(QPainter&, QWidget&)> MakePainter(const TControl& c) const override {
        const auto& label = static_cast<const TCustomLabel&>(c);
        const QString text = ToQString(label.Caption());
        int flags = label.ShowAccelChar() ? Qt::TextShowMnemonic : 0;
        flags |= label.Alignment() == taCenter ? Qt::AlignHCenter : label.Alignment() == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
        flags |= label.Layout() == tlCenter ? Qt::AlignVCenter : label.Layout() == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
        if (label.WordWrap()) flags |= Qt::TextWordWrap;
        // The suite's labels draw sunken into the form or raised from it: the text once more
        // in the light and dark edge colours, a pixel off.
        const String style = EnumPropName(label, "LabelStyle");
        const int relief = EndsWith(style, "Sunken") ? 1 : EndsWith(style, "Raised") ? -1 : 0;
        const bool enabled = label.Enabled();
        return [=](QPainter& p, QWidget& w) {
            // With accelerators shown, "&&" is one '&'; without, every '&' is itself.
            const QString shown = flags & Qt::TextShowMnemonic ? text : QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
            const int f = flags | Qt::TextShowMnemonic;
            const QRect r = w.rect();
            if (relief != 0) {
                p.setPen(w.palette().color(QPalette::Light));
                p.drawText(r.translated(relief, relief), f, shown);
                p.setPen(w.palette().color(QPalette::Dark));
                p.drawText(r.translated(-relief, -relief), f, shown);
            }
            p.setPen(enabled ? w.palette().color(QPalette::WindowText) : w.palette().color(QPalette::Disabled, QPalette::WindowText));
            p.drawText(r, f, shown);
        };
    }
};

// An AutoSize label is as wide as its text, as the class library's labels measure themselves;
// fonts differ from the ones a form was laid out with, so the widget takes the width it needs.
class TQtWSCustomLabelSizedImpl final : public TQtWSCustomLabelImpl {
public:
    void UpdateHandle(TControl& Control, TWSHandle Handle) const override {
        TQtWSCustomLabelImpl::UpdateHandle(Control, Handle);
        const auto& label = static_cast<const TCustomLabel&>(Control);
        if (!label.AutoSize() || label.WordWrap() || label.Align() != alNone) return;
        auto* w = static_cast<QWidget*>(Handle);
        const QString text = ToQString(label.DisplayText());
        const QFontMetrics metrics(w->font());
        const int width = metrics.horizontalAdvance(text) + 2;
        if (width > w->width()) {
            const int left = label.Alignment() == taRightJustify ? w->x() + w->width() - width
                             : label.Alignment() == taCenter       ? w->x() + (w->width() - width) / 2
                                                                    : w->x();
            w->setGeometry(left, w->y(), width, std::max(w->height(), metrics.height()));
        }
    }
};

class TQtWSBevelImpl : public TQtWS<TWSBevel> {
protected:
    std::function<void(QPainter&, QWidget&)> MakePainter(const TControl& c) const override {
        const auto& bevel = static_cast<const TBevel&>(c);
        const bool sunken = bevel.Style() == bsLowered;
        const TBevelShape shape = bevel.Shape();
        return [=](QPainter& p, QWidget& w) {
            const QRect r = w.rect();
            switch (shape) {
            case bsBox: qDrawShadePanel(&p, r, w.palette(), sunken, 1); break;
            case bsFrame: qDrawShadeRect(&p, r, w.palette(), sunken, 1, 0); break;
            case bsTopLine: qDrawShadeLine(&p, 0, 1, r.right(), 1, w.palette(), sunken, 1, 0); break;
            case bsBottomLine: qDrawShadeLine(&p, 0, r.bottom() - 1, r.right(), r.bottom() - 1, w.palette(), sunken, 1, 0); break;
            case bsLeftLine: qDrawShadeLine(&p, 1, 0, 1, r.bottom(), w.palette(), sunken, 1, 0); break;
            case bsRightLine: qDrawShadeLine(&p, r.right() - 1, 0, r.right() - 1, r.bottom(), w.palette(), sunken, 1, 0); break;
            case bsSpacer: break;
            }
        };
    }
};

template <class WSBase>
class TQtWSPushButton : public TQtWS<WSBase> {
public:
    TWSHandle CreateHandle(TControl&, TWSHandle Parent) const override { return new QPushButton(static_cast<QWidget*>(Parent)); }
    void UpdateHandle(TControl& Control, TWSHandle Handle) const override {
        TQtWS<WSBase>::UpdateHandle(Control, Handle);
        auto* b = static_cast<QPushButton*>(Handle);
        auto& button = static_cast<TButton&>(Control);
        b->setAutoFillBackground(false);
        b->setText(MnemonicText(button.Caption(), true));
        b->setDefault(button.Default());
    }
    void ConnectInput(TControl& Control, TWSHandle Handle, TWSInputSink& Sink) const override {
        auto* b = static_cast<QPushButton*>(Handle);
        QObject::connect(b, &QPushButton::clicked, b, [&Control, &Sink] { Sink.Input([&Control] { UserInput::Click(Control); }); });
    }
};

class TQtWSBitBtnImpl : public TQtWSPushButton<TWSBitBtn> {
public:
    void UpdateHandle(TControl& Control, TWSHandle Handle) const override {
        TQtWSPushButton<TWSBitBtn>::UpdateHandle(Control, Handle);
        auto* b = static_cast<QPushButton*>(Handle);
        auto& bit = static_cast<TBitBtn&>(Control);
        const QImage glyph = ToQImage(bit.Glyph(), bit.NumGlyphs());
        b->setIcon(glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(glyph)));
        if (!glyph.isNull()) b->setIconSize(glyph.size());
    }
};

class TQtWSCustomCheckBoxImpl : public TQtWS<TWSCustomCheckBox> {
public:
    TWSHandle CreateHandle(TControl&, TWSHandle Parent) const override { return new QCheckBox(static_cast<QWidget*>(Parent)); }
    void UpdateHandle(TControl& Control, TWSHandle Handle) const override {
        TQtWS<TWSCustomCheckBox>::UpdateHandle(Control, Handle);
        auto* b = static_cast<QCheckBox*>(Handle);
        auto& box = static_cast<TCustomCheckBox&>(Control);
        const QSignalBlocker quiet(b);
        b->setText(MnemonicText(box.Caption(), true));
        b->setTristate(box.AllowGrayed() || box.State() == cbGrayed);
        b->setCheckState(box.State() == cbChecked ? Qt::Checked : box.State() == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
        b->setLayoutDirection(box.Alignment() == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
    }
    // Qt has already toggled its box; the model's click decides the state, which Sync shows.
    void ConnectInput(TControl& Control, TWSHandle Handle, TWSInputSink& Sink) const override {
        auto* b = static_cast<QCheckBox*>(Handle);
        QObject::connect(b, &QCheckBox::clicked, b, [&Control, &Sink] { Sink.Input([&Control] { UserInput::Click(Control); }); });
    }
};

class TQtWSCustomEditImpl : public TQtWS<TWSCustomEdit> {
public:
    TWSHandle CreateHandle(TControl&, TWSHandle Parent) const override { return new QLineEdit(static_cast<QWidget*>(Parent)); }
    void UpdateHandle(TControl& Control, TWSHandle Handle) const override {
        TQtWS<TWSCustomEdit>::UpdateHandle(Control, Handle);
        auto* e = static_cast<QLineEdit*>(Handle);
        auto& edit = static_cast<TCustomEdit&>(Control);
        QPalette p = e->palette();
        if (const QColor back = ToQColor(edit.Color(), QPalette()); back.isValid()) p.setColor(QPalette::Base, back);
        e->setPalette(p);
        const QSignalBlocker quiet(e);
        if (e->text() != ToQString(edit.Text())) e->setText(ToQString(edit.Text()));
        if (edit.SelLength() > 0) e->selectAll();
        else e->end(false);
        e->setReadOnly(edit.ReadOnly());
        e->setFrame(edit.BorderStyle() == TBorderStyle::bsSingle);
    }
};

class TQtWSCustomComboBoxImpl : public TQtWS<TWSCustomComboBox> {
public:
    TWSHandle CreateHandle(TControl&, TWSHandle Parent) const override { return new QComboBox(static_cast<QWidget*>(Parent)); }
    void UpdateHandle(TControl& Control, TWSHandle Handle) const override {
        TQtWS<TWSCustomComboBox>::UpdateHandle(Control, Handle);
        auto* c = static_cast<QComboBox*>(Handle);
        auto& combo = static_cast<TCustomComboBox&>(Control);
        const QSignalBlocker quiet(c);
        QStringList items;
        for (int i = 0; i < combo.Items()->Count(); ++i) items << ToQString(combo.Items()->Strings(i));
        QStringList current;
        for (int i = 0; i < c->count(); ++i) current << c->itemText(i);
        if (current != items) {
            c->clear();
            c->addItems(items);
        }
        c->setEditable(combo.Style() == csDropDown || combo.Style() == csSimple);
        c->setMaxVisibleItems(combo.DropDownCount());
        c->setCurrentIndex(combo.ItemIndex());
        if (c->isEditable()) c->setEditText(ToQString(combo.Text()));
    }
    void ConnectInput(TControl& Control, TWSHandle Handle, TWSInputSink& Sink) const override {
        auto* c = static_cast<QComboBox*>(Handle);
        QObject::connect(c, &QComboBox::activated, c, [&Control, &Sink](int index) {
            Sink.Input([&Control, index] { UserInput::ChooseItem(static_cast<TCustomComboBox&>(Control), index); });
        });
    }
};

class TQtWSPageControlImpl : public TQtWS<TWSPageControl> {
public:
    TWSHandle CreateHandle(TControl&, TWSHandle Parent) const override { return new TQtPageWidget(static_cast<QWidget*>(Parent)); }
    void UpdateHandle(TControl& Control, TWSHandle Handle) const override {
        TQtWS<TWSPageControl>::UpdateHandle(Control, Handle);
        auto* w = static_cast<TQtPageWidget*>(Handle);
        auto& pages = static_cast<TPageControl&>(Control);
        w->setAutoFillBackground(false);
        const QSignalBlocker quiet(w->Tabs);
        w->TabPages.clear();
        for (int i = 0; i < pages.PageCount(); ++i)
            if (pages.Pages(i)->TabVisible()) w->TabPages.push_back(pages.Pages(i));
        while (w->Tabs->count() > static_cast<int>(w->TabPages.size())) w->Tabs->removeTab(w->Tabs->count() - 1);
        for (size_t i = 0; i < w->TabPages.size(); ++i) {
            const QString caption = MnemonicText(w->TabPages[i]->Caption(), true);
            if (static_cast<int>(i) >= w->Tabs->count()) w->Tabs->addTab(caption);
            else w->Tabs->setTabText(static_cast<int>(i), caption);
        }
        w->Tabs->setFont(ToQFont(*pages.Font()));
        w->Tabs->setCurrentIndex(pages.TabIndex());
        // The tabs take the row the pages leave above them: the pages start 24 pixels down.
        w->Tabs->setGeometry(2, 0, std::max(0, w->width() - 4), 24);
    }
    void ConnectInput(TControl& Control, TWSHandle Handle, TWSInputSink& Sink) const override {
        auto* w = static_cast<TQtPageWidget*>(Handle);
        QObject::connect(w->Tabs, &QTabBar::tabBarClicked, w, [w, &Sink](int index) {
            if (index < 0 || index >= static_cast<int>(w->TabPages.size())) return;
            TTabSheet* page = w->TabPages[static_cast<size_t>(index)];
            Sink.Input([page] { UserInput::SelectTab(*page); });
        });
    }
};

class TQtWSSpeedButtonImpl : public TQtWS<TWSSpeedButton> {
public:
    TWSHandle CreateHandle(TControl&, TWSHandle Parent) const override { return new QToolButton(static_cast<QWidget*>(Parent)); }
    void UpdateHandle(TControl& Control, TWSHandle Handle) const override {
        TQtWS<TWSSpeedButton>::UpdateHandle(Control, Handle);
        auto* b = static_cast<QToolButton*>(Handle);
        auto& button = static_cast<TSpeedButton&>(Control);
        const QSignalBlocker quiet(b);
        b->setText(MnemonicText(button.Caption(), true));
        b->setAutoRaise(button.Flat());
        b->setCheckable(button.GroupIndex() != 0);
        b->setChecked(button.Down());
    }
    void ConnectInput(TControl& Control, TWSHandle Handle, TWSInputSink& Sink) const override {
        auto* b = static_cast<QToolButton*>(Handle);
        QObject::connect(b, &QToolButton::clicked, b, [&Control, &Sink] { Sink.Input([&Control] { UserInput::Click(Control); }); });
    }
};

} // namespace

void RegisterQtWSClasses(TWSClassRegistry& Registry) {
    static const TQtWS<TWSControl> control;
    static const TQtWS<TWSWinControl> winControl;
    static const TQtWSCustomFormImpl form;
    static const TQtWSCustomPanelImpl panel;
    static const TQtWSCustomGroupBoxImpl groupBox;
    static const TQtWSCustomLabelSizedImpl label;
    static const TQtWSBevelImpl bevel;
    static const TQtWSPushButton<TWSButton> button;
    static const TQtWSBitBtnImpl bitButton;
    static const TQtWSCustomCheckBoxImpl checkBox;
    static const TQtWSCustomEditImpl edit;
    static const TQtWSCustomComboBoxImpl comboBox;
    static const TQtWSPageControlImpl pageControl;
    static const TQtWS<TWSTabSheet> tabSheet;
    static const TQtWSSpeedButtonImpl speedButton;
    Registry.Register(ClassRef<TControl>(), control);
    Registry.Register(ClassRef<TWinControl>(), winControl);
    Registry.Register(ClassRef<TCustomForm>(), form);
    Registry.Register(ClassRef<TCustomPanel>(), panel);
    Registry.Register(ClassRef<TCustomGroupBox>(), groupBox);
    Registry.Register(ClassRef<TCustomLabel>(), label);
    Registry.Register(ClassRef<TBevel>(), bevel);
    Registry.Register(ClassRef<TButton>(), button);
    Registry.Register(ClassRef<TBitBtn>(), bitButton);
    Registry.Register(ClassRef<TCustomCheckBox>(), checkBox);
    Registry.Register(ClassRef<TCustomEdit>(), edit);
    Registry.Register(ClassRef<TCustomComboBox>(), comboBox);
    Registry.Register(ClassRef<TPageControl>(), pageControl);
    Registry.Register(ClassRef<TTabSheet>(), tabSheet);
    Registry.Register(ClassRef<TSpeedButton>(), speedButton);
}
