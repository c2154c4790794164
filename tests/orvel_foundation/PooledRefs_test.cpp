#include "orvel/PooledRefs.h"

#include <gtest/gtest.h>

#include <vector>

using orvel::PtrRefs;
using orvel::RefsPool;

namespace {

struct Counted
{
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

// Takes one use and one weak count, as a holder does.
PtrRefs* held_block(RefsPool& pool)
{
    PtrRefs* refs = orvel::make_pooled_refs(pool, new Counted);
    refs->use_count = 1;
    refs->weak_count = 1;
    return refs;
}

} // namespace

// Blocks of several chunks end in any order: before the pool, after it, or
// some of each; a block that outlives the pool still works and gives its
// object and storage back (the address sanitizer sees any slip).
TEST(PooledRefs, BlocksEndBeforeOrAfterThePool)
{
    for (const int kept_every : {1, 2, 100, 1000}) {
        std::vector<PtrRefs*> kept;
        {
            RefsPool pool;
            for (int i = 0; i < 400; ++i) {
                PtrRefs* refs = held_block(pool);
                EXPECT_NE(refs->object_address(), nullptr);
                if (i % kept_every == 0) {
                    kept.push_back(refs);
                } else {
                    void* object = nullptr;
                    EXPECT_EQ(PtrRefs::release(object, refs), 0);
                }
            }
            EXPECT_EQ(Counted::alive, static_cast<int>(kept.size()));
        }
        for (PtrRefs* refs : kept) {
            EXPECT_EQ(refs->use_count, 1);
            void* object = nullptr;
            PtrRefs::release(object, refs);
        }
        EXPECT_EQ(Counted::alive, 0);
    }
}

// A block made in a pool behaves as any count block: the object goes when
// the last use does, the block when the last holder does.
TEST(PooledRefs, UsesAndHoldersAreCountedApart)
{
    RefsPool pool;
    PtrRefs* refs = held_block(pool);
    const void* address = refs->object_address();
    ++refs->weak_count; // a second holder without a use
    void* object = nullptr;
    PtrRefs* first = refs;
    EXPECT_EQ(PtrRefs::release(object, first), 0);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(refs->object_address(), nullptr);
    EXPECT_NE(address, nullptr);
    EXPECT_EQ(refs->weak_count, 1);
    // The holder without a use lets go: the block ends.
    if (--refs->weak_count <= 0)
        refs->destroy();
}
