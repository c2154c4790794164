// How the tour tests tell a tour's legs apart (TourPlayback.h): legs that
// follow each other on one profile, or legs that each start from a stored
// profile, also while only some of the legs are recorded.

#include "game_tour/TourPlayback.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace game_tours;

void write_leg_file(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct TourLegs : ::testing::Test
{
    void SetUp() override
    {
        tours = fs::temp_directory_path() / ("tour_legs_" + std::to_string(::getpid()));
        fs::remove_all(tours);
    }
    void TearDown() override { fs::remove_all(tours); }
    // A leg with steps, a demo when `recorded`, and a start when `start`.
    void leg(const std::string& name, bool recorded, bool start)
    {
        write_leg_file(tours / name / "tour.txt", "close\n");
        if (recorded)
            write_leg_file(tours / name / "tour.dmo", "demo");
        if (start)
            write_leg_file(tours / name / "start" / "game.sav", "saved");
    }
    fs::path tours;
};

TEST_F(TourLegs, ToursAreToldApartByTheirLegsStarts)
{
    struct Case
    {
        const char* what;
        std::vector<std::tuple<std::string, bool, bool>> legs; // name, recorded, start
        bool seeded;
        bool restart;
    };
    const std::vector<Case> cases = {
        {"legs on one profile", {{"t/1_a", true, false}, {"t/2_b", true, false}}, false, true},
        {"every leg recorded from its start", {{"t/1_a", true, false}, {"t/2_b", true, true}}, true, false},
        {"only the first leg recorded, the next one's start stored",
         {{"t/1_a", true, false}, {"t/2_b", false, true}},
         true,
         false},
        {"a tour of one process", {{"t", true, false}}, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(tours);
        for (const auto& [name, recorded, start] : test.legs)
            leg(name, recorded, start);
        const std::vector<std::string> seeded = seeded_tour_names(tours);
        const std::vector<std::string> restart = restart_tour_names(tours);
        EXPECT_EQ(seeded.size() == 1 && seeded.front() == "t", test.seeded);
        EXPECT_EQ(restart.size() == 1 && restart.front() == "t", test.restart);
    }
}

} // namespace
