#include "IdeFixture.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace QunlyxIde;

namespace {

String Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const std::filesystem::path& file, const String& text) { std::ofstream(file, std::ios::binary) << text; }

class FormFiles : public IdeTest {
protected:
    String File(const char* name) const { return (Folder / name).string(); }
};

// A form as the writer writes it: a user's class name, an event bound to a handler that has no
// code yet, and a reference from one component to another.
const char* const SmallForm =
    "object OrderForm: TOrderForm\n"
    "  Left = 0\n"
    "  Top = 0\n"
    "  Caption = 'Orders'\n"
    "  ClientHeight = 213\n"
    "  ClientWidth = 312\n"
    "  Color = clBtnFace\n"
    "  Font.Charset = DEFAULT_CHARSET\n"
    "  Font.Color = clWindowText\n"
    "  Font.Height = -11\n"
    "  Font.Name = 'MS Sans Serif'\n"
    "  Font.Style = []\n"
    "  OldCreateOrder = False\n"
    "  PixelsPerInch = 96\n"
    "  TextHeight = 13\n"
    "  object AmountLabel: TQUNLYXLabel\n"
    "    Left = 8\n"
    "    Top = 8\n"
    "    Width = 65\n"
    "    Height = 17\n"
    "    FocusControl = Amount\n"
    "    Caption = 'Amount'\n"
    "  end\n"
    "  object Amount: TQUNCurrEdit\n"
    "    Left = 8\n"
    "    Top = 32\n"
    "    Width = 121\n"
    "    Height = 21\n"
    "    TabOrder = 0\n"
    "    OnChange = AmountChange\n"
    "    Value = 123450\n"
    "    MinValue = 0\n"
    "    MaxValue = 0\n"
    "  end\n"
    "end\n";

TEST_F(FormFiles, AnUnchangedFormReadsAndWritesBackByteForByte) {
    Write(File("order.dfm"), SmallForm);
    THost host(DefaultPackageDir());
    host.Packages().Load("qunlyxdsgn");
    auto document = TFormDocument::Open(File("order.dfm"), host.PaletteClasses());
    EXPECT_EQ(document->Root()->ClassName(), "TOrderForm");
    EXPECT_TRUE(document->Find("Amount")->ComponentState().Contains(csDesigning));
    EXPECT_EQ(document->Text(), SmallForm);
    EXPECT_FALSE(document->Changed());
    document->Save(File("copy.dfm"));
    EXPECT_EQ(Bytes(File("copy.dfm")), SmallForm);
    document.reset();
}

// The example holds every kind of component, among them a time-zone combo box whose standard
// and daylight names are shared by several zones: opening and saving it must not change a byte.
TEST_F(FormFiles, TheExampleFormReadsAndWritesBackByteForByte) {
    const std::filesystem::path demo = std::filesystem::path(QUNLYX_SOURCE_DIR) / "examples" / "Demo.dfm";
    const String stored = Bytes(demo);
    ASSERT_FALSE(stored.empty()) << demo;
    THost host(DefaultPackageDir());
    host.Packages().Load("qunlyxdsgn");
    auto document = TFormDocument::Open(demo.string(), host.PaletteClasses());
    TComponent* office = document->Find("Office");
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(GetStrProp(office, GetPropInfo(office, "KeyName")), "Australia/Sydney");
    EXPECT_EQ(document->Text(), stored);
    document->Save(File("Demo.dfm"));
    EXPECT_EQ(Bytes(File("Demo.dfm")), stored);
    document.reset();
}

// The same through the shell's "save", as qunlyx-ide runs it: no locale's number or currency
// conventions may reach the stored text.
TEST_F(FormFiles, TheShellSavesTheExampleUnchangedInEveryLocale) {
    const String stored = Bytes(std::filesystem::path(QUNLYX_SOURCE_DIR) / "examples" / "Demo.dfm");
    ASSERT_FALSE(stored.empty());
    for (const char* locale : {"en_US.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        setenv("LC_ALL", locale, 1);
        ResetFormatSettings();
        Write(File("Demo.dfm"), stored);
        THost host(DefaultPackageDir());
        host.Packages().Load("qunlyxdsgn");
        std::istringstream in("save\n");
        std::ostringstream out, err;
        EXPECT_EQ(RunShell(host, {File("Demo.dfm")}, false, in, out, err), 0) << err.str();
        EXPECT_EQ(out.str(), "Saved " + File("Demo.dfm") + "\n");
        EXPECT_EQ(Bytes(File("Demo.dfm")), stored);
    }
    setenv("LC_ALL", "en_US.UTF-8", 1);
    ResetFormatSettings();
}

TEST_F(FormFiles, AFileThatCannotBeReadIsReportedWithItsLineAndLeftAlone) {
    const String good = SmallForm;
    const struct {
        String text;
        const char* message;
    } cases[] = {
        {String(good).replace(good.find("    Caption = 'Amount'"), 8, "    Captoin"), "line 22: "},
        {String(good).replace(good.find("TQUNCurrEdit"), 12, "TNoSuchEdit"), "line 24: "},
        {String(good).replace(good.find("= Amount\n"), 9, "= Nobody\n"), "'Nobody'"},
        {String(good).replace(good.find("  Caption = 'Orders'"), 20, "  Caption = 'Orders"), "line 4, column"},
        // A root that is a component of the palette or of the class library, not a form.
        {"object Amount: TQUNCurrEdit\n  Value = 1\nend\n",
         "bad.dfm, line 1: the file holds a TQUNCurrEdit, which is not a form: the root of a form file must be a TForm descendant"},
        {"object Amount: tqunlyxlabel\nend\n", "line 1: the file holds a TQUNLYXLabel, which is not a form"},
        {"object Amount: TButton\nend\n", "line 1: the file holds a TButton, which is not a form"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Write(File("bad.dfm"), c.text);
        const TResult r = Ide({"set", File("bad.dfm"), "Amount", "Value", "1"});
        EXPECT_EQ(r.Code, 1);
        EXPECT_NE(r.Err.find("bad.dfm"), String::npos) << r.Err;
        EXPECT_NE(r.Err.find(c.message), String::npos) << r.Err;
        EXPECT_EQ(Bytes(File("bad.dfm")), c.text);
    }
}

TEST_F(FormFiles, FileCommandsSaveOnlyWhatChanged) {
    const String form = File("form.dfm");
    ASSERT_EQ(Ide({"new", form}).Code, 0);
    EXPECT_EQ(Bytes(form).rfind("object Form1: TForm1\n", 0), 0u);
    EXPECT_EQ(Ide({"new", form}).Code, 1);  // never over an existing file, unless asked
    EXPECT_EQ(Ide({"add", form, "TQUNCurrEdit", "--name", "Gone"}).Code, 0);
    EXPECT_EQ(Ide({"new", form, "--replace"}).Out, "Created " + form + ": Form1: TForm1 with 0 components\n");
    EXPECT_EQ(Bytes(form).find("Gone"), String::npos);
    EXPECT_EQ(Ide({"open", form, "--replace"}).Code, 2);
    EXPECT_EQ(Ide({"add", form, "TQUNCurrEdit", "--at", "8,16"}).Out, "Added QUNCurrEdit1: TQUNCurrEdit\n");
    EXPECT_EQ(Ide({"add", form, "TQUNCurrEdit", "--name", "Total"}).Out, "Added Total: TQUNCurrEdit\n");
    EXPECT_EQ(Ide({"set", form, "QUNCurrEdit1", "Total", "Value", "12.5"}).Out, "Value = $12.50\n");
    const String afterSet = Bytes(form);
    EXPECT_NE(afterSet.find("  object QUNCurrEdit1: TQUNCurrEdit\n    Left = 8\n    Top = 16\n"), String::npos) << afterSet;
    EXPECT_NE(afterSet.find("Value = 1250"), String::npos) << afterSet;

    // Reading commands and refused values leave the file as it was, to the byte and the time.
    const auto stamp = std::filesystem::last_write_time(form);
    EXPECT_EQ(Ide({"inspect", form, "Total", "--json"}).Code, 0);
    EXPECT_EQ(Ide({"values", form, "Total", "Align"}).Out.rfind("alNone\nalTop\n", 0), 0u);
    EXPECT_EQ(Ide({"get", form, "Total", "Value"}).Out, "Value = $12.50\n");
    EXPECT_EQ(Ide({"get", form, "QUNCurrEdit1", "Total", "Font.Name"}).Out, "Font.Name = MS Sans Serif\n");
    EXPECT_EQ(Ide({"get", form, "Total", "Value", "--json"}).Out.rfind("{\"name\": \"Value\", \"type\": \"TQUNCurrency\", ", 0),
              0u);
    EXPECT_NE(Ide({"get", form, "Total", "NoSuch"}).Err.find("EPropertyError: The selection has no property NoSuch"),
              String::npos);
    EXPECT_EQ(Ide({"set", form, "Total", "Value", "12x"}).Code, 1);
    EXPECT_EQ(Bytes(form), afterSet);
    EXPECT_EQ(std::filesystem::last_write_time(form), stamp);

    EXPECT_EQ(Ide({"remove", form, "Total"}).Out, "Removed Total\n");
    EXPECT_EQ(Bytes(form).find("Total"), String::npos);
    EXPECT_EQ(Ide({"remove", form, "Total"}).Code, 1);
    // Class-based commands keep their meaning when the argument is no form file.
    EXPECT_EQ(Ide({"verbs", "TQUNSpeedBtn", "--json"}).Out, "{\"editor\": \"TDefaultEditor\", \"verbs\": []}\n");
    EXPECT_EQ(Ide({"verbs", form, "QUNCurrEdit1", "--json"}).Out,
              "{\"editor\": \"TQUNAboutEditor\", \"verbs\": [\"Abo&ut/Config QUNLYX\"]}\n");
}

// Only a control that takes controls holds the one added inside it; anything else is refused
// with both named, and the file stays as it was.
TEST_F(FormFiles, AddPlacesAComponentOnlyInsideAControlThatTakesControls) {
    const String form = File("form.dfm");
    Write(form, "object Form1: TForm1\n"
                "  object Panel: TPanel\n  end\n"
                "  object Pages: TPageControl\n    object Sheet: TTabSheet\n    end\n  end\n"
                "  object Total: TQUNCurrEdit\n  end\n"
                "  object Title: TQUNLYXLabel\n  end\n"
                "  object Source: TDataSource\n  end\n"
                "end\n");
    const String stored = Bytes(form);
    const struct {
        const char* parent;
        const char* refused;  // nullptr: placed inside it
    } cases[] = {
        {"Panel", nullptr},
        {"Sheet", nullptr},
        {"Form1", nullptr},
        {"Total", "Total (TQUNCurrEdit) cannot hold other controls, so Tax (TQUNCurrEdit) cannot go inside it"},
        // A control, but no windowed one; and a component that is no control.
        {"Title", "Title (TQUNLYXLabel) cannot hold other controls, so Tax (TQUNCurrEdit) cannot go inside it"},
        {"Source", "Source (TDataSource) cannot hold other controls, so Tax (TQUNCurrEdit) cannot go inside it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parent);
        Write(form, stored);
        const TResult r = Ide({"add", form, "TQUNCurrEdit", "--name", "Tax", "--parent", c.parent});
        if (c.refused) {
            EXPECT_EQ(r.Code, 1);
            EXPECT_EQ(r.Err, "qunlyx-ide: EComponentError: " + String(c.refused) + "; the form is unchanged\n");
            EXPECT_EQ(Bytes(form), stored);
            continue;
        }
        EXPECT_EQ(r.Code, 0) << r.Err;
        THost host(DefaultPackageDir());
        for (const String& package : DefaultDesignPackages()) host.Packages().Load(package);
        const auto document = TFormDocument::Open(form, host.PaletteClasses());
        EXPECT_EQ(dynamic_cast<TControl&>(*document->Find("Tax")).Parent(), document->Find(c.parent));
    }
}

} // namespace
