// ComponentList: the components an owner holds, in their order, found by name.
//
// The order is the one Components(i) has always shown: the order the components came in, a
// component that leaves and comes back taking the last place. A component leaves in constant
// time: its place becomes a hole, closed (the places after it renumbered once) the first time
// someone asks for a place by index. Places at either end are not holes at all: the list starts
// later or ends sooner, so taking components from the front or the back moves nothing.
//
// Names are found through a hash of the name ignoring case, as SameText compares (ASCII only);
// a component without a name is not in it. The list keeps at most one component per name: its
// owner sees that names are unique among its components, and tells the list before and after
// a listed component's name changes (Unnamed, Named).
//
// Beside the order the list keeps the components that may want to hear of a sibling's removal
// (the hearers): a component is one from the moment it comes until its owner finds that its class
// does not care (Silence, once the component is whole), so an owner tells only those, in the
// same order.
//
// TComponentSet, below, holds a component's free-notification links, hashed once there are more
// than a few.
#pragma once

#include "rtl/System.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TComponent;

class TComponentList {
public:
    // The place of a component in no list.
    static constexpr size_t NoSlot = static_cast<size_t>(-1);

    TComponentList() = default;
    TComponentList(const TComponentList&) = delete;
    TComponentList& operator=(const TComponentList&) = delete;

    int Count() const { return static_cast<int>(FSlots.size() - FStart - FHoles); }
    bool Empty() const { return Count() == 0; }
    // The component at Index, 0 <= Index < Count().
    TComponent* At(int Index);
    // The component at the last place, or nullptr.
    TComponent* Last() const { return FSlots.size() > FStart ? FSlots.back() : nullptr; }

    // Puts a component that is in no list at the last place.
    void Add(TComponent* Component);
    // Takes a listed component out; the others keep their order.
    void Remove(TComponent* Component);

    // The listed component of that name, ignoring case, or nullptr (also for an empty name).
    TComponent* Find(std::string_view Name) const;
    // Around a change of a listed component's name: before it, and after it.
    void Unnamed(TComponent* Component);
    void Named(TComponent* Component);

    // Calls Proc for each listed component in order; Proc may take components out (itself or
    // another) and add them: a component added during the walk is not visited.
    template <class F>
    void ForEach(F&& Proc) {
        const TWalk walk(*this);
        const size_t end = FSlots.size();
        for (size_t i = FStart; i < end && i < FSlots.size(); ++i)
            if (TComponent* c = FSlots[i]) Proc(c);
    }
    // The hearers in order, the same way.
    template <class F>
    void ForEachHearer(F&& Proc) {
        const TWalk walk(*this);
        const size_t end = FHearers.size();
        for (size_t i = 0; i < end && i < FHearers.size(); ++i)
            if (TComponent* c = FHearers[i]) Proc(c);
    }
    // The component's class does not care for its siblings' removal: it is no hearer any more.
    void Silence(TComponent* Component);

private:
    struct THashName {
        using is_transparent = void;
        size_t operator()(std::string_view Name) const;
        size_t operator()(const TComponent* Component) const;
    };
    struct TSameName {
        using is_transparent = void;
        bool operator()(std::string_view A, const TComponent* B) const;
        bool operator()(const TComponent* A, std::string_view B) const;
        bool operator()(const TComponent* A, const TComponent* B) const;
    };

    // While a walk is under way places are not renumbered, so the walk sees each once.
    struct TWalk {
        explicit TWalk(TComponentList& List) : FList(List) { ++FList.FWalks; }
        ~TWalk() {
            if (--FList.FWalks == 0) FList.Tidy();
        }
        TWalk(const TWalk&) = delete;
        TWalk& operator=(const TWalk&) = delete;
        TComponentList& FList;
    };

    void Compact();
    void CompactHearers();
    void Tidy();

    // Places FStart.. hold the components and holes (nullptr); no hole at either end.
    std::vector<TComponent*> FSlots;
    size_t FStart = 0;
    size_t FHoles = 0;
    std::unordered_set<TComponent*, THashName, TSameName> FNames;
    // The hearers in order, with holes where one left; trailing holes are dropped.
    std::vector<TComponent*> FHearers;
    size_t FHearerHoles = 0;
    int FWalks = 0;
};

// The components that asked one component for a free notification, or that it asked: each once,
// in the order they came, the last taken first. Adding, finding and taking out are constant time
// however many there are (a form's designer watches every component it selects).
class TComponentSet {
public:
    TComponentSet() = default;
    ~TComponentSet();
    TComponentSet(const TComponentSet&) = delete;
    TComponentSet& operator=(const TComponentSet&) = delete;

    bool Empty() const { return FItems.empty(); }
    bool Contains(const TComponent* Component) const;
    // False when it was there already.
    bool Add(TComponent* Component);
    // False when it was not there.
    bool Remove(const TComponent* Component);
    // Takes out the one that came last, which the set must not be empty for.
    TComponent* TakeLast();
    // Those it holds, in the order they came.
    std::vector<TComponent*> Items() const;

private:
    // Up to this many a search is quicker than a hash.
    static constexpr size_t Small = 8;

    size_t Find(const TComponent* Component) const;
    void DropTrailingHoles();

    // In the order they came, with holes where one left; no hole at the end.
    std::vector<TComponent*> FItems;
    size_t FHoles = 0;
    // Where each is in FItems, once there were more than Small.
    std::unique_ptr<std::unordered_map<const TComponent*, size_t>> FIndex;
};
