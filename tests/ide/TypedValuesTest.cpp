// What a user types for an integer or a colour on the command line reaches the form file as the
// form files themselves write it: hexadecimal numbers, colour names, colours as numbers.
#include "IdeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

String Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TypedValues : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        Form = (Folder / "typed.dfm").string();
        ASSERT_EQ(Ide({"new", Form}).Code, 0);
        ASSERT_EQ(Ide({"add", Form, "TQUNCurrEdit", "--name", "Total"}).Code, 0);
        ASSERT_EQ(Ide({"add", Form, "TQUNCurrEdit", "--name", "Other"}).Code, 0);
    }
    String Form;
};

TEST_F(TypedValues, HexadecimalIntegersAndColoursAreTakenAndStoredAsTheFormWritesThem) {
    const struct {
        const char* prop;
        const char* typed;
        const char* printed;  // what set and get print
        const char* stored;   // the line the form file holds
    } cases[] = {
        {"Left", "$10", "Left = 16", "    Left = 16\n"},
        {"Left", "-$10", "Left = -16", "    Left = -16\n"},
        {"Color", "$0000FF", "Color = clRed", "    Color = clRed\n"},
        {"Color", "clinfobk", "Color = clInfoBk", "    Color = clInfoBk\n"},
        {"Color", "$00123456", "Color = $00123456", "    Color = 1193046\n"},
        {"Color", "$8000000F", "Color = clBtnFace", "    Color = clBtnFace\n"},
        {"Font.Color", "$000080", "Font.Color = clMaroon", "    Font.Color = clMaroon\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.prop) + " " + c.typed);
        const TResult set = Ide({"set", Form, "Total", c.prop, c.typed});
        EXPECT_EQ(set.Code, 0) << set.Err;
        EXPECT_EQ(set.Out, String(c.printed) + "\n");
        EXPECT_EQ(Ide({"get", Form, "Total", c.prop}).Out, String(c.printed) + "\n");
        EXPECT_NE(Bytes(Form).find(c.stored), String::npos) << Bytes(Form);
    }
    EXPECT_EQ(Ide({"values", Form, "Total", "Color"}).Out.rfind("clBlack\nclMaroon\n", 0), 0u);
}

TEST_F(TypedValues, AWrongColourOrNumberIsNamedAndTheFileStaysAsItWas) {
    const String before = Bytes(Form);
    const struct {
        const char* prop;
        const char* typed;
        const char* message;
    } cases[] = {
        {"Color", "clReed", "EConvertError: 'clReed' is not a colour name or number"},
        {"Color", "$100000000", "EConvertError: '$100000000' is out of the range of a colour"},
        {"Left", "$1G", "EConvertError: '$1G' is not a valid integer value"},
        {"Left", "$80000000", "'$80000000' is out of range for property Left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.prop) + " " + c.typed);
        const TResult r = Ide({"set", Form, "Total", c.prop, c.typed});
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Out, "");
        EXPECT_NE(r.Err.find(c.message), String::npos) << r.Err;
        EXPECT_EQ(Bytes(Form), before);
    }
}

// An object property's row has no value of its own to compare, so two selected components
// leave it blank.
TEST_F(TypedValues, AnObjectRowShowsItsClassForOneComponentAndIsBlankForTwo) {
    EXPECT_EQ(Ide({"get", Form, "Total", "Font"}).Out, "Font = (TFont)\n");
    EXPECT_EQ(Ide({"get", Form, "Total", "Other", "Font"}).Out, "Font = \n");
    // The rows below it still compare their values.
    EXPECT_EQ(Ide({"get", Form, "Total", "Other", "Font.Name"}).Out, "Font.Name = MS Sans Serif\n");
}

} // namespace
