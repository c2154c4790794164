/*
 * Checks that a thread gets one lasting object per type, apart from the one another thread gets,
 * and that null comes back once the thread's own object is gone. Both tests join the helper thread
 * before reading what it wrote into their locals.
 */
#include "orvel/ThreadSpare.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

struct ThreadSpareText
{
    std::string text;
};
struct ThreadSpareOther
{
    int value = 0;
};

// Made before the spare's owner on its thread, so destroyed after it, like
// a late destructor that still writes a stream.
struct ThreadSpareLateUser
{
    bool* saw_none = nullptr;
    ~ThreadSpareLateUser()
    {
        if (saw_none)
            *saw_none = orvel::ThreadSpare<ThreadSpareText>::get() == nullptr;
    }
};

} // namespace

TEST(ThreadSpare, OneSparePerThreadAndType)
{
    ThreadSpareText* mine = orvel::ThreadSpare<ThreadSpareText>::get();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(orvel::ThreadSpare<ThreadSpareText>::get(), mine);
    EXPECT_NE(static_cast<void*>(orvel::ThreadSpare<ThreadSpareOther>::get()), static_cast<void*>(mine));
    mine->text = "kept";
    ThreadSpareText* theirs = nullptr;
    std::string seen_there;
    std::thread([&] {
        theirs = orvel::ThreadSpare<ThreadSpareText>::get();
        seen_there = theirs->text;
    }).join();
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(seen_there, "");
    EXPECT_EQ(orvel::ThreadSpare<ThreadSpareText>::get()->text, "kept");
}

TEST(ThreadSpare, NoneOnceTheThreadIsEnding)
{
    bool saw_none = false;
    bool had_one = false;
    std::thread([&] {
        // The declaration must stay ahead of get: thread locals are destroyed in reverse order, so
        // late then finds the spare already gone.
        thread_local ThreadSpareLateUser late;
        late.saw_none = &saw_none;
        had_one = orvel::ThreadSpare<ThreadSpareText>::get() != nullptr;
    }).join();
    EXPECT_TRUE(had_one);
    EXPECT_TRUE(saw_none);
}
