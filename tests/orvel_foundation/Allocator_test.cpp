/*
 * Checks that the static allocate and free calls go to the most recently constructed allocator
 * still alive, and that a failed request becomes an exception. Construction puts an allocator on
 * top and destruction uncovers the one below, so nested scopes choose the receiver.
 */
#include "orvel/Allocator.h"
#include "orvel/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts what passes through and can be told to refuse.
class CountingAllocator : public orvel::Allocator
{
public:
    int allocations = 0;
    int frees = 0;
    bool refuse = false;

protected:
    void* allocate_block(int32_t size) override
    {
        // Counted before the refusal, so refused requests count too.
        ++allocations;
        return refuse ? nullptr : Allocator::allocate_block(size);
    }
    void free_block(void* block) override
    {
        ++frees;
        Allocator::free_block(block);
    }
};

TEST(Allocator, StackOfAllocators)
{
    void* before = orvel::Allocator::allocate(16);
    ASSERT_NE(before, nullptr);
    orvel::Allocator::free(before);
    {
        CountingAllocator outer;
        {
            CountingAllocator inner;
            orvel::Allocator::free(orvel::Allocator::allocate(8));
            EXPECT_EQ(inner.allocations, 1);
            EXPECT_EQ(inner.frees, 1);
        }
        orvel::Allocator::free(orvel::Allocator::allocate(0));
        // Still 1, so the inner allocator's traffic never reached this one, and a request for zero
        // bytes does.
        EXPECT_EQ(outer.allocations, 1);
        EXPECT_EQ(outer.frees, 1);
    }
    orvel::Allocator::free(orvel::Allocator::allocate(4));
}

TEST(Allocator, RefusalThrows)
{
    CountingAllocator refusing;
    refusing.refuse = true;
    try {
        orvel::Allocator::allocate(32);
        FAIL();
    } catch (const orvel::Exception& e) {
        EXPECT_STREQ(e.what(), "Allocator: Memory allocation failed.");
    }
    // Lifted so that the next throw comes from the negative size alone.
    refusing.refuse = false;
    EXPECT_THROW(orvel::Allocator::allocate(-1), orvel::Exception);
}

} // namespace
