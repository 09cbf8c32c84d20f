#include "widgetset/DialogScript.h"

namespace DialogScript {

namespace {

std::pair<String, String> SplitWord(const String& s) {
    const size_t space = s.find(' ');
    if (space == String::npos) return {s, String()};
    return {s.substr(0, space), Trim(s.substr(space + 1))};
}

// Text as typed: a quoted run loses its quotes, and "" in it is one quote.
String Unquoted(const String& text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return text;
    String out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        out += text[i];
        if (text[i] == '"' && text[i + 1] == '"') ++i;
    }
    return out;
}

TAction Read(const String& action) {
    TAction a;
    a.Text = action;
    const auto [verb, rest] = SplitWord(action);
    const String v = LowerCase(verb);
    const bool oneName = v == "click" || v == "check" || v == "uncheck";
    const bool wellFormed = (oneName && !rest.empty() && rest.find(' ') == String::npos) ||
                            ((v == "type" || v == "key") && !rest.empty()) || (v == "close" && rest.empty());
    if (!wellFormed)
        throw EInvalidOperation(QuotedStr(action) + " is not a dialog action (click NAME, check NAME, uncheck NAME, "
                                "type [NAME] TEXT, key KEY, close)");
    if (oneName) {
        a.Verb = v == "click" ? TVerb::Click : v == "check" ? TVerb::Check : TVerb::Uncheck;
        a.Name = rest;
    } else if (v == "type") {
        a.Verb = TVerb::Type;
        a.WholeText = Unquoted(rest);
        // A quoted text starts with no name.
        if (rest.front() != '"') {
            const auto [name, text] = SplitWord(rest);
            a.Name = name;
            a.NamedText = Unquoted(text);
        }
    } else if (v == "key") {
        a.Verb = TVerb::Key;
        const std::optional<UserInput::TKeyStroke> key = UserInput::KeyStrokeOf(rest);
        if (!key)
            throw EInvalidOperation(QuotedStr(action) + ": " + QuotedStr(rest) + " is not a key (" + UserInput::KeyNames() +
                                    " or one character, with Shift+, Ctrl+ or Alt+ in front)");
        a.Key = *key;
    } else {
        a.Verb = TVerb::Close;
    }
    return a;
}

} // namespace

std::vector<TAction> Parse(const String& Script) {
    std::vector<TAction> actions;
    String action;
    bool quoted = false;
    const auto take = [&] {
        if (!Trim(action).empty()) actions.push_back(Read(Trim(action)));
        action.clear();
    };
    for (char c : Script) {
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) take();
        else action += c;
    }
    if (quoted) throw EInvalidOperation(QuotedStr(Trim(action)) + " has a quote that is not closed");
    take();
    return actions;
}

} // namespace DialogScript
