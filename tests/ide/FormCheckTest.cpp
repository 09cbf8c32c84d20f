#include "FormCheck.h"
#include "IdeFixture.h"
#include "Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace QunlyxIde;

namespace {

using Check = IdeTest;

void Write(const std::filesystem::path& file, const String& text) { std::ofstream(file, std::ios::binary) << text; }

TEST_F(Check, ReportsEveryProblemOfABrokenFormWithItsLine) {
    const auto file = Folder / "broken.dfm";
    Write(file,
          "object Form1: TForm1\n"                    // 1
          "  Left = 0\n"                              // 2
          "  Top = 'x'\n"                             // 3
          "  object Price: TQUNCurrEdit\n"            // 4
          "    Colour = clRed\n"                      // 5
          "    Value = 'abc'\n"                       // 6
          "  end\n"                                   // 7
          "  object Thing: TNoSuchThing\n"            // 8
          "    Left = 3\n"                            // 9
          "  end\n"                                   // 10
          "  object price: TQUNCurrEdit\n"            // 11
          "  end\n"                                   // 12
          "  object Src: TDataSource\n"               // 13
          "    DataSet = Missing\n"                   // 14
          "  end\n"                                   // 15
          "  object Box: TCheckBox\n"                 // 16
          "    OnClick = BoxClick\n"                  // 17
          "    Width = -5\n"                          // 18
          "    Align = alSideways\n"                  // 19
          "  end\n"                                   // 20
          "end\n");
    const String f = file.string();
    const TResult r = Ide({"check", f});
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, f + ", line 3: Form1: Property Top takes an integer, not a vaString\n" +
                         f + ", line 5: Price: Property Colour of TQUNCurrEdit does not exist\n" +
                         f + ", line 6: Price: Property Value takes an integer, not a vaString\n" +
                         f + ", line 8: Class TNoSuchThing is not found in the loaded packages\n" +
                         f + ", line 11: A component named price already exists (line 4)\n" +
                         f + ", line 14: Src.DataSet refers to Missing, which the form does not hold\n" +
                         f + ", line 18: Box: Control TCheckBox cannot be -5 by 17 pixels: a size is never negative\n" +
                         f + ", line 19: Box: 'alSideways' is not a value of TAlign\n")
        << r.Out << r.Err;
    const TResult json = Ide({"--json", "check", f});
    EXPECT_EQ(json.Code, 1);
    EXPECT_EQ(json.Out.rfind("[{\"file\": " + JsonQuote(f) + ", \"line\": 3, \"message\": \"Form1: Property Top takes", 0), 0u)
        << json.Out;
}

TEST_F(Check, ReportsWhatStopsTheReadingAndARootThatIsNoForm) {
    const struct { const char* text; const char* problem; } cases[] = {
        {"object Form1: TForm1\n  Left = \nend\n", ", line 3: "},
        {"object Panel1: TPanel\n  Left = 0\nend\n", ", line 1: the root is a TPanel, which is not a form"},
        {"object Form1: TForm1\n<<<<<<< ours\n  Left = 1\n=======\n  Left = 2\n>>>>>>> theirs\nend\n",
         ", line 2: the file holds an unresolved merge conflict (a '<<<<<<<' line); resolve it and remove the marker lines\n"},
        {"object Form1: TForm1\n  object Zone: TQUNTZComboBox\n    KeyName = 'Mars/Olympus'\n  end\nend\n",
         ", line 3: Zone.KeyName: the property's editor (TTZKeyNameProperty) refuses 'Mars/Olympus'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto file = Folder / "form.dfm";
        Write(file, c.text);
        const TResult r = Ide({"check", file.string()});
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Out.rfind(file.string() + c.problem, 0), 0u) << r.Out << r.Err;
    }
}

TEST_F(Check, TheFormsOfTheTreePassAndAMissingPackageIsNamed) {
    const String source = QUNLYX_SOURCE_DIR;
    for (const char* form : {"/examples/Demo.dfm", "/examples/Readings.dfm", "/design/QUNLYXDesignAbout.dfm",
                             "/runtime/QUNLYXCalcForm.dfm"}) {
        const TResult r = Ide({"check", source + form});
        EXPECT_EQ(r.Code, 0) << form << "\n" << r.Out << r.Err;
        EXPECT_EQ(r.Out, "");
    }
    // Binary forms are checked too.
    const auto binary = Folder / "demo.bin";
    ASSERT_EQ(Ide({"convert", source + "/examples/Demo.dfm", binary.string()}).Code, 0);
    EXPECT_EQ(Ide({"check", binary.string()}).Code, 0);
    // Without the data-aware packages, their classes are not known, but the package folder says
    // where they are.
    const TResult r = Ide({"--packages", "qunlyxdsgn", "check", source + "/examples/Readings.dfm"});
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Out.find("Readings.dfm, line 16: Class TQUNDBLabel is not found in the loaded packages; package "
                         "qunlyxdbrt (libqunlyxdbrt.so in "),
              String::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("declares it in unit QUNLYXDBLabels"), String::npos) << r.Out;
    EXPECT_EQ(Ide({"check"}).Code, 2);
}

} // namespace

namespace {

// A data field its data source's dataset lacks is found once the form's references are resolved
// and the database beside the form lists the fields; a database that is not there tells nothing.
TEST_F(Check, ADataFieldTheDataSetLacksIsReportedAtItsLine) {
    std::ifstream in(String(QUNLYX_SOURCE_DIR) + "/examples/Readings.dfm");
    std::ostringstream read;
    read << in.rdbuf();
    const String original = read.str();
    const auto replaced = [](String text, const String& from, const String& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, String::npos) << from;
        if (at != String::npos) text.replace(at, from.size(), to);
        return text;
    };
    // Cost and Impedance read the stations' query now, which has none of their fields.
    const String cost = "    DataSource = ReadingsSource\n    DataField = 'Cost'\n";
    const String impedance = "    DataSource = ReadingsSource\n    DataFieldReal";
    const String moved = replaced(replaced(original, cost, "    DataSource = StationsSource\n    DataField = 'Cost'\n"),
                                  impedance, "    DataSource = StationsSource\n    DataFieldReal");
    const auto file = Folder / "Readings.dfm";
    Write(file, moved);
    const TResult missingDatabase = Ide({"check", file.string()});
    EXPECT_EQ(missingDatabase.Code, 0) << missingDatabase.Out;
    std::filesystem::copy_file(QUNLYX_EXAMPLE_DATABASE, Folder / "Measurements.db");
    const TResult r = Ide({"check", file.string()});
    EXPECT_EQ(r.Code, 1);
    const String at = file.string();
    EXPECT_EQ(r.Out, at + ", line 58: Cost.DataField: Stations (StationsSource's dataset) has no field 'Cost'\n" + at +
                         ", line 67: Impedance.DataFieldReal: Stations (StationsSource's dataset) has no field "
                         "'ImpedanceRe'\n" +
                         at +
                         ", line 68: Impedance.DataFieldImaginary: Stations (StationsSource's dataset) has no field "
                         "'ImpedanceIm'\n");
    // The fields the dataset has pass, whatever their case.
    Write(file, replaced(original, "DataField = 'Name'", "DataField = 'nAME'"));
    const TResult fixed = Ide({"check", file.string()});
    EXPECT_EQ(fixed.Code, 0) << fixed.Out;
}

// A check that keeps its answers between versions of a document tries again only the objects
// an edit changed, and finds what a check afresh finds, lines moved by the edit included.
TEST_F(Check, ACachedCheckTriesOnlyWhatChangedAndFindsWhatAFreshOneFinds) {
    THost host(DefaultPackageDir());
    for (const String& package : DefaultDesignPackages()) host.Packages().Load(package);
    const auto bytes = [](const String& text) { return std::vector<Byte>(text.begin(), text.end()); };
    const auto texts = [](const std::vector<TFormProblem>& problems) {
        std::vector<String> lines;
        for (const TFormProblem& p : problems) lines.push_back(IntToStr(p.Line) + ": " + p.Message);
        return lines;
    };
    const String file = (Folder / "cached.dfm").string();
    const struct {
        const char* edit;
        String text;
        size_t tried;
    } versions[] = {
        {"first check", "object Form1: TForm1\n  object A: TQUNCurrEdit\n    Value = 1\n  end\n"
                        "  object B: TQUNCurrEdit\n    Colour = clRed\n  end\n"
                        "  object S: TDataSource\n    DataSet = T\n  end\nend\n", 4},
        {"a value of A", "object Form1: TForm1\n  object A: TQUNCurrEdit\n    Value = 2\n  end\n"
                         "  object B: TQUNCurrEdit\n    Colour = clRed\n  end\n"
                         "  object S: TDataSource\n    DataSet = T\n  end\nend\n", 1},
        {"lines moved above B", "object Form1: TForm1\n  object A: TQUNCurrEdit\n\n    Value = 2\n  end\n"
                                "  object B: TQUNCurrEdit\n    Colour = clRed\n  end\n"
                                "  object S: TDataSource\n    DataSet = T\n  end\nend\n", 0},
        {"a new name T", "object Form1: TForm1\n  object A: TQUNCurrEdit\n\n    Value = 2\n  end\n"
                         "  object T: TQUNCurrEdit\n    Colour = clRed\n  end\n"
                         "  object S: TDataSource\n    DataSet = T\n  end\nend\n", 4},
    };
    TFormCheckCache cache;
    for (const auto& v : versions) {
        SCOPED_TRACE(v.edit);
        const auto cached = CheckForm(host, file, bytes(v.text), &cache);
        EXPECT_EQ(texts(cached), texts(CheckForm(host, file, bytes(v.text))));
        EXPECT_EQ(cache.Tried(), v.tried);
        EXPECT_EQ(cache.Tried() + cache.Kept(), 4u);
        EXPECT_FALSE(cached.empty());
    }
}

} // namespace
