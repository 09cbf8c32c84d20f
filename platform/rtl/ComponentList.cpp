#include "rtl/ComponentList.h"

#include "rtl/Classes.h"

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

constexpr size_t NoSlot = TComponentList::NoSlot;

} // namespace

size_t TComponentList::THashName::operator()(std::string_view Name) const {
    // FNV-1a over the name in capitals: names that SameText finds equal hash alike.
    std::uint64_t h = 14695981039346656037ULL;
    for (char c : Name) {
        h ^= static_cast<unsigned char>(Upper(c));
        h *= 1099511628211ULL;
    }
    return static_cast<size_t>(h);
}

size_t TComponentList::THashName::operator()(const TComponent* Component) const {
    return (*this)(std::string_view(Component->Name()));
}

bool TComponentList::TSameName::operator()(std::string_view A, const TComponent* B) const {
    return SameName(A, B->Name());
}

bool TComponentList::TSameName::operator()(const TComponent* A, std::string_view B) const {
    return SameName(A->Name(), B);
}

bool TComponentList::TSameName::operator()(const TComponent* A, const TComponent* B) const {
    return SameName(A->Name(), B->Name());
}

TComponent* TComponentList::At(int Index) {
    const auto index = static_cast<size_t>(Index);
    if (FHoles == 0) return FSlots[FStart + index];
    if (FWalks == 0) {
        Compact();
        return FSlots[index];
    }
    // Asked in the middle of a walk, which renumbering would confuse: count the places.
    size_t seen = 0;
    for (size_t i = FStart; i < FSlots.size(); ++i)
        if (FSlots[i] && seen++ == index) return FSlots[i];
    return nullptr;
}

void TComponentList::Add(TComponent* Component) {
    Component->FOwnerSlot = FSlots.size();
    FSlots.push_back(Component);
    if (!Component->Name().empty()) FNames.insert(Component);
    if (Component->FDeaf) return;
    Component->FHearerSlot = FHearers.size();
    FHearers.push_back(Component);
}

void TComponentList::Remove(TComponent* Component) {
    if (!Component->Name().empty()) {
        const auto it = FNames.find(std::string_view(Component->Name()));
        if (it != FNames.end() && *it == Component) FNames.erase(it);
    }
    Silence(Component);  // tidies, and the list is still whole
    const size_t slot = Component->FOwnerSlot;
    Component->FOwnerSlot = NoSlot;
    FSlots[slot] = nullptr;
    if (slot == FSlots.size() - 1) {
        while (FSlots.size() > FStart && !FSlots.back()) {
            FSlots.pop_back();
            if (FSlots.size() > FStart && !FSlots.back()) --FHoles;
        }
    } else if (slot == FStart) {
        ++FStart;
        while (FStart < FSlots.size() && !FSlots[FStart]) {
            ++FStart;
            --FHoles;
        }
    } else {
        ++FHoles;
    }
    if (FStart == FSlots.size()) {
        FSlots.clear();
        FStart = 0;
        FHoles = 0;
    }
    Tidy();
}

TComponent* TComponentList::Find(std::string_view Name) const {
    if (Name.empty()) return nullptr;
    const auto it = FNames.find(Name);
    return it == FNames.end() ? nullptr : *it;
}

void TComponentList::Unnamed(TComponent* Component) {
    if (Component->Name().empty()) return;
    const auto it = FNames.find(std::string_view(Component->Name()));
    if (it != FNames.end() && *it == Component) FNames.erase(it);
}

void TComponentList::Named(TComponent* Component) {
    if (!Component->Name().empty()) FNames.insert(Component);
}

void TComponentList::Silence(TComponent* Component) {
    const size_t slot = Component->FHearerSlot;
    if (slot == NoSlot) return;
    Component->FHearerSlot = NoSlot;
    FHearers[slot] = nullptr;
    if (slot == FHearers.size() - 1) {
        while (!FHearers.empty() && !FHearers.back()) {
            FHearers.pop_back();
            if (!FHearers.empty() && !FHearers.back()) --FHearerHoles;
        }
    } else {
        ++FHearerHoles;
    }
    Tidy();
}

// Once holes are the most of the list, closing them costs no more than making them did.
void TComponentList::Tidy() {
    if (FWalks > 0) return;
    if ((FHoles > 16 && FHoles * 2 > FSlots.size() - FStart) || (FStart > 16 && FStart * 2 > FSlots.size())) Compact();
    if (FHearerHoles > 16 && FHearerHoles * 2 > FHearers.size()) CompactHearers();
}

void TComponentList::Compact() {
    size_t to = 0;
    for (size_t from = FStart; from < FSlots.size(); ++from)
        if (TComponent* c = FSlots[from]) {
            c->FOwnerSlot = to;
            FSlots[to++] = c;
        }
    FSlots.resize(to);
    FStart = 0;
    FHoles = 0;
}

void TComponentList::CompactHearers() {
    size_t to = 0;
    for (TComponent* c : FHearers)
        if (c) {
            c->FHearerSlot = to;
            FHearers[to++] = c;
        }
    FHearers.resize(to);
    FHearerHoles = 0;
}

TComponentSet::~TComponentSet() = default;

size_t TComponentSet::Find(const TComponent* Component) const {
    if (FIndex) {
        const auto it = FIndex->find(Component);
        return it == FIndex->end() ? NoSlot : it->second;
    }
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == Component) return i;
    return NoSlot;
}

bool TComponentSet::Contains(const TComponent* Component) const { return Component && Find(Component) != NoSlot; }

bool TComponentSet::Add(TComponent* Component) {
    if (Find(Component) != NoSlot) return false;
    if (!FIndex && FItems.size() >= Small) {
        // Holes go first, so that the index has only places that hold something.
        std::erase(FItems, nullptr);
        FHoles = 0;
        FIndex = std::make_unique<std::unordered_map<const TComponent*, size_t>>();
        for (size_t i = 0; i < FItems.size(); ++i) FIndex->emplace(FItems[i], i);
    }
    if (FIndex) FIndex->emplace(Component, FItems.size());
    FItems.push_back(Component);
    return true;
}

bool TComponentSet::Remove(const TComponent* Component) {
    const size_t at = Find(Component);
    if (at == NoSlot) return false;
    if (FIndex) FIndex->erase(Component);
    if (at + 1 == FItems.size()) {
        FItems.pop_back();
        DropTrailingHoles();
        return true;
    }
    if (!FIndex) {
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }
    FItems[at] = nullptr;
    ++FHoles;
    if (FHoles > Small && FHoles * 2 > FItems.size()) {
        size_t to = 0;
        for (TComponent* c : FItems)
            if (c) {
                (*FIndex)[c] = to;
                FItems[to++] = c;
            }
        FItems.resize(to);
        FHoles = 0;
    }
    return true;
}

TComponent* TComponentSet::TakeLast() {
    TComponent* last = FItems.back();
    if (FIndex) FIndex->erase(last);
    FItems.pop_back();
    DropTrailingHoles();
    return last;
}

void TComponentSet::DropTrailingHoles() {
    while (!FItems.empty() && !FItems.back()) {
        FItems.pop_back();
        --FHoles;
    }
    if (FItems.empty()) FIndex.reset();
}

std::vector<TComponent*> TComponentSet::Items() const {
    std::vector<TComponent*> items;
    for (TComponent* c : FItems)
        if (c) items.push_back(c);
    return items;
}
