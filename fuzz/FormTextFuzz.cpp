// The text form parser. A text it accepts converts to a binary form; that binary form's text
// converts to the same binary form again, and writes the same text again: nothing the parser
// lets through may be lost or changed on the way.
#include "FuzzSupport.h"

#include "rtl/ObjectText.h"

using namespace Fuzz;

namespace {

String Stage(const char* what, const std::exception& e) { return String(what) + ": " + e.what(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    std::vector<Byte> binary;
    try {
        binary = ObjectTextToBinary(std::vector<Byte>(Data, Data + Size));
    } catch (const Exception&) {
        return 0;
    }
    std::vector<Byte> text, binary2, text2;
    try {
        text = ObjectBinaryToText(binary);
    } catch (const std::exception& e) {
        Fail(Stage("the binary form of an accepted text cannot be written as text", e));
    }
    try {
        binary2 = ObjectTextToBinary(text);
    } catch (const std::exception& e) {
        Fail(Stage("the text written of an accepted text is refused", e) + "\n" + Quoted(text));
    }
    Check(binary2 == binary, "text -> binary -> text -> binary changes the binary form:\n" + Quoted(text));
    text2 = ObjectBinaryToText(binary2);
    Check(text2 == text, "the text written twice differs:\n" + Quoted(text) + "\n" + Quoted(text2));
    return 0;
}
