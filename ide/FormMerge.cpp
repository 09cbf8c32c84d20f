/*
 * Merges two edited versions of a form against their base as component trees. ReadVersion parses a
 * version and Index gives its components path keys; TMerger walks the union of those keys, gathers
 * the survivors in FKept and the disagreements in Marks, and Build joins the survivors into a tree
 * again. MergeForms sends a tree without marks through CanonicalForm and a component check, and
 * one with marks to MarkedText, which needs the tree, key order and marks of the same run. Inside
 * TMerger renames are found first, parents restored once the components are decided, and the tree
 * built last.
 */
#include "FormMerge.h"

#include "FormatCommand.h"
#include "FormReadBack.h"
#include "FormTree.h"
#include "rtl/ObjectText.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace QunlyxIde {

namespace {

using TBytes = std::vector<Byte>;

// The form itself: whatever its name, the form of one version is the form of the others.
const String RootKey;

// One version of the form, its components by path.
struct TVersion {
    // Objects points into this tree, so a copy of an indexed TVersion would still point at the
    // original's components.
    TStoredObject Root;
    std::map<String, const TStoredObject*> Objects;
    // Keys of the containers, not their names. The form has no entry, so ParentOf gives nullopt
    // for it as well as for a key this version lacks.
    std::map<String, String> Parent;
    std::map<String, std::vector<String>> Children;

    const TStoredObject* Find(const String& key) const {
        const auto it = Objects.find(key);
        return it == Objects.end() ? nullptr : it->second;
    }
    std::optional<String> ParentOf(const String& key) const {
        const auto it = Parent.find(key);
        if (it == Parent.end()) return std::nullopt;
        return it->second;
    }
};

// A named component's key carries its frame scope but not its parent. Button1 moved from Panel1 to
// Panel2 stays BUTTON1 and shows as a changed Parent entry, while a Button1 inside the inline
// frame Frame1 is FRAME1.BUTTON1.
void Index(TVersion& v, const TStoredObject& object, const String& key, const String& scope) {
    v.Objects[key] = &object;
    // A reference into a std::map stays valid while the recursion below inserts more keys.
    std::vector<String>& children = v.Children[key];
    // An inline frame owns what it holds, so their names are the frame's own.
    const String childScope = object.Flags.Contains(ffInline) && !key.empty() ? key + "." : scope;
    // One counter serves unnamed children of different classes: an unnamed TLabel and then an
    // unnamed TBevel in Panel1 become PANEL1#TLABEL#0 and PANEL1#TBEVEL#1. They match across
    // versions by that place, so one inserted in front shifts the keys behind it.
    int unnamed = 0;
    for (const TStoredObject& child : object.Children) {
        String k = child.Name.empty() ? key + "#" + UpperCase(child.ClassName) + "#" + IntToStr(unnamed++)
                                      : childScope + UpperCase(child.Name);
        while (v.Objects.count(k)) k += "'";  // a name used twice in one version stays apart
        v.Parent[k] = key;
        children.push_back(k);
        Index(v, child, k, childScope);
    }
}

// The version lives on the heap because Index stores pointers into Root: ownership can pass to the
// caller without the tree moving.
std::unique_ptr<TVersion> ReadVersion(const TBytes& content, const String& path, const char* side) {
    auto v = std::make_unique<TVersion>();
    try {
        TMemoryStream in(content), binary;
        if (IsBinaryForm(in)) binary.Write(content.data(), static_cast<Int64>(content.size()));
        else ObjectTextToBinary(in, binary);
        v->Root = ReadFormTree(binary);
    } catch (const Exception& e) {
        String message = e.Message();
        // The message follows a comma, so its first word is lowered to read on as one sentence.
        if (message.rfind("Line ", 0) == 0) message[0] = 'l';
        throw EReadError(path + " (" + side + "), " + message);
    }
    Index(*v, v->Root, RootKey, "");
    return v;
}

// Names match without regard to case. The pointer reaches into object, so it is good only as long
// as that object is.
const TStoredProperty* PropertyOf(const TStoredObject& object, const String& name) {
    for (const TStoredProperty& p : object.Properties)
        if (SameText(p.Name, name)) return &p;
    return nullptr;
}

// A missing object and a missing property both give nullopt, which lets Pick treat adding or
// dropping a property like a change of value.
std::optional<TBytes> ValueOf(const TStoredObject* object, const String& name) {
    if (!object) return std::nullopt;
    const TStoredProperty* p = PropertyOf(*object, name);
    if (!p) return std::nullopt;
    return p->Value;
}

// Looks at the component alone. Children are left out because they are merged under their own
// keys, and the order of the properties does not count.
bool SameObject(const TStoredObject& a, const TStoredObject& b) {
    if (a.ClassName != b.ClassName || a.Name != b.Name || a.Prefix != b.Prefix ||
        a.Properties.size() != b.Properties.size())
        return false;
    for (const TStoredProperty& p : a.Properties) {
        const TStoredProperty* q = PropertyOf(b, p.Name);
        if (!q || q->Value != p.Value) return false;
    }
    return true;
}

template <class T>
struct TPick {
    // In a conflict this is our value, so callers can use it without looking at the flag.
    T Value;
    bool Conflict = false;
};

// The three-way rule: what both sides agree on, else the side that changed it.
template <class T>
TPick<T> Pick(const T& base, const T& ours, const T& theirs) {
    // Base 8, ours 8, theirs 10 gives 10; base 8, ours 9, theirs 10 gives 9 and a conflict. For an
    // optional, nullopt is one more value: base 8, ours absent, theirs 8 gives absent.
    if (ours == theirs || theirs == base) return {ours, false};
    if (ours == base) return {theirs, false};
    return {ours, true};
}

// A conflict, marked in the text where it is.
struct TMark {
    // Must be a key of the built tree: MarkedText looks up its position with at(), which throws
    // for one that is not there.
    String Key;
    String Property;  // empty: the component as a whole
    // Whether our version stores the property and so has lines to put between the markers.
    // MarkedText reads it for property marks only.
    bool OursHas = false;
    // Empty when theirs dropped the property, which leaves their half of the block blank.
    std::optional<TStoredProperty> Theirs;
    // Set when two different components were added under one name.
    std::optional<TStoredObject> TheirsObject;
    String OursLabel, TheirsLabel;
    String Message;
};

struct TMerged {
    TStoredObject Object;  // without children
    // The key of the container. ChildrenOf finds the members of a parent by comparing this field.
    String Parent;
};

std::vector<String> TextLines(const TBytes& binary) {
    const TBytes bytes = ObjectBinaryToText(binary);
    std::vector<String> lines;
    std::istringstream text(String(bytes.begin(), bytes.end()));
    for (String line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// A property's lines in the text form, indented by indent.
std::vector<String> PropertyLines(const TStoredProperty& prop, const String& indent) {
    // The text writer takes whole objects, so the property is wrapped in a throwaway one.
    TStoredObject holder;
    holder.ClassName = "TObject";
    holder.Properties.push_back(prop);
    std::vector<String> lines = TextLines(WriteFormObject(holder));
    std::vector<String> body;
    // Drops the holder's first and last line and the two spaces it indented by. The min is for a
    // line shorter than that, where substr would throw.
    for (size_t i = 1; i + 1 < lines.size(); ++i) body.push_back(indent + lines[i].substr(std::min<size_t>(2, lines[i].size())));
    return body;
}

String ShownValue(const TStoredProperty& prop) {
    const std::vector<String> lines = PropertyLines(prop, "");
    // The result goes into one-line messages: Width = 75 gives 75, and a longer value just this
    // phrase.
    if (lines.size() != 1) return "a value of several lines";
    const size_t eq = lines[0].find(" = ");
    return eq == String::npos ? lines[0] : lines[0].substr(eq + 3);
}

String Trimmed(const String& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == String::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

class TMerger {
public:
    TMerger(const TVersion& Base, const TVersion& Ours, const TVersion& Theirs) : B(Base), O(Ours), T(Theirs) {}

    TStoredObject Merge() {
        // MergeComponent consults both rename maps, so both have to be complete before the first
        // key is merged.
        FindRenames(O, FRenamedInOurs);
        FindRenames(T, FRenamedInTheirs);
        std::set<String> keys;
        for (const TVersion* v : {&B, &O, &T})
            for (const auto& [key, object] : v->Objects) keys.insert(key);
        for (const String& key : keys) MergeComponent(key);
        // A rename that is part of a conflict is said there.
        for (const auto& [old, note] : FRenameNotes)
            if (!FConflictedRenames.count(old)) Notes.push_back(note);
        // Which components survive is settled only now, so a parent absent from FKept is really
        // gone and not just still to come.
        KeepParents();
        return Build(RootKey);
    }

    std::vector<TMark> Marks;
    std::vector<String> Notes;

private:
    // Our spelling comes first, then theirs, then the base's. An unnamed component is shown by its
    // class.
    String NameOf(const String& key) const {
        for (const TVersion* v : {&O, &T, &B})
            if (const TStoredObject* o = v->Find(key)) return o->Name.empty() ? o->ClassName : o->Name;
        return key;
    }

    // A component gone from the side and one of its class, parent and at least half its
    // values come in its stead under a new name.
    void FindRenames(const TVersion& side, std::map<String, String>& renames) {
        // New components already taken as the new name of an earlier one, so that two old
        // components cannot claim the same successor.
        std::set<String> used;
        for (const auto& [key, was] : B.Objects) {
            if (key == RootKey || side.Find(key) || was->Name.empty()) continue;
            String best;
            size_t bestScore = 0;
            for (const auto& [newKey, now] : side.Objects) {
                // A candidate must be new to this side, not yet taken, of the same class and under
                // the same parent. Parents are compared by key, so a component whose parent was
                // renamed as well is not recognised.
                if (B.Find(newKey) || used.count(newKey) || !SameText(now->ClassName, was->ClassName) ||
                    side.ParentOf(newKey) != B.ParentOf(key))
                    continue;
                size_t score = 1;
                for (const TStoredProperty& p : was->Properties)
                    if (const TStoredProperty* q = PropertyOf(*now, p.Name); q && q->Value == p.Value) ++score;
                // The class match is worth one point and is weighed like one more property. With
                // five properties the test is score * 2 >= 6, so two equal values are enough; with
                // one property none is needed. On a tie the first key stays.
                if (score * 2 >= was->Properties.size() + 1 && score > bestScore) {
                    best = newKey;
                    bestScore = score;
                }
            }
            if (best.empty()) continue;
            used.insert(best);
            renames[key] = best;
        }
    }

    // Decides one key by which versions hold it. A key that gets no entry in FKept is dropped from
    // the result unless KeepParents brings it back.
    void MergeComponent(const String& key) {
        const TStoredObject* b = B.Find(key);
        const TStoredObject* o = O.Find(key);
        const TStoredObject* t = T.Find(key);
        if (o && t) {
            // SameObject does not look at the parent, so equal components added in different
            // containers pass on to MergeParent, which marks that conflict.
            if (!b && !SameObject(*o, *t)) {
                // Two components added under one name: ours stays, theirs is shown beside it.
                FKept[key] = {WithoutChildren(*o), *O.ParentOf(key)};
                TMark mark{key, {}, true, std::nullopt, WithoutChildren(*t), "a " + o->ClassName + " " + o->Name + " added",
                           "another " + t->ClassName + " " + t->Name + " added",
                           "two components named " + o->Name + " were added, a " + o->ClassName + " in ours and a " +
                               t->ClassName + " in theirs"};
                Marks.push_back(std::move(mark));
                return;
            }
            FKept[key] = {MergeObject(key, b, *o, *t), MergeParent(key)};
            return;
        }
        // Added on one side, so it is kept. What remains is to see whether it is the new name of a
        // component of the base.
        if (!b) {
            const TVersion& side = o ? O : T;
            const std::map<String, String>& renames = o ? FRenamedInOurs : FRenamedInTheirs;
            const std::map<String, String>& otherRenames = o ? FRenamedInTheirs : FRenamedInOurs;
            FKept[key] = {WithoutChildren(o ? *o : *t), *side.ParentOf(key)};
            for (const auto& [old, now] : renames) {
                if (now != key) continue;
                const auto other = otherRenames.find(old);
                // If ours renamed Button1 to OkButton and theirs to CloseButton, both new
                // components are kept and the loop meets the pair under both keys. Testing o ==
                // nullptr marks it at CLOSEBUTTON alone, so it is reported once.
                if (other != otherRenames.end() && other->second != key && o == nullptr) {
                    Marks.push_back({key, {}, false, std::nullopt, std::nullopt, NameOf(old) + " renamed to " + NameOf(other->second),
                                     NameOf(old) + " renamed to " + NameOf(key),
                                     NameOf(old) + " was renamed to " + NameOf(other->second) + " in ours and to " +
                                         NameOf(key) + " in theirs"});
                } else if (other == otherRenames.end()) {
                    // Held back instead of going straight into Notes: under the old key it may
                    // turn out that the other side changed the component, and Merge then leaves
                    // the note out.
                    FRenameNotes[old] = NameOf(old) + " was renamed to " + NameOf(key) + (o ? " in ours" : " in theirs");
                }
            }
            return;
        }
        // Gone on both sides. If it was renamed there, the new keys deal with that.
        if (!o && !t) return;
        // Removed on one side: gone, unless the other side changed it.
        const bool oursKept = o != nullptr;
        const TStoredObject& kept = oursKept ? *o : *t;
        const TVersion& keptSide = oursKept ? O : T;
        // SameObject does not see a move, so the parents are compared separately: moving a
        // component counts as changing it. Returning without an entry in FKept is what carries out
        // the removal.
        if (SameObject(*b, kept) && keptSide.ParentOf(key) == B.ParentOf(key)) return;
        FKept[key] = {WithoutChildren(kept), *keptSide.ParentOf(key)};
        // The side that lacks the component may have renamed it. If theirs made Button1 into
        // OkButton while ours changed its Caption, both components stay, the mark says "renamed to
        // OkButton", and the recorded key suppresses the separate note.
        const std::map<String, String>& renames = oursKept ? FRenamedInTheirs : FRenamedInOurs;
        const auto renamed = renames.find(key);
        const String removed = renamed != renames.end() ? "renamed to " + NameOf(renamed->second) : String("removed");
        if (renamed != renames.end()) FConflictedRenames.insert(key);
        const char* changer = oursKept ? "ours" : "theirs";
        const char* remover = oursKept ? "theirs" : "ours";
        Marks.push_back({key, {}, oursKept, std::nullopt, std::nullopt,
                         oursKept ? NameOf(key) + " changed (kept below)" : NameOf(key) + " " + removed,
                         oursKept ? NameOf(key) + " " + removed : NameOf(key) + " changed (kept below)",
                         NameOf(key) + " was " + removed + " in " + remover + " and changed in " + changer});
    }

    static TStoredObject WithoutChildren(const TStoredObject& object) {
        // Children have entries of their own in FKept and Build attaches them again, so a copy
        // that still held them would list them twice.
        TStoredObject copy = object;
        copy.Children.clear();
        return copy;
    }

    String MergeParent(const String& key) {
        // The form is entered as its own parent. ChildrenOf has to skip it by key, or Build would
        // descend into the form without end.
        if (key == RootKey) return RootKey;
        // Both sides hold the key when this is called, so o and t have values. b is nullopt for a
        // component that both added.
        const std::optional<String> b = B.ParentOf(key), o = O.ParentOf(key), t = T.ParentOf(key);
        const TPick<std::optional<String>> parent = Pick(b, o, t);
        if (parent.Conflict)
            Marks.push_back({key, {}, true, std::nullopt, std::nullopt, NameOf(key) + " moved into " + NameOf(*o),
                             NameOf(key) + " moved into " + NameOf(*t),
                             NameOf(key) + " was moved into " + NameOf(*o) + " in ours and into " + NameOf(*t) + " in theirs"});
        return parent.Value.value_or(RootKey);
    }

    TStoredObject MergeObject(const String& key, const TStoredObject* b, const TStoredObject& o, const TStoredObject& t) {
        TStoredObject merged = WithoutChildren(o);
        // Class, name and prefix are decided as one unit: a new class on one side and a new prefix
        // on the other conflict and are not combined. The class is compared without regard to
        // case, the name with it. In a conflict merged keeps our three.
        const auto header = [](const TStoredObject* x) {
            return x ? std::optional<std::tuple<String, String, TBytes>>({UpperCase(x->ClassName), x->Name, x->Prefix})
                     : std::nullopt;
        };
        const auto pick = Pick(header(b), header(&o), header(&t));
        if (pick.Conflict) {
            Marks.push_back({key, {}, true, std::nullopt, std::nullopt, "a " + o.ClassName + " " + o.Name,
                             "a " + t.ClassName + " " + t.Name,
                             NameOf(key) + " was changed to a " + o.ClassName + " " + o.Name + " in ours and to a " +
                                 t.ClassName + " " + t.Name + " in theirs"});
        } else if (pick.Value != header(&o)) {
            merged.ClassName = t.ClassName;
            merged.Name = t.Name;
            merged.Prefix = t.Prefix;
        }
        // Our order of properties, theirs added after the one they follow there.
        std::vector<String> names;
        for (const TStoredProperty& p : o.Properties) names.push_back(p.Name);
        for (size_t i = 0; i < t.Properties.size(); ++i) {
            const String& name = t.Properties[i].Name;
            if (std::any_of(names.begin(), names.end(), [&](const String& n) { return SameText(n, name); })) continue;
            // Stays 0 for a property that theirs lists first. With ours Left, Top and theirs Left,
            // Width, Top, the search back from Width finds Left, and the result is Left, Width,
            // Top.
            size_t at = 0;
            for (size_t j = i; j-- > 0;) {
                const auto it = std::find_if(names.begin(), names.end(), [&](const String& n) { return SameText(n, t.Properties[j].Name); });
                if (it != names.end()) {
                    at = static_cast<size_t>(it - names.begin()) + 1;
                    break;
                }
            }
            names.insert(names.begin() + static_cast<std::ptrdiff_t>(at), name);
        }
        merged.Properties.clear();
        for (const String& name : names) {
            // A property added by one side has nullopt as its base. When the rule picks nullopt,
            // nothing is pushed below and the property is dropped.
            const TPick<std::optional<TBytes>> value = Pick(ValueOf(b, name), ValueOf(&o, name), ValueOf(&t, name));
            // Where the values are equal our entry is the source, which keeps our spelling of the
            // property name.
            const TStoredProperty* source = value.Value == ValueOf(&o, name) ? PropertyOf(o, name) : PropertyOf(t, name);
            if (value.Value && source) merged.Properties.push_back(*source);
            if (!value.Conflict) continue;
            // Our value, or its absence, is already in merged; the mark adds what theirs has.
            const TStoredProperty* mine = PropertyOf(o, name);
            const TStoredProperty* theirs = PropertyOf(t, name);
            const String path = NameOf(key) + "." + name;
            const String said = path + " was " + (mine ? "changed to " + ShownValue(*mine) : String("reset to its default")) +
                                " in ours and " + (theirs ? "to " + ShownValue(*theirs) : String("reset to its default")) + " in theirs";
            Marks.push_back({key, name, mine != nullptr, theirs ? std::optional(*theirs) : std::nullopt, std::nullopt, {}, {}, said});
        }
        return merged;
    }

    // A component kept needs its parent: one removed on a side that the other filled is kept
    // too, and that is a conflict of its own.
    void KeepParents() {
        // A restored parent may lack its own parent in turn, so the search repeats. A round that
        // finds something missing adds at least one key, which makes the loop end.
        for (bool again = true; again;) {
            again = false;
            std::vector<String> missing;
            // If theirs removed an untouched Panel1 while ours put a new Button2 into it,
            // MergeComponent dropped PANEL1 and kept BUTTON2, which is then found here.
            for (const auto& [key, merged] : FKept)
                if (key != RootKey && !FKept.count(merged.Parent)) missing.push_back(merged.Parent);
            for (const String& parent : missing) {
                // Two components missing the same parent list it twice; it is restored and marked
                // once.
                if (FKept.count(parent)) continue;
                const bool inOurs = O.Find(parent) != nullptr;
                const TVersion& side = inOurs ? O : (T.Find(parent) ? T : B);
                FKept[parent] = {WithoutChildren(*side.Find(parent)), side.ParentOf(parent).value_or(RootKey)};
                const char* remover = inOurs ? "theirs" : "ours";
                Marks.push_back({parent, {}, inOurs, std::nullopt, std::nullopt,
                                 inOurs ? NameOf(parent) + " kept (below)" : NameOf(parent) + " removed",
                                 inOurs ? NameOf(parent) + " removed" : NameOf(parent) + " kept (below)",
                                 NameOf(parent) + " was removed in " + remover + " but still holds components on the other side"});
                again = true;
            }
        }
    }

    std::vector<String> ChildrenOf(const String& parent) const {
        // Membership follows the merged parents, not the child lists of the versions, so a
        // component that was moved away is filtered out of the sequences below.
        std::set<String> members;
        for (const auto& [key, merged] : FKept)
            if (key != RootKey && merged.Parent == parent) members.insert(key);
        const auto sequence = [&](const TVersion& v) {
            const auto it = v.Children.find(parent);
            return it == v.Children.end() ? std::vector<String>{} : it->second;
        };
        const std::vector<String> b = sequence(B), o = sequence(O), t = sequence(T);
        // Order is compared over the keys that all three versions have under this parent, so an
        // added or removed sibling does not pass for a reordering.
        const auto common = [&](const std::vector<String>& s) {
            std::vector<String> kept;
            for (const String& k : s)
                if (std::count(b.begin(), b.end(), k) && std::count(o.begin(), o.end(), k) && std::count(t.begin(), t.end(), k))
                    kept.push_back(k);
            return kept;
        };
        // The side that kept the base's order leaves the order to the other.
        const bool oursKeptOrder = common(o) == common(b);
        // Ours is also the skeleton when both sides reordered. With base A B C, ours A B C D and
        // theirs C A B, ours kept the order, so the skeleton is C A B; D then goes behind C, its
        // predecessor in ours, which gives C D A B.
        const std::vector<String>& skeleton = oursKeptOrder ? t : o;
        std::vector<String> order;
        for (const String& k : skeleton)
            if (members.count(k)) order.push_back(k);
        for (const std::vector<String>* s : {oursKeptOrder ? &o : &t, &b}) {
            for (size_t i = 0; i < s->size(); ++i) {
                const String& k = (*s)[i];
                if (!members.count(k) || std::count(order.begin(), order.end(), k)) continue;
                size_t at = 0;
                // Looks back for the nearest earlier sibling that is already placed. With none,
                // the component goes first.
                for (size_t j = i; j-- > 0;) {
                    const auto it = std::find(order.begin(), order.end(), (*s)[j]);
                    if (it != order.end()) {
                        at = static_cast<size_t>(it - order.begin()) + 1;
                        break;
                    }
                }
                order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), k);
            }
        }
        // A member that none of the sequences placed goes to the end, so that it is not lost.
        for (const String& k : members)
            if (!std::count(order.begin(), order.end(), k)) order.push_back(k);
        return order;
    }

    TStoredObject Build(const String& key) {
        TStoredObject object = FKept.at(key).Object;
        // Recorded before the children, which makes Order the preorder of the tree. Positions
        // pairs keys with objects by that order alone, and a second Build from the form would
        // append the keys again.
        Order.push_back(key);
        for (const String& child : ChildrenOf(key)) object.Children.push_back(Build(child));
        return object;
    }

public:
    std::vector<String> Order;  // the keys in the order the tree lists them

private:
    // References to the caller's versions, which must outlive the merger.
    const TVersion& B;
    const TVersion& O;
    const TVersion& T;
    std::map<String, TMerged> FKept;
    // From the old key in the base to the new key on that side.
    std::map<String, String> FRenamedInOurs, FRenamedInTheirs;
    std::map<String, String> FRenameNotes;
    std::set<String> FConflictedRenames;
};

// The outline positions (FormTextLines order) of each object and property of the tree.
void Positions(const TStoredObject& object, const std::vector<String>& keys, size_t& nextKey, size_t& index,
               std::map<String, size_t>& objects, std::map<String, size_t>& properties) {
    // Keys are used up in the order Build recorded them. index counts an object, then its
    // properties, then its children, and has to advance exactly as the outline does or later marks
    // land on the wrong lines.
    const String& key = keys[nextKey++];
    objects[key] = index++;
    for (const TStoredProperty& p : object.Properties) properties[key + "\n" + UpperCase(p.Name)] = index++;
    for (const TStoredObject& child : object.Children) Positions(child, keys, nextKey, index, objects, properties);
}

// Our text with each conflict between marker lines, and the line of each marker.
String MarkedText(const TStoredObject& root, const std::vector<String>& keys, std::vector<TMark>& marks,
                  std::vector<TMergeConflict>& conflicts) {
    // Written from the merged tree, so changes taken cleanly from theirs are in the text along
    // with our side of the conflicts.
    const std::vector<String> lines = TextLines(WriteFormTree(root));
    String joined;
    for (const String& l : lines) joined += l + "\n";
    const std::vector<int> outline = FormTextLines(joined);
    std::map<String, size_t> objects, properties;
    size_t nextKey = 0, index = 0;
    Positions(root, keys, nextKey, index, objects, properties);
    const int count = static_cast<int>(lines.size());
    // Lines count from 1, and a position past the end of the outline falls back to the last line.
    const auto lineAt = [&](size_t i) { return i < outline.size() ? outline[i] : count; };
    const auto indentOf = [&](int line) { return lines[static_cast<size_t>(line - 1)].substr(0, lines[static_cast<size_t>(line - 1)].find_first_not_of(' ')); };

    struct TBlock {
        std::vector<String> Lines;
        size_t Mark;
    };
    // Blocks are filed under line numbers of the unmarked text and written in a single pass, so
    // placing one does not shift the lines of the others.
    std::map<int, std::vector<TBlock>> before;
    // Keyed by the first line of a property; the pair holds its last line and the block that takes
    // the place of that range.
    std::map<int, std::pair<int, TBlock>> replace;
    for (size_t m = 0; m < marks.size(); ++m) {
        const TMark& mark = marks[m];
        const size_t objectIndex = objects.at(mark.Key);
        const int header = lineAt(objectIndex);
        const String indent = indentOf(header);
        if (mark.Property.empty()) {
            // The ours half stays empty, because the component that was kept follows the block as
            // ordinary text.
            TBlock block{{"<<<<<<< ours: " + mark.OursLabel, "======="}, m};
            if (mark.TheirsObject) {
                const std::vector<String> text = TextLines(WriteFormObject(*mark.TheirsObject));
                for (const String& l : text) block.Lines.push_back(indent + l);
            }
            block.Lines.push_back(">>>>>>> theirs: " + mark.TheirsLabel);
            before[header].push_back(std::move(block));
            continue;
        }
        TBlock block{{"<<<<<<< ours"}, m};
        std::vector<String> theirs;
        if (mark.Theirs) theirs = PropertyLines(*mark.Theirs, indent + "  ");
        if (!mark.OursHas) {
            block.Lines.push_back("=======");
            block.Lines.insert(block.Lines.end(), theirs.begin(), theirs.end());
            block.Lines.push_back(">>>>>>> theirs");
            // Ours has no lines to replace, so the block goes directly under the header line of
            // the object, with their value indented like a property.
            before[header + 1].push_back(std::move(block));
            continue;
        }
        const size_t at = properties.at(mark.Key + "\n" + UpperCase(mark.Property));
        const int first = lineAt(at);
        // A value runs up to the line before the next outline entry. After the last property of an
        // object that range takes in closing "end" lines, which must stay outside the markers:
        // with first 5, the next entry on 8 and "end" on 6 and 7, last goes from 7 back to 5.
        int last = at + 1 < outline.size() ? outline[at + 1] - 1 : count;
        while (last > first && Trimmed(lines[static_cast<size_t>(last - 1)]) == "end") --last;
        for (int l = first; l <= last; ++l) block.Lines.push_back(lines[static_cast<size_t>(l - 1)]);
        block.Lines.push_back("=======");
        block.Lines.insert(block.Lines.end(), theirs.begin(), theirs.end());
        block.Lines.push_back(">>>>>>> theirs");
        replace[first] = {last, std::move(block)};
    }
    String out;
    int written = 0;
    const auto emit = [&](const TBlock& block) {
        // written counts output lines, markers included, so the reported line is where the opening
        // marker of this block stands in the result.
        conflicts.push_back({written + 1, marks[block.Mark].Message});
        for (const String& l : block.Lines) {
            out += l + "\n";
            ++written;
        }
    };
    // Goes one step past the last line so that blocks filed there are still written.
    for (int i = 1; i <= count + 1; ++i) {
        if (const auto it = before.find(i); it != before.end())
            for (const TBlock& block : it->second) emit(block);
        if (i > count) break;
        if (const auto it = replace.find(i); it != replace.end()) {
            emit(it->second.second);
            // Set to the last replaced line; the loop's ++i then moves to the line after it.
            i = it->second.first;
            continue;
        }
        out += lines[static_cast<size_t>(i - 1)] + "\n";
        ++written;
    }
    std::stable_sort(conflicts.begin(), conflicts.end(), [](const auto& a, const auto& b) { return a.Line < b.Line; });
    return out;
}

} // namespace

TFormMerge MergeForms(const TBytes& Base, const TBytes& Ours, const TBytes& Theirs, const std::vector<TClass>& Classes,
                      const String& Path) {
    // A version that does not parse throws here, before any merging. The three owners are declared
    // ahead of merger because it refers to them.
    const auto base = ReadVersion(Base, Path, "base");
    const auto ours = ReadVersion(Ours, Path, "ours");
    const auto theirs = ReadVersion(Theirs, Path, "theirs");
    TMerger merger(*base, *ours, *theirs);
    const TStoredObject root = merger.Merge();
    TFormMerge result;
    result.Notes = merger.Notes;
    // A marked form skips CanonicalForm and the component check, since the markers keep it from
    // being read.
    if (!merger.Marks.empty()) {
        const String text = MarkedText(root, merger.Order, merger.Marks, result.Conflicts);
        result.Content.assign(text.begin(), text.end());
        return result;
    }
    TMemoryStream probe(Ours);
    const TBytes binary = WriteFormTree(root);
    const TBytes merged = IsBinaryForm(probe) ? binary : ObjectBinaryToText(binary);
    try {
        result.Content = CanonicalForm(Path, merged, Classes);
        // The canonical form keeps every component; the merge must have put in all it meant to.
        CheckSameComponents(Path, result.Content, binary);
    } catch (const EReadBackError&) {
        // A fault of the writing, not of the merge: no file is better than a form that lies.
        throw;
    } catch (const Exception& e) {
        // Each side read, but their merge does not (a reference to what the other side removed):
        // it is kept for a person to finish, in a form the reader refuses.
        const TBytes mergedText = ObjectBinaryToText(binary);
        const String reason = e.Message();
        const String text = "<<<<<<< merged, but the form does not read: " + reason + "\n=======\n>>>>>>> theirs\n" +
                            String(mergedText.begin(), mergedText.end());
        // Replaces a canonical form that is already stored when it was the check that threw.
        result.Content.assign(text.begin(), text.end());
        result.Conflicts.push_back({1, "the merged form does not read: " + reason});
    }
    return result;
}

int MergeDriverCommand(THost& Host, const std::vector<String>& Args, std::ostream& Out, std::ostream& Err) {
    if (Args.size() < 3 || Args.size() > 4) throw EUsageError("usage: qunlyx-ide merge-driver BASE OURS THEIRS [PATH]");
    // Git hands the driver temporary files, so PATH gives the messages a name the user knows.
    // Without it the name of OURS stands in.
    const String path = Args.size() == 4 ? Args[3] : Args[1];
    TMemoryStream base, ours, theirs;
    base.LoadFromFile(Args[0]);
    ours.LoadFromFile(Args[1]);
    theirs.LoadFromFile(Args[2]);
    // The inputs are in memory and the merge is finished before OURS is written, so an exception
    // from here leaves that file alone.
    const TFormMerge merge = MergeForms(base.Bytes(), ours.Bytes(), theirs.Bytes(), Host.PaletteClasses(), path);
    // Saved with conflicts too, because the marked text is what the user goes on to edit.
    TMemoryStream(merge.Content).SaveToFile(Args[1]);
    for (const String& note : merge.Notes) Err << path << ": " << note << '\n';
    for (const TMergeConflict& c : merge.Conflicts) Err << path << ", line " << c.Line << ": conflict: " << c.Message << '\n';
    if (merge.Conflicts.empty()) Out << "Merged " << path << '\n';
    return merge.Conflicts.empty() ? 0 : 1;
}

} // namespace QunlyxIde
