// The product's dialogs in real Qt windows: opened as the designer opens them, answered with real
// mouse clicks and key presses, and photographed.
#include "QtFixture.h"
#include "designintf/ComponentEditors.h"
#include "e2e/PackageFixture.h"
#include "FormDocument.h"
#include "PropertyGrid.h"

#include <QTabBar>

#include <fstream>
#include <sstream>

using namespace QunlyxIde;

namespace {


class QtDialogs : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        StoreSettings(false, true, true);
        StartHost();
    }
    void TearDown() override {
        QtWidgetSet::SetFormShownHook({});
        PackageTest::TearDown();
    }

    // Runs Open, which shows the dialog named Name; User acts on its window once it shows. A
    // dialog that User leaves open fails the test and is closed, so the test never hangs.
    void Answer(const char* Name, const std::function<void(QWidget*)>& User, const std::function<void()>& Open) {
        bool shown = false;
        QtWidgetSet::SetFormShownHook([&](TCustomForm& form, QWidget* window) {
            if (form.Name() != Name) return;
            shown = true;
            ShownClient = TPoint{form.ClientWidth(), form.ClientHeight()};
            User(window);
            if (QtWidgetSet::FormWindow(form) && form.ModalResult() == mrNone) {
                ADD_FAILURE() << Name << " is still open after the user's actions";
                form.SetModalResult(mrAbort);
                QTest::keyClick(window, Qt::Key_Shift);
            }
        });
        Open();
        EXPECT_TRUE(shown) << Name << " was not shown";
    }

    void ChooseAbout(const std::function<void(QWidget*)>& User) {
        TComponent* edit = Host->AddComponent(Host->FindPaletteClass("TQUNCurrencyEdit"));
        Answer("DesAboutForm", User, [&] { GetComponentEditor(edit, Host->Designer())->ExecuteVerb(0); });
    }

    String StoredValue(const char* name) {
        std::ifstream in(RegistryFile);
        std::ostringstream s;
        s << in.rdbuf();
        const String text = s.str();
        const auto at = text.find(String("\"") + name + "\"=");
        return at == String::npos ? String() : text.substr(at + std::strlen(name) + 3, 14);
    }

    String Shot(QWidget* window, const char* name) {
        const String path = (Folder / (String(name) + ".png")).string();
        EXPECT_TRUE(QtWidgetSet::SaveScreenshot(window, path)) << path;
        // For a reader who wants to look: QUNLYX_SCREENSHOTS names a folder to keep them in.
        if (const char* keep = std::getenv("QUNLYX_SCREENSHOTS"))
            std::filesystem::copy_file(path, std::filesystem::path(keep) / (String(name) + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        return path;
    }

    TPoint ShownClient;

    static void ClickTab(QWidget* window, const char* pageControl, int index) {
        QWidget* pages = Child(window, pageControl);
        auto* tabs = pages ? pages->findChild<QTabBar*>() : nullptr;
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
    }
};

TEST_F(QtDialogs, AboutOkSavesWhatTheMouseTicked) {
    ChooseAbout([&](QWidget* window) {
        ClickTab(window, "PC", 1);
        ClickOn(window, "ThousandsCB");
        ClickOn(window, "CurrSymbolCB");
        ClickOn(window, "BitBtn1");
    });
    EXPECT_TRUE(Setting("DesignThousandSeparators"));
    EXPECT_FALSE(Setting("DesignCurrencySymbol"));
    EXPECT_TRUE(Setting("DesignCalcInFloats"));
    EXPECT_EQ(StoredValue("ThousSep"), "dword:00000001");
    EXPECT_EQ(StoredValue("CurrSymbol"), "dword:00000000");
    EXPECT_EQ(StoredValue("CalcInFloats"), "dword:00000001");
    EXPECT_EQ(Application->ComponentCount(), 0);  // the dialog is gone
}

TEST_F(QtDialogs, AboutCancelAndEscapeKeepTheClicksInMemoryOnly) {
    const struct { const char* how; std::function<void(QWidget*)> end; } cases[] = {
        {"Cancel clicked", [](QWidget* w) { ClickOn(w, "BitBtn2"); }},
        {"Escape pressed", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"window closed", [](QWidget* w) { w->close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        StoreSettings(false, true, true);
        Setting("DesignCurrencySymbol") = true;
        ChooseAbout([&](QWidget* window) {
            ClickTab(window, "PC", 1);
            ClickOn(window, "CurrSymbolCB");
            c.end(window);
        });
        EXPECT_FALSE(Setting("DesignCurrencySymbol"));
        EXPECT_EQ(StoredValue("CurrSymbol"), "dword:00000001");
    }
}

TEST_F(QtDialogs, TheKeyboardMovesAlongTheTabOrderAndEnterPressesOk) {
    ChooseAbout([&](QWidget* window) {
        ClickTab(window, "PC", 1);
        ClickOn(window, "ThousandsCB");       // ticks it and takes the focus
        QTest::keyClick(window, Qt::Key_Tab);  // to CurrSymbolCB
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Return);
    });
    EXPECT_TRUE(Setting("DesignThousandSeparators"));
    EXPECT_FALSE(Setting("DesignCurrencySymbol"));
    EXPECT_EQ(StoredValue("CurrSymbol"), "dword:00000000");
}

TEST_F(QtDialogs, TheAboutPictureIsTheStoredSizeWithItsFrameAndShowsTheBanner) {
    String path;
    QImage properties;
    ChooseAbout([&](QWidget* window) {
        path = Shot(window, "DesAboutForm");
        ClickTab(window, "PC", 1);
        properties = QImage(QString::fromStdString(Shot(window, "DesAboutFormProperties")));
        ClickOn(window, "BitBtn2");
    });
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull()) << path;
    // 426 x 261 inside a dialog frame of 3 pixels and a 19-pixel caption bar.
    EXPECT_EQ(image.width(), 426 + 3 + 3);
    EXPECT_EQ(image.height(), 261 + 22 + 3);
    const QPalette palette = QApplication::palette();
    const int x0 = 3, y0 = 22;
    // The banner: the sunken label on the info colour, with the product's name in its text colour.
    EXPECT_EQ(ColourAt(image, x0 + 6, y0 + 4), palette.color(QPalette::ToolTipBase).name().toStdString());
    int text = 0;
    for (int y = y0 + 2; y < y0 + 39; ++y)
        for (int x = x0 + 2; x < x0 + 424; ++x) text += image.pixelColor(x, y) == palette.color(QPalette::ToolTipText);
    EXPECT_GT(text, 200) << "the banner shows no text";
    // The caption bar, and the button panel's face at the bottom.
    EXPECT_EQ(ColourAt(image, image.width() - 40, 6), palette.color(QPalette::Active, QPalette::Highlight).name().toStdString());
    EXPECT_EQ(ColourAt(image, x0 + 100, y0 + 240), palette.color(QPalette::Button).name().toStdString());
    // The Properties page differs from the About page where the check boxes are.
    ASSERT_EQ(properties.size(), image.size());
    EXPECT_NE(properties.copy(x0 + 10, y0 + 90, 200, 60), image.copy(x0 + 10, y0 + 90, 200, 60));
}

TEST_F(QtDialogs, TheCalculatorTakesKeysAndClicksAndOkReturnsItsResult) {
    Setting("DesignCalcInFloats") = true;
    TComponent* calc = Host->AddComponent(Host->FindPaletteClass("TQUNFloatEdit"));
    const TPropertyGrid inspector({calc}, Host->Designer());
    inspector.SetValue("Value", "12.5");
    String path;
    Answer("QUNCalcForm", [&](QWidget* window) {
        QTest::keyClicks(window, "*");
        ClickOn(window, "Digit2Btn");
        ClickOn(window, "EqualsBtn");
        path = Shot(window, "QUNCalcForm");
        ClickOn(window, "OKBtn");
    }, [&] { inspector.Edit("Value"); });
    EXPECT_EQ(GetFloatProp(calc, GetPropInfo(calc, "Value")), 25);
    const QImage image(QString::fromStdString(path));
    // The stored 212 x 286, less the memory row that the calculator hides when it has no memory.
    EXPECT_EQ(ShownClient.X, 212);
    EXPECT_EQ(image.width(), ShownClient.X + 6);
    EXPECT_EQ(image.height(), ShownClient.Y + 25);
    // The display: the window colour behind the result.
    EXPECT_EQ(ColourAt(image, 3 + 12, 22 + 10), QApplication::palette().color(QPalette::Base).name().toStdString());

    Answer("QUNCalcForm", [&](QWidget* window) {
        QTest::keyClicks(window, "+1");
        QTest::keyClick(window, Qt::Key_Escape);
    }, [&] { inspector.Edit("Value"); });
    EXPECT_EQ(GetFloatProp(calc, GetPropInfo(calc, "Value")), 25);
}

} // namespace

namespace {

// The example form in a design view: every control of the suite is shown at its stored place,
// by its nearest known class, and the picture is the form's size.
TEST_F(QtDialogs, TheExampleFormShowsEveryControlAtItsStoredPlace) {
    const std::filesystem::path demo = std::filesystem::path(QUNLYX_SOURCE_DIR) / "examples" / "Demo.dfm";
    auto document = TFormDocument::Open(demo.string(), Host->PaletteClasses());
    TForm& form = *document->Root();
    std::unique_ptr<QWidget> view(QtWidgetSet::CreateDesignView(form, nullptr, {}));
    view->show();
    int controls = 0;
    for (int i = 0; i < form.ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(form.Components(i));
        if (!control) continue;
        ++controls;
        SCOPED_TRACE(control->Name());
        const std::optional<QRect> shown = QtWidgetSet::ShownRect(view.get(), control->Name());
        ASSERT_NE(shown, std::nullopt);
        QPoint place(control->Left(), control->Top());
        for (const TControl* p = control->Parent(); p && p != &form; p = p->Parent()) place += QPoint(p->Left(), p->Top());
        EXPECT_EQ(shown->topLeft(), place);
        EXPECT_EQ(shown->height(), control->Height());
    }
    EXPECT_GT(controls, 8);
    const String path = Shot(view.get(), "Form1");
    const QImage image(QString::fromStdString(path));
    EXPECT_EQ(image.width(), form.Width());
    EXPECT_EQ(image.height(), form.Height());
    view.reset();
}

} // namespace
