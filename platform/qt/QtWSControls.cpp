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
// the font colour as its text; taken from the control when its look is, applied later.
struct TColours {
    QColor Back, Text;
    QFont Font;

    explicit TColours(const TControl& c)
        : Back(ToQColor(c.Color(), QPalette())), Text(ToQColor(c.Font()->Color(), QPalette())), Font(ToQFont(*c.Font())) {}

    void Apply(QWidget& w, bool fillBackground) const {
        QPalette p = w.palette();
        if (Back.isValid()) {
            p.setColor(QPalette::Window, Back);
            p.setColor(QPalette::Button, Back);
        }
        if (Text.isValid())
            for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) p.setColor(role, Text);
        w.setPalette(p);
        w.setAutoFillBackground(fillBackground && Back.isValid());
        w.setFont(Font);
    }
};

// A look that does what Base does and then More, for a widget of class W.
template <class W, class F>
TQtLook Extend(TQtLook Base, F More) {
    Base.Apply = [base = std::move(Base.Apply), more = std::move(More)](QWidget& w) {
        base(w);
        more(static_cast<W&>(w));
    };
    return Base;
}

// What every Qt widget-set class does, over the seam's class for its control class: a widget
// that paints what MakePainter gives it (a win control's own background, a graphic control's
// drawing), placed, enabled, coloured and given its hint as the control says.
template <class WSBase>
class TQtWS : public WSBase, public TQtWSLook {
public:
    TWSHandle CreateHandle(TControl& Control, TWSHandle Parent) const override {
        return new TQtPaintedWidget(static_cast<QWidget*>(Parent));
    }
    void UpdateHandle(TControl& Control, TWSHandle Handle) const override {
        auto* w = static_cast<QWidget*>(Handle);
        const TQtLook look = Look(Control);
        w->setGeometry(look.Geometry);
        look.Apply(*w);
        w->update();
    }
    TQtLook Look(TControl& Control) const override {
        const bool enabled = Control.Enabled(), fill = FillsBackground(Control);
        const QString tip = ToolTip(Control);
        const TColours colours(Control);
        auto painter = MakePainter(Control);
        return {QRect(Control.Left(), Control.Top(), Control.Width(), Control.Height()),
                [=](QWidget& w) {
                    w.setEnabled(enabled);
                    w.setToolTip(tip);
                    colours.Apply(w, fill);
                    if (auto* painted = dynamic_cast<TQtPaintedWidget*>(&w)) painted->Painter = painter;
                }};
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
        TColours(Control).Apply(*w, true);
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
    TQtLook Look(TControl& Control) const override {
        TQtLook look = TQtWSCustomLabelImpl::Look(Control);
        const auto& label = static_cast<const TCustomLabel&>(Control);
        if (!label.AutoSize() || label.WordWrap() || label.Align() != alNone) return look;
        const QString text = ToQString(label.DisplayText());
        const QFontMetrics metrics(ToQFont(*label.Font()));
        const int width = metrics.horizontalAdvance(text) + 2;
        QRect& r = look.Geometry;
        if (width > r.width()) {
            const int left = label.Alignment() == taRightJustify ? r.x() + r.width() - width
                             : label.Alignment() == taCenter       ? r.x() + (r.width() - width) / 2
                                                                    : r.x();
            r = QRect(left, r.y(), width, std::max(r.height(), metrics.height()));
        }
        return look;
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
    TQtLook Look(TControl& Control) const override {
        auto& button = static_cast<TButton&>(Control);
        const QString text = MnemonicText(button.Caption(), true);
        const bool isDefault = button.Default();
        return Extend<QPushButton>(TQtWS<WSBase>::Look(Control), [=](QPushButton& b) {
            b.setAutoFillBackground(false);
            b.setText(text);
            b.setDefault(isDefault);
        });
    }
    void ConnectInput(TControl& Control, TWSHandle Handle, TWSInputSink& Sink) const override {
        auto* b = static_cast<QPushButton*>(Handle);
        QObject::connect(b, &QPushButton::clicked, b, [&Control, &Sink] { Sink.Input([&Control] { UserInput::Click(Control); }); });
    }
};

class TQtWSBitBtnImpl : public TQtWSPushButton<TWSBitBtn> {
public:
    TQtLook Look(TControl& Control) const override {
        auto& bit = static_cast<TBitBtn&>(Control);
        const QImage glyph = ToQImage(bit.Glyph(), bit.NumGlyphs());
        const QIcon icon = glyph.isNull() ? QIcon() : QIcon(QPixmap::fromImage(glyph));
        const QSize size = glyph.size();
        return Extend<QPushButton>(TQtWSPushButton<TWSBitBtn>::Look(Control), [=](QPushButton& b) {
            b.setIcon(icon);
            if (!icon.isNull()) b.setIconSize(size);
        });
    }
};

class TQtWSCustomCheckBoxImpl : public TQtWS<TWSCustomCheckBox> {
public:
    TWSHandle CreateHandle(TControl&, TWSHandle Parent) const override { return new QCheckBox(static_cast<QWidget*>(Parent)); }
    TQtLook Look(TControl& Control) const override {
        auto& box = static_cast<TCustomCheckBox&>(Control);
        const QString text = MnemonicText(box.Caption(), true);
        const bool tristate = box.AllowGrayed() || box.State() == cbGrayed;
        const Qt::CheckState state =
            box.State() == cbChecked ? Qt::Checked : box.State() == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
        const Qt::LayoutDirection direction = box.Alignment() == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight;
        return Extend<QCheckBox>(TQtWS<TWSCustomCheckBox>::Look(Control), [=](QCheckBox& b) {
            const QSignalBlocker quiet(&b);
            b.setText(text);
            b.setTristate(tristate);
            b.setCheckState(state);
            b.setLayoutDirection(direction);
        });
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
    TQtLook Look(TControl& Control) const override {
        auto& edit = static_cast<TCustomEdit&>(Control);
        const QColor back = ToQColor(edit.Color(), QPalette());
        const QString text = ToQString(edit.Text());
        const bool selected = edit.SelLength() > 0, readOnly = edit.ReadOnly();
        const bool frame = edit.BorderStyle() == TBorderStyle::bsSingle;
        return Extend<QLineEdit>(TQtWS<TWSCustomEdit>::Look(Control), [=](QLineEdit& e) {
            QPalette p = e.palette();
            if (back.isValid()) p.setColor(QPalette::Base, back);
            e.setPalette(p);
            const QSignalBlocker quiet(&e);
            if (e.text() != text) e.setText(text);
            if (selected) e.selectAll();
            else e.end(false);
            e.setReadOnly(readOnly);
            e.setFrame(frame);
        });
    }
};

class TQtWSCustomComboBoxImpl : public TQtWS<TWSCustomComboBox> {
public:
    TWSHandle CreateHandle(TControl&, TWSHandle Parent) const override { return new QComboBox(static_cast<QWidget*>(Parent)); }
    TQtLook Look(TControl& Control) const override {
        auto& combo = static_cast<TCustomComboBox&>(Control);
        QStringList items;
        for (int i = 0; i < combo.Items()->Count(); ++i) items << ToQString(combo.Items()->Strings(i));
        const bool editable = combo.Style() == csDropDown || combo.Style() == csSimple;
        const int visible = combo.DropDownCount(), index = combo.ItemIndex();
        const QString text = ToQString(combo.Text());
        return Extend<QComboBox>(TQtWS<TWSCustomComboBox>::Look(Control), [=](QComboBox& c) {
            const QSignalBlocker quiet(&c);
            QStringList current;
            for (int i = 0; i < c.count(); ++i) current << c.itemText(i);
            if (current != items) {
                c.clear();
                c.addItems(items);
            }
            c.setEditable(editable);
            c.setMaxVisibleItems(visible);
            c.setCurrentIndex(index);
            if (editable) c.setEditText(text);
        });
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
    TQtLook Look(TControl& Control) const override {
        auto& pages = static_cast<TPageControl&>(Control);
        // The pages themselves only for a widget's input; a design view paints what it shows.
        std::vector<TTabSheet*> tabPages;
        QStringList captions;
        for (int i = 0; i < pages.PageCount(); ++i)
            if (pages.Pages(i)->TabVisible()) {
                tabPages.push_back(pages.Pages(i));
                captions << MnemonicText(pages.Pages(i)->Caption(), true);
            }
        const QFont font = ToQFont(*pages.Font());
        const int index = pages.TabIndex(), width = pages.Width();
        return Extend<TQtPageWidget>(TQtWS<TWSPageControl>::Look(Control), [=](TQtPageWidget& w) {
            w.setAutoFillBackground(false);
            const QSignalBlocker quiet(w.Tabs);
            w.TabPages = tabPages;
            while (w.Tabs->count() > captions.size()) w.Tabs->removeTab(w.Tabs->count() - 1);
            for (int i = 0; i < captions.size(); ++i) {
                if (i >= w.Tabs->count()) w.Tabs->addTab(captions[i]);
                else w.Tabs->setTabText(i, captions[i]);
            }
            w.Tabs->setFont(font);
            w.Tabs->setCurrentIndex(index);
            // The tabs take the row the pages leave above them: the pages start 24 pixels down.
            w.Tabs->setGeometry(2, 0, std::max(0, width - 4), 24);
        });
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
    TQtLook Look(TControl& Control) const override {
        auto& button = static_cast<TSpeedButton&>(Control);
        const QString text = MnemonicText(button.Caption(), true);
        const bool flat = button.Flat(), checkable = button.GroupIndex() != 0, down = button.Down();
        return Extend<QToolButton>(TQtWS<TWSSpeedButton>::Look(Control), [=](QToolButton& b) {
            const QSignalBlocker quiet(&b);
            b.setText(text);
            b.setAutoRaise(flat);
            b.setCheckable(checkable);
            b.setChecked(down);
        });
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
