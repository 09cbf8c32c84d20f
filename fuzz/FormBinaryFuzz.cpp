// The binary form reader. A binary form it accepts is written as text, and that text converts
// to a binary form whose text is the same: the reader and the writers agree on every value the
// reader lets through. The same bytes are then read into a form, as the designer and the
// packages' stored forms are; a form that is refused must be left whole enough to destroy.
#include "FuzzSupport.h"

#include "rtl/Filer.h"
#include "rtl/ObjectText.h"
#include "vcl/Forms.h"

using namespace Fuzz;

namespace {

void RoundTrip(std::span<const Byte> bytes) {
    std::vector<Byte> text;
    try {
        text = ObjectBinaryToText(std::vector<Byte>(bytes.begin(), bytes.end()));
    } catch (const Exception&) {
        return;
    }
    std::vector<Byte> binary, text2, binary2;
    try {
        binary = ObjectTextToBinary(text);
    } catch (const std::exception& e) {
        Fail(String("the text of an accepted binary form is refused: ") + e.what() + "\n" + Quoted(text));
    }
    try {
        text2 = ObjectBinaryToText(binary);
    } catch (const std::exception& e) {
        Fail(String("the binary form of that text cannot be read: ") + e.what() + "\n" + Quoted(text));
    }
    Check(text2 == text, "binary -> text -> binary -> text changes the text:\n" + Quoted(text) + "\n" + Quoted(text2));
    binary2 = ObjectTextToBinary(text2);
    Check(binary2 == binary, "the binary form written twice differs:\n" + Quoted(text));
}

void ReadIntoForm(std::span<const Byte> bytes) {
    TMemoryStream in(std::vector<Byte>(bytes.begin(), bytes.end()));
    TForm form(nullptr);
    try {
        ReadRootComponent(in, &form);
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    RoundTrip({Data, Size});
    ReadIntoForm({Data, Size});
    return 0;
}
