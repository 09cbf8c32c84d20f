#include "CommandSyntax.h"

#include "Json.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace QunlyxIde {

const TCommandSyntax* FindSyntax(const std::vector<TCommandSyntax>& Syntax, const String& Name) {
    const auto it = std::find_if(Syntax.begin(), Syntax.end(), [&](const TCommandSyntax& s) { return Name == s.Name; });
    return it == Syntax.end() ? nullptr : &*it;
}

bool TArguments::Has(const String& Option) const {
    return std::any_of(FGiven.begin(), FGiven.end(), [&](const auto& given) { return given.first == Option; });
}

std::optional<String> TArguments::Value(const String& Option) const {
    for (const auto& [name, words] : FGiven)
        if (name == Option && !words.empty()) return words.front();
    return std::nullopt;
}

std::vector<String> TArguments::Values(const String& Option) const {
    std::vector<String> values;
    for (const auto& [name, words] : FGiven)
        if (name == Option) values.insert(values.end(), words.begin(), words.end());
    return values;
}

TResult TResult::Written(const std::function<void(std::ostream&, bool)>& Print) {
    std::ostringstream text, json;
    Print(text, false);
    Print(json, true);
    return {text.str(), json.str()};
}

String TResult::Member(const char* Key, const TJson& Value) {
    return JsonText({{Key, Value}}) + "\n";
}

void TResult::Print(std::ostream& Out, bool Json) const { Out << (Json ? FJson : FText); }

String HelpOf(const std::vector<const TCommandSyntax*>& Commands, size_t Column, bool FileUsage) {
    const auto call = [&](const TCommandSyntax& c) {
        const String usage = FileUsage && c.FileUsage ? c.FileUsage : c.Usage;
        return String(c.Name) + (usage.empty() ? String() : " " + usage);
    };
    const String indent(Column, ' ');
    String text;
    for (size_t i = 0; i < Commands.size(); ++i) {
        const TCommandSyntax& c = *Commands[i];
        if (c.Section && !FileUsage) text += String(c.Section) + "\n";
        String line = "  " + call(c);
        if (!FileUsage)
            while (i + 1 < Commands.size() && !Commands[i + 1]->Help) line += ", " + call(*Commands[++i]);
        const String help = FileUsage ? (c.FileHelp ? c.FileHelp : "") : (c.Help ? c.Help : "");
        if (help.empty()) {
            text += line + "\n";
            continue;
        }
        text += line.size() < Column ? line + String(Column - line.size(), ' ') : line + "\n" + indent;
        for (const char ch : help) text += ch == '\n' ? "\n" + indent : String(1, ch);
        text += "\n";
    }
    return text;
}

String UsageLine(const String& Prefix, const String& Name, const String& Usage) {
    return "usage: " + Prefix + Name + (Usage.empty() ? String() : " " + Usage);
}

String UsageLine(const String& Prefix, const TCommandSyntax& Syntax) {
    return UsageLine(Prefix, Syntax.Name, Syntax.Usage);
}

void ThrowUsage(const String& Reason, const String& UsageLine) {
    throw EUsageError(Reason.empty() ? UsageLine : Reason + "; " + UsageLine);
}

TArguments ParseArguments(const TCommandSyntax& Syntax, const String& Prefix, const std::vector<String>& Words,
                          size_t From) {
    const String usage = UsageLine(Prefix, Syntax);
    TArguments arguments;
    bool options = !Syntax.Verbatim;
    for (size_t i = From; i < Words.size(); ++i) {
        const String& word = Words[i];
        if (options && word == "--") {
            options = false;
            continue;
        }
        if (!options || word.size() <= 2 || word.rfind("--", 0) != 0) {
            arguments.Positional.push_back(word);
            continue;
        }
        const auto option = std::find_if(Syntax.Options.begin(), Syntax.Options.end(),
                                         [&](const TOptionSyntax& o) { return word == o.Name; });
        if (option == Syntax.Options.end()) ThrowUsage(String(Syntax.Name) + " does not take " + word, usage);
        if (!option->Repeats && arguments.Has(word)) ThrowUsage(word + " is given twice", usage);
        const size_t count = static_cast<size_t>(option->Words);
        if (i + count >= Words.size())
            ThrowUsage(word + (count == 1 ? " needs a value" : " needs " + IntToStr(option->Words) + " values"), usage);
        const auto first = Words.begin() + static_cast<std::ptrdiff_t>(i + 1);
        arguments.FGiven.emplace_back(word, std::vector<String>(first, first + static_cast<std::ptrdiff_t>(count)));
        i += count;
    }
    const size_t count = arguments.Positional.size();
    if (count < Syntax.MinArguments || count > Syntax.MaxArguments)
        ThrowUsage(count < Syntax.MinArguments ? "" : "too many arguments", usage);
    return arguments;
}

namespace {

// The optimal string alignment distance: insertions, deletions, substitutions and the swap of
// two neighbours, each one edit.
size_t EditDistance(const String& a, const String& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

} // namespace

String ClosestWord(const String& Word, const std::vector<String>& Candidates) {
    // A word far longer than every candidate is near none, and its distances would cost its
    // length times theirs.
    size_t longest = 0;
    for (const String& candidate : Candidates) longest = std::max(longest, candidate.size());
    if (Word.size() > longest + 2) return {};
    const String word = LowerCase(Word);
    const size_t nearEnough = word.size() <= 4 ? 1 : 2;
    String closest;
    size_t best = nearEnough + 1;
    for (const String& candidate : Candidates) {
        const size_t distance = EditDistance(word, LowerCase(candidate));
        if (distance < best) {
            best = distance;
            closest = candidate;
        }
    }
    return closest;
}

String UnknownCommandMessage(const String& Command, const std::vector<String>& Candidates, const String& Help) {
    const String closest = ClosestWord(Command, Candidates);
    const String guess = closest.empty() ? String() : "; did you mean " + QuotedStr(closest) + "?";
    // A line of garbage is quoted by its start only, and the message stays one line.
    size_t cut = std::min<size_t>(Command.size(), 40);
    while (cut < Command.size() && cut > 0 && (static_cast<unsigned char>(Command[cut]) & 0xC0) == 0x80) --cut;
    String shown = Command.substr(0, cut);
    for (char& c : shown)
        if (c == '\n' || c == '\r') c = ' ';
    if (shown.size() < Command.size()) shown += "...";
    return "unknown command " + QuotedStr(shown) + guess + " (" + Help + " lists the commands)";
}

} // namespace QunlyxIde
