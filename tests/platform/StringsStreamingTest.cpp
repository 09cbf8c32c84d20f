// A string list in a stored form: its lines as the list "Name.Strings", in text and binary.
#include "rtl/Filer.h"
#include "rtl/ObjectText.h"
#include "rtl/StringList.h"

#include <gtest/gtest.h>

namespace {

// A component that owns a string list and offers it as a property. Assigning to the property
// copies the strings into the owned list, so the pointer from Lines stays the same for the life of
// the component and the caller keeps its own list.
class TNotes : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TNotes);
    TStrings* Lines() const { return FLines.get(); }
    void SetLines(TStrings* Value) { FLines->Assign(Value); }
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
};
IMPLEMENT_METACLASS(TNotes, TComponent,
    .Property("Lines", &TNotes::Lines, &TNotes::SetLines))

class TNotesRoot : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TNotesRoot);
    TNotes* Notes1 = nullptr;
};
// Registering the field by name lets the reader store the component it creates as Notes1 in the
// root; the tests reach the read list through it.
IMPLEMENT_METACLASS(TNotesRoot, TComponent, .Field("Notes1", &TNotesRoot::Notes1))

String Text(TComponent* root) {
    TMemoryStream binary, text;
    WriteRootComponent(binary, root);
    // Writing leaves the position at the end, so the stream has to be rewound before the converter
    // can read it.
    binary.SetPosition(0);
    ObjectBinaryToText(binary, text);
    return String(text.Bytes().begin(), text.Bytes().end());
}

} // namespace

// Takes each list from component to text to binary and into a fresh root. An empty list stores no
// Lines.Strings at all. In the text a quote is doubled, and characters outside ASCII stand as code
// points between the quoted parts: ü is #252 and ß is #223, though the string holds them as two
// bytes each.
TEST(StringsStreaming, AListsLinesAreStoredInOrderAndReadBackIntoTheList) {
    const struct {
        std::vector<String> Lines;
        const char* Stored;
    } cases[] = {
        {{}, ""},
        {{"one"}, "    Lines.Strings = (\n      'one')\n"},
        {{"b", "", "a 'quoted' line", "Grüße"},
         "    Lines.Strings = (\n      'b'\n      ''\n      'a ''quoted'' line'\n      'Gr'#252#223'e')\n"},
    };
    for (const auto& c : cases) {
        TNotesRoot root(nullptr);
        root.SetName("Root");
        auto* notes = new TNotes(&root);
        notes->SetName("Notes1");
        for (const String& line : c.Lines) notes->Lines()->Add(line);
        const String text = Text(&root);
        EXPECT_EQ(text, "object Root: TNotesRoot\n  object Notes1: TNotes\n" + String(c.Stored) + "  end\nend\n");

        TMemoryStream source(std::vector<Byte>(text.begin(), text.end())), binary;
        ObjectTextToBinary(source, binary);
        binary.SetPosition(0);
        TNotesRoot read(nullptr);
        ReadRootComponent(binary, &read);
        ASSERT_NE(read.Notes1, nullptr);
        ASSERT_EQ(read.Notes1->Lines()->Count(), static_cast<int>(c.Lines.size()));
        for (size_t i = 0; i < c.Lines.size(); ++i) EXPECT_EQ(read.Notes1->Lines()->Get(static_cast<int>(i)), c.Lines[i]);
    }
}

// Tag is a property but holds no string list. The converter accepts the text, as it knows nothing
// of the classes; the reader finds the mismatch, and the root's field is null after the failure.
TEST(StringsStreaming, StringsOfWhatIsNoListIsAnError) {
    const String text = "object Root: TNotesRoot\n  object Notes1: TNotes\n    Tag.Strings = (\n      'x')\n  end\nend\n";
    TMemoryStream source(std::vector<Byte>(text.begin(), text.end())), binary;
    ObjectTextToBinary(source, binary);
    binary.SetPosition(0);
    TNotesRoot read(nullptr);
    EXPECT_THROW(ReadRootComponent(binary, &read), EReadError);
    EXPECT_EQ(read.Notes1, nullptr);
}
