/*
 * Checks form data about to be written by reading it back and comparing component trees.
 * CheckReadsBack is the strict comparison, with order, flags and values, and names the first
 * difference; CheckSameComponents compares just sorted lists of names and classes, for output
 * whose order or parents may have changed. Both take the output through ReadBack and Tree and
 * report a mismatch through Refuse, which throws, so they have to run before the file is saved.
 */
#include "FormReadBack.h"

#include "FormTree.h"
#include "rtl/ObjectText.h"

#include <algorithm>
#include <optional>

namespace QunlyxIde {

namespace {

// Does not return, so the code after a catch block that calls it can rely on the tree having been
// read.
[[noreturn]] void Refuse(const String& fileName, const String& what) {
    throw EReadBackError(fileName + ": what would be written does not read back to the same components: " + what +
                         "; nothing was written");
}

TStoredObject Tree(const std::vector<Byte>& binary) {
    TMemoryStream stream(binary);
    return ReadFormTree(stream);
}

String Label(const TStoredObject& object) {
    return (object.Name.empty() ? "an unnamed object" : object.Name) + " (" + object.ClassName + ")";
}

// A value as the text form writes it, which is the same for the same value in any of its tags.
std::optional<String> ValueText(const TStoredProperty& prop) {
    TStoredObject holder;
    holder.ClassName = "TObject";
    holder.Properties.push_back(prop);
    try {
        const std::vector<Byte> text = ObjectBinaryToText(WriteFormObject(holder));
        const String s(text.begin(), text.end());
        // The holder's text is its object line, the property and "end". Cutting from the first " =
        // " to the last "\nend\n" turns Width = 75 into 75 and keeps a value of several lines
        // whole.
        const size_t from = s.find(" = ");
        const size_t to = s.rfind("\nend\n");
        if (from == String::npos || to == String::npos || to < from) return std::nullopt;
        return s.substr(from + 3, to - from - 3);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

bool SameValue(const TStoredProperty& a, const TStoredProperty& b) {
    // Equal bytes settle it cheaply; the text is compared only when they differ. Two values that
    // cannot be shown as text count as different.
    if (a.Value == b.Value) return true;
    const auto x = ValueText(a), y = ValueText(b);
    return x && y && *x == *y;
}

String Shown(const TStoredProperty& prop) {
    const auto text = ValueText(prop);
    if (!text) return "a value the text form cannot show";
    // 57 characters and the three dots make 60.
    return text->size() > 60 ? text->substr(0, 57) + "..." : *text;
}

// The first difference between the tree meant and the tree read back, or "" when there is none.
String Difference(const TStoredObject& meant, const TStoredObject& got) {
    if (!SameText(meant.ClassName, got.ClassName) || meant.Name != got.Name)
        return Label(meant) + " reads back as " + Label(got);
    if (meant.Prefix != got.Prefix) return Label(meant) + " reads back with other flags (inherited, inline, child position)";
    const auto& mp = meant.Properties;
    const auto& gp = got.Properties;
    // Compared by position, so a changed order is a difference. If Left, Top, Width comes back as
    // Left, Width, the report is that Top reads back as Width. Running to the longer list catches
    // what is missing or extra at the end.
    for (size_t i = 0; i < std::max(mp.size(), gp.size()); ++i) {
        if (i >= gp.size()) return "the property " + mp[i].Name + " of " + Label(meant) + " is missing";
        if (i >= mp.size()) return Label(meant) + " reads back with a property " + gp[i].Name + " it does not have";
        if (mp[i].Name != gp[i].Name)
            return "the property " + mp[i].Name + " of " + Label(meant) + " reads back as a property " + gp[i].Name;
        if (!SameValue(mp[i], gp[i]))
            return Label(meant) + " " + mp[i].Name + " = " + Shown(mp[i]) + " reads back as " + Shown(gp[i]);
    }
    const auto& mc = meant.Children;
    const auto& gc = got.Children;
    for (size_t i = 0; i < std::max(mc.size(), gc.size()); ++i) {
        if (i >= gc.size()) return Label(mc[i]) + " in " + Label(meant) + " is missing";
        if (i >= mc.size()) return Label(meant) + " reads back with " + Label(gc[i]) + " it does not hold";
        if (String d = Difference(mc[i], gc[i]); !d.empty()) return d;
    }
    return {};
}

// "Name\tClass" for each object, so two forms' components can be matched whatever order and
// whatever parent the canonical form gives them: the designer puts a component that is no
// control on the form, wherever the file had it. An unnamed object, which only its place tells
// apart, is "Parent\t\tClass".
void Components(const TStoredObject& object, const String& parent, std::vector<String>& out) {
    // A named Button1 gives "\tButton1\tTBUTTON" with the parent left blank, so a move does not
    // alter the entry.
    out.push_back((object.Name.empty() ? parent : String()) + "\t" + object.Name + "\t" + UpperCase(object.ClassName));
    for (const TStoredObject& child : object.Children) Components(child, object.Name, out);
}

String Described(const String& entry, const char* what) {
    const size_t tab = entry.find('\t'), tab2 = entry.rfind('\t');
    const String name = entry.substr(tab + 1, tab2 - tab - 1), className = entry.substr(tab2 + 1);
    if (!name.empty()) return name + " (" + className + ") " + what;
    // tab is 0 when the entry has no parent name, which means the container is unnamed too.
    return "an unnamed " + className + " in " + (tab ? entry.substr(0, tab) : String("an unnamed object")) + " " + what;
}

} // namespace

std::vector<Byte> ReadBack(const std::vector<Byte>& Output) {
    TMemoryStream probe(Output);
    // Binary output is turned into text first, so both formats pass through the text parser, and
    // the result is binary either way.
    return ObjectTextToBinary(IsBinaryForm(probe) ? ObjectBinaryToText(Output) : Output);
}

void CheckReadsBack(const String& FileName, const std::vector<Byte>& Output, const std::vector<Byte>& Intended) {
    TStoredObject got;
    try {
        got = Tree(ReadBack(Output));
    } catch (const Exception& e) {
        Refuse(FileName, e.Message());
    }
    // Intended is read outside the try, so a failure there leaves as its own exception and is not
    // blamed on the output.
    if (const String d = Difference(Tree(Intended), got); !d.empty()) Refuse(FileName, d);
}

void CheckSameComponents(const String& FileName, const std::vector<Byte>& Output, const std::vector<Byte>& Input) {
    std::vector<String> got, had;
    try {
        Components(Tree(ReadBack(Output)), {}, got);
    } catch (const Exception& e) {
        Refuse(FileName, e.Message());
    }
    // The input takes the same route through ReadBack, so what the conversion itself changes does
    // not show up as a difference.
    Components(Tree(ReadBack(Input)), {}, had);
    std::sort(got.begin(), got.end());
    std::sort(had.begin(), had.end());
    std::vector<String> lost, added;
    // Needs both lists sorted, and counts repeats: an entry twice in the input and once in the
    // output is reported as lost. A renamed component is in both results and is reported as lost,
    // since that is tested first.
    std::set_difference(had.begin(), had.end(), got.begin(), got.end(), std::back_inserter(lost));
    std::set_difference(got.begin(), got.end(), had.begin(), had.end(), std::back_inserter(added));
    if (!lost.empty()) Refuse(FileName, Described(lost.front(), "would be lost"));
    if (!added.empty()) Refuse(FileName, Described(added.front(), "would be added"));
}

} // namespace QunlyxIde
