// The machine-wide slots the tour tests of both layers share
// (TourPlaybackSlots.h).

#include "game_tour/TourPlaybackSlots.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using game_tours::MachineSlots;

fs::path slots_folder()
{
    const fs::path folder = fs::temp_directory_path() / ("tour_slots_test_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    return folder;
}

// Two programs' slots over one folder hand out no more than its count at
// once: a take waits until a holder gives its slot back, which a holder's
// end does too (the descriptor closes with it).
TEST(MachineSlots, ProgramsSharingAFolderHoldNoMoreThanItsCountAtOnce)
{
    const fs::path folder = slots_folder();
    const MachineSlots first(folder, 2);
    const MachineSlots second(folder, 2);
    const int a = first.take();
    const int b = second.take();
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);

    std::atomic<bool> given_back{false};
    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        const int c = second.take();
        EXPECT_TRUE(given_back.load()) << "a third slot was handed out while two were held";
        taken = true;
        MachineSlots::give_back(c);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(taken.load());
    given_back = true;
    MachineSlots::give_back(a);
    waiter.join();
    EXPECT_TRUE(taken.load());
    MachineSlots::give_back(b);
    fs::remove_all(folder);
}

// Where the folder cannot be made (here a file stands in its place) the
// slots limit nothing rather than stop the playbacks.
TEST(MachineSlots, WithoutItsFolderEveryTakeSucceedsAtOnce)
{
    const fs::path folder = slots_folder();
    { std::ofstream(folder.string()) << "not a folder"; }
    const MachineSlots slots(folder, 1);
    EXPECT_EQ(slots.take(), -1);
    EXPECT_EQ(slots.take(), -1);
    fs::remove(folder);
}

} // namespace
