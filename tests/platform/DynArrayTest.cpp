#include "rtl/DynArray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace {

// An element that counts how many of its kind are alive, to see a run freed.
struct TCounted {
    static inline int Alive = 0;
    int Value = 0;
    TCounted(int value = 0) : Value(value) { ++Alive; }
    TCounted(const TCounted& other) : Value(other.Value) { ++Alive; }
    TCounted& operator=(const TCounted&) = default;
    ~TCounted() { --Alive; }
};

TEST(DynArray, CopiesShareTheElementsUntilOneIsWritten) {
    {
        TDynArray<TCounted> kept{1, 2, 3};
        EXPECT_EQ(TCounted::Alive, 3);
        TDynArray<TCounted> handedOut = kept;
        EXPECT_TRUE(handedOut.SharesWith(kept));
        EXPECT_EQ(kept.RefCount(), 2);
        EXPECT_EQ(TCounted::Alive, 3) << "a copy copies no element";

        const TDynArray<TCounted>& reader = handedOut;
        EXPECT_EQ(reader[1].Value, 2);
        EXPECT_TRUE(handedOut.SharesWith(kept)) << "reading does not copy";

        handedOut[1].Value = 20;
        EXPECT_FALSE(handedOut.SharesWith(kept));
        EXPECT_EQ(kept[1].Value, 2);
        EXPECT_EQ(handedOut[1].Value, 20);
        EXPECT_EQ(kept.RefCount(), 1);
        EXPECT_EQ(TCounted::Alive, 6);

        // The only reference writes in place.
        const TCounted* const before = std::as_const(kept).data();
        kept[0].Value = 10;
        EXPECT_EQ(std::as_const(kept).data(), before);
        EXPECT_EQ(TCounted::Alive, 6);
    }
    EXPECT_EQ(TCounted::Alive, 0) << "the last reference frees the run";
}

TEST(DynArray, AnEmptyArrayHoldsNothing) {
    TDynArray<TCounted> none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.RefCount(), 0);
    EXPECT_EQ(none.begin(), none.end());
    TDynArray<TCounted> sized(2);
    EXPECT_EQ(sized.size(), 2u);
    TDynArray<TCounted> copy = sized;
    sized.clear();
    EXPECT_TRUE(sized.empty());
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.RefCount(), 1);
    EXPECT_EQ(TDynArray<TCounted>(std::vector<TCounted>{}).RefCount(), 0);
}

// References to one run copied and dropped on several threads at once: the run goes exactly
// once, when the last of them goes (the sanitizer run sees a double free or a leak).
TEST(DynArray, ReferencesMayBeCopiedAndDroppedOnSeveralThreads) {
    {
        TDynArray<TCounted> shared{1, 2, 3, 4};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([shared] {
                for (int i = 0; i < 10000; ++i) {
                    const TDynArray<TCounted> copy = shared;
                    if (copy[3].Value != 4) std::abort();
                }
            });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(shared.RefCount(), 1);
    }
    EXPECT_EQ(TCounted::Alive, 0);
}

} // namespace
