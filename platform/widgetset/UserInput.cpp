#include "widgetset/UserInput.h"

#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"

#include <cctype>

namespace UserInput {

void Click(TControl& Control) {
    if (auto* win = dynamic_cast<TWinControl*>(&Control); win && win->TabStop())
        if (TCustomForm* form = GetParentForm(win)) form->SetActiveControl(win);
    Control.Click();
}

bool SelectTab(TTabSheet& Page) {
    if (!Page.PageControl()) throw EInvalidOperation(Page.Name() + " is on no page control");
    return Page.PageControl()->SelectPage(&Page);
}

void Focus(TWinControl& Control) {
    if (TCustomForm* form = GetParentForm(&Control)) form->SetActiveControl(&Control);
    if (auto* edit = dynamic_cast<TCustomEdit*>(&Control); edit && edit->AutoSelect()) edit->SelectAll();
}

void Key(TCustomForm& Form, Word Key, TShiftState Shift, const String& Character) {
    Form.KeyboardInput(Key, Shift, Character);
}

void ChooseItem(TCustomComboBox& Box, Longint Index) {
    Focus(Box);
    Box.SetItemIndex(Index);
}

void CloseWindow(TCustomForm& Form) { Form.Close(); }

void Move(TCustomForm& Form, Longint Left, Longint Top) { Form.SetBounds(Left, Top, Form.Width(), Form.Height()); }

void Resize(TCustomForm& Form, Longint ClientWidth, Longint ClientHeight) {
    if (Form.BorderStyle() != bsSizeable && Form.BorderStyle() != bsSizeToolWin) return;
    Form.SetClientWidth(ClientWidth);
    Form.SetClientHeight(ClientHeight);
}

Word KeyCodeOf(const String& Character) {
    if (Character.size() != 1) return 0;
    const char c = Character[0];
    if (c >= 'a' && c <= 'z') return static_cast<Word>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<Word>(c);
    switch (c) {
    case '+': return VK_ADD;
    case '-': return VK_SUBTRACT;
    case '*': return VK_MULTIPLY;
    case '/': return VK_DIVIDE;
    case '.': return VK_DECIMAL;
    case ' ': return VK_SPACE;
    default: return 0;
    }
}

namespace {

// The one table of key names. The first name of a key is how messages name it.
const struct {
    const char* Name;
    Word Key;
    const char* Character;
} NamedKeys[] = {
    {"Enter", VK_RETURN, "\r"},   {"Return", VK_RETURN, "\r"}, {"Escape", VK_ESCAPE, "\x1b"}, {"Esc", VK_ESCAPE, "\x1b"},
    {"Tab", VK_TAB, "\t"},        {"Backspace", VK_BACK, "\b"}, {"Space", VK_SPACE, " "},       {"Delete", VK_DELETE, ""},
    {"Del", VK_DELETE, ""},       {"Insert", VK_INSERT, ""},    {"Home", VK_HOME, ""},          {"End", VK_END, ""},
    {"Left", VK_LEFT, ""},        {"Right", VK_RIGHT, ""},      {"Up", VK_UP, ""},              {"Down", VK_DOWN, ""},
    {"PageUp", VK_PRIOR, ""},     {"PageDown", VK_NEXT, ""},
};

// The characters of UTF-8 text, each as its byte sequence.
std::vector<String> Utf8Chars(const String& s) {
    std::vector<String> chars;
    for (unsigned char c : s) {
        if ((c & 0xC0) == 0x80 && !chars.empty()) chars.back() += static_cast<char>(c);
        else chars.emplace_back(1, static_cast<char>(c));
    }
    return chars;
}

} // namespace

TKeyStroke CharacterStroke(const String& Character) {
    TKeyStroke k;
    k.Character = Character;
    k.Key = KeyCodeOf(Character);
    if (Character.size() == 1 && Character[0] >= 'A' && Character[0] <= 'Z') k.Shift.Include(ssShift);
    return k;
}

std::vector<TKeyStroke> TextStrokes(const String& Text) {
    std::vector<TKeyStroke> strokes;
    for (const String& ch : Utf8Chars(Text)) strokes.push_back(CharacterStroke(ch));
    return strokes;
}

std::optional<TKeyStroke> KeyStrokeOf(const String& Name) {
    String name = Name;
    TShiftState shift;
    for (bool more = true; more;) {
        more = false;
        for (const auto& [prefix, item] : {std::pair{"shift+", ssShift}, std::pair{"ctrl+", ssCtrl}, std::pair{"alt+", ssAlt}}) {
            const size_t n = std::char_traits<char>::length(prefix);
            // "Ctrl++" is Ctrl and the plus key; "Ctrl+" alone names no key.
            if (name.size() > n && SameText(name.substr(0, n), prefix)) {
                shift.Include(item);
                name.erase(0, n);
                more = true;
            }
        }
    }
    std::optional<TKeyStroke> stroke;
    // With Ctrl or Alt a letter names its key, as a menu writes "Ctrl+C": Shift only when named.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])) && !shift.Contains(ssShift) &&
        (shift.Contains(ssCtrl) || shift.Contains(ssAlt)))
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (Utf8Chars(name).size() == 1) {
        const bool lower = name.size() == 1 && name[0] >= 'a' && name[0] <= 'z';
        stroke = CharacterStroke(shift.Contains(ssShift) && lower ? String(1, static_cast<char>(name[0] - 'a' + 'A')) : name);
        stroke->Shift = stroke->Shift + shift;
    }
    for (const auto& n : NamedKeys)
        if (!stroke && SameText(n.Name, name)) stroke = TKeyStroke{n.Key, shift, n.Character};
    for (int f = 1; f <= 12 && !stroke; ++f)
        if (SameText(name, "F" + IntToStr(f))) stroke = TKeyStroke{static_cast<Word>(VK_F1 + f - 1), shift, ""};
    if (stroke && (shift.Contains(ssCtrl) || shift.Contains(ssAlt))) stroke->Character.clear();
    return stroke;
}

String KeyNames() {
    String names;
    for (const auto& n : NamedKeys) names += (names.empty() ? "" : ", ") + String(n.Name);
    return names + ", F1..F12";
}

String ControlCharacterOf(Word Key) {
    for (const auto& n : NamedKeys)
        if (n.Key == Key && static_cast<unsigned char>(n.Character[0]) < 0x20 && n.Character[0] != 0) return n.Character;
    return {};
}

} // namespace UserInput
