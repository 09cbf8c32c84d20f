// DynArray: the class library's dynamic array, a counted reference to a run of elements.
//
// As in the class library, copying a dynamic array copies the reference: both name the same
// elements, and the last reference to go frees them. So a routine can hand out an array it keeps
// for the price of a count. Unlike the class library's arrays, writing through a reference that
// is not the only one first copies the elements for it alone (any non-const access counts as a
// write), so no holder ever sees another's change: what a routine handed out stays as it was
// handed out, and what it keeps stays as it was kept. An empty array holds no elements at all.
// The count is atomic: references to one run may be copied and released on several threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

template <class T>
class TDynArray {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    TDynArray() = default;
    explicit TDynArray(size_type Count) : FRun(Count ? new TRun{std::vector<T>(Count)} : nullptr) {}
    TDynArray(std::initializer_list<T> Items) : FRun(Items.size() ? new TRun{std::vector<T>(Items)} : nullptr) {}
    explicit TDynArray(std::vector<T>&& Items)
        : FRun(Items.empty() ? nullptr : new TRun{std::move(Items)}) {}

    TDynArray(const TDynArray& Other) noexcept : FRun(Other.FRun) {
        if (FRun) FRun->References.fetch_add(1, std::memory_order_relaxed);
    }
    TDynArray(TDynArray&& Other) noexcept : FRun(std::exchange(Other.FRun, nullptr)) {}
    TDynArray& operator=(const TDynArray& Other) noexcept {
        TDynArray(Other).Swap(*this);
        return *this;
    }
    TDynArray& operator=(TDynArray&& Other) noexcept {
        TDynArray(std::move(Other)).Swap(*this);
        return *this;
    }
    ~TDynArray() { Release(); }

    void Swap(TDynArray& Other) noexcept { std::swap(FRun, Other.FRun); }

    size_type size() const { return FRun ? FRun->Items.size() : 0; }
    bool empty() const { return size() == 0; }

    const T* data() const { return FRun ? FRun->Items.data() : nullptr; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const T& operator[](size_type Index) const { return FRun->Items[Index]; }
    const T& front() const { return FRun->Items.front(); }
    const T& back() const { return FRun->Items.back(); }

    T* data() { return Own().data(); }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    T& operator[](size_type Index) { return Own()[Index]; }
    T& front() { return Own().front(); }
    T& back() { return Own().back(); }

    void push_back(const T& Item) { Own().push_back(Item); }
    void push_back(T&& Item) { Own().push_back(std::move(Item)); }
    template <class... TArgs>
    T& emplace_back(TArgs&&... Args) {
        return Own().emplace_back(std::forward<TArgs>(Args)...);
    }
    void reserve(size_type Count) { Own().reserve(Count); }
    void resize(size_type Count) { Own().resize(Count); }
    void clear() { Release(); }

    // How many arrays name these elements (0 for an empty array): what a test looks at to see
    // that a holder has let go.
    long RefCount() const { return FRun ? FRun->References.load(std::memory_order_acquire) : 0; }
    // Whether both name the same elements (two empty arrays do).
    bool SharesWith(const TDynArray& Other) const { return FRun == Other.FRun; }

private:
    struct TRun {
        std::vector<T> Items;
        std::atomic<long> References{1};
    };

    void Release() noexcept {
        // acq_rel: whoever frees the run has seen every other holder's last access to it.
        if (FRun && FRun->References.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FRun;
        FRun = nullptr;
    }

    // The elements, this array's alone from here on.
    std::vector<T>& Own() {
        if (!FRun) {
            FRun = new TRun;
        } else if (FRun->References.load(std::memory_order_acquire) != 1) {
            TRun* const own = new TRun{FRun->Items};
            Release();
            FRun = own;
        }
        return FRun->Items;
    }

    TRun* FRun = nullptr;
};
