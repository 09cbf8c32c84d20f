#include "FormChange.h"

#include <cctype>
#include <map>
#include <set>

namespace QunlyxIde {

namespace {

struct TObjectText {
    std::vector<std::pair<String, String>> Properties;  // in the text's order
    std::map<String, String> Values;
};

struct TFormObjects {
    std::vector<String> Order;
    std::map<String, TObjectText> Objects;
};

bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

// "Font.Style = [fsBold]": the property's name, or empty for a line that goes on a value.
String PropertyOf(const String& line, size_t at) {
    size_t i = at;
    if (i >= line.size() || !IdentStart(line[i])) return {};
    while (i < line.size() && (IdentStart(line[i]) || std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '.')) ++i;
    if (line.compare(i, 3, " = ") != 0 && line.compare(i, 2, " =") != 0) return {};
    return line.substr(at, i - at);
}

TFormObjects Parse(const String& text) {
    TFormObjects form;
    // The objects open, with the indentation of their lines.
    std::vector<std::pair<String, size_t>> open;
    String property;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == String::npos) end = text.size();
        const String line = text.substr(start, end - start);
        start = end + 1;
        const size_t indent = line.find_first_not_of(' ');
        if (indent == String::npos) continue;
        const String rest = line.substr(indent);
        const bool object = rest.rfind("object ", 0) == 0 || rest.rfind("inherited ", 0) == 0 || rest.rfind("inline ", 0) == 0;
        if (object && (open.empty() || indent == open.back().second + 2)) {
            const size_t nameStart = rest.find(' ') + 1;
            const size_t colon = rest.find(':', nameStart);
            String name = rest.substr(nameStart, colon == String::npos ? String::npos : colon - nameStart);
            // An unnamed object stands by its place.
            if (colon == String::npos) name = "#" + std::to_string(form.Order.size());
            open.emplace_back(name, indent);
            form.Order.push_back(name);
            form.Objects[name];
            property.clear();
            continue;
        }
        if (open.empty()) continue;
        if (rest == "end" && indent == open.back().second) {
            open.pop_back();
            property.clear();
            continue;
        }
        TObjectText& o = form.Objects[open.back().first];
        if (indent == open.back().second + 2) {
            if (const String name = PropertyOf(line, indent); !name.empty()) {
                property = name;
                o.Properties.emplace_back(name, String());
                o.Values[name] = rest;
                continue;
            }
        }
        if (!property.empty()) o.Values[property] += "\n" + rest;
    }
    return form;
}

} // namespace

String StepName(const String& Verb, const std::vector<String>& Components) {
    if (Components.size() == 1) return Verb + " " + Components.front();
    return Verb + " " + std::to_string(Components.size()) + " components";
}

TFormChange DescribeChange(const String& Before, const String& After) {
    const TFormObjects before = Parse(Before), after = Parse(After);
    TFormChange change;
    std::vector<String> added, removed;
    std::set<String> properties;
    const auto changedProperties = [&](const TObjectText& from, const TObjectText& to) {
        std::set<String> names;
        for (const auto& [name, value] : from.Values)
            if (const auto it = to.Values.find(name); it == to.Values.end() || it->second != value) names.insert(name);
        for (const auto& [name, value] : to.Values)
            if (!from.Values.count(name)) names.insert(name);
        return names;
    };
    for (const String& name : after.Order) {
        const auto it = before.Objects.find(name);
        if (it == before.Objects.end()) {
            added.push_back(name);
            change.Components.push_back(name);
            continue;
        }
        const std::set<String> names = changedProperties(it->second, after.Objects.at(name));
        if (names.empty()) continue;
        change.Components.push_back(name);
        properties.insert(names.begin(), names.end());
    }
    for (const String& name : before.Order)
        if (!after.Objects.count(name)) {
            removed.push_back(name);
            change.Components.push_back(name);
        }
    if (change.Components.empty()) {
        // The same objects and values in another order: a z-order or creation order.
        if (before.Order != after.Order) change.Name = "reorder components";
        return change;
    }
    // What an edit adds or removes is what it is about: the others changed with it (the tab
    // orders of the ones after a removed control).
    if (!added.empty() || !removed.empty()) {
        change.Components = added;
        change.Components.insert(change.Components.end(), removed.begin(), removed.end());
    }
    if (!added.empty() && removed.empty()) change.Name = StepName("add", added);
    else if (!removed.empty() && added.empty()) change.Name = StepName("delete", removed);
    else if (added.empty() && removed.empty() && properties.size() == 1) {
        const String& property = *properties.begin();
        change.Name = change.Components.size() == 1 ? "set " + change.Components.front() + "." + property
                                                    : "set " + property + " of " + std::to_string(change.Components.size()) + " components";
    } else {
        change.Name = StepName("change", change.Components);
    }
    return change;
}

} // namespace QunlyxIde
