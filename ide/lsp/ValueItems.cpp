#include "ValueItems.h"

namespace QunlyxLsp {

namespace {

// The protocol's item kind of a value.
constexpr int KindValue = 12;

String Quoted(const String& value) {
    String text = "'";
    for (char c : value) text += c == '\'' ? String("''") : String(1, c);
    return text + "'";
}

// Where an item's range goes: a null no string can hold, for a quote in a string is escaped.
const String RangeHole = "\"range\":null";

} // namespace

const String& TValueItems::Text(const std::vector<String>& Values, bool Quote, bool DefaultRange,
                                const String& RangeText) {
    if (!FWritten || Quote != FQuote || DefaultRange != FDefaultRange || Values != FValues) {
        FValues = Values;
        FQuote = Quote;
        FDefaultRange = DefaultRange;
        Write();
        FWritten = true;
    }
    if (FParts.size() == 1) return FParts.front();
    size_t size = FParts.back().size();
    for (size_t i = 0; i + 1 < FParts.size(); ++i) size += FParts[i].size() + RangeText.size();
    FText.clear();
    FText.reserve(size);
    for (size_t i = 0; i + 1 < FParts.size(); ++i) FText.append(FParts[i]).append(RangeText);
    return FText.append(FParts.back());
}

void TValueItems::Write() {
    TJson::array_t items;
    items.reserve(FValues.size());
    int order = 0;
    for (const String& value : FValues) {
        // Six digits, as printf's %06d writes them, without its cost on a long list.
        char sortText[7] = "000000";
        for (int n = order++, at = 5; n > 0 && at >= 0; n /= 10, --at) sortText[at] = static_cast<char>('0' + n % 10);
        const String written = FQuote ? Quoted(value) : value;
        TJson::object_t item;
        item.emplace_back("label", value);
        item.emplace_back("kind", KindValue);
        // The editor's order, which the client would otherwise replace with the labels' order.
        item.emplace_back("sortText", sortText);
        if (FDefaultRange) {
            if (FQuote) item.emplace_back("textEditText", written);
        } else {
            item.emplace_back("filterText", written);
            item.emplace_back("textEdit", TJson{{"range", nullptr}, {"newText", written}});
        }
        items.emplace_back(std::move(item));
    }
    const String text = QunlyxIde::JsonText(TJson(std::move(items)), true);
    FParts.clear();
    size_t from = 0;
    if (!FDefaultRange)
        for (size_t hole = text.find(RangeHole); hole != String::npos; hole = text.find(RangeHole, from)) {
            FParts.push_back(text.substr(from, hole + RangeHole.size() - 4 - from));
            from = hole + RangeHole.size();
        }
    FParts.push_back(text.substr(from));
}

String WithLastMember(const TJson& Object, const String& Text) {
    String text = QunlyxIde::JsonText(Object, true);
    // The object's text ends in its last member's null and its brace.
    const size_t at = text.size() - 5;
    if (text.size() < 5 || text.compare(at, 5, "null}") != 0)
        throw Exception("a JSON object to be completed does not end in a null member");
    text.replace(at, 4, Text);
    return text;
}

} // namespace QunlyxLsp
