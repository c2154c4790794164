// How the tour tests tell a tour's legs apart (TourPlayback.h): legs that
// follow each other on one profile, or legs that each start from a stored
// profile, also while only some of the legs are recorded; and how they
// tell two last frames apart.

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

// The share of pixels of which a channel differs beyond the slack, for
// pictures that differ anywhere in a run of equal pixels (the comparison
// passes equal runs whole), in any channel, by as much as the slack or
// more; and -1 for pictures of other sizes or a missing one.
TEST_F(TourLegs, LastFramesDifferByTheShareOfPixelsBeyondTheSlack)
{
    constexpr int width = 40, height = 30; // 1200 pixels: runs of 256 and a short one
    const auto picture = [&](const std::string& name, int w, const std::vector<std::pair<int, uint32_t>>& pixels) {
        ImageLib::ImagePtr image = ImageLib::Image::Create(w, height);
        for (int i = 0; i < w * height; ++i)
            image->mBits[size_t(i)] = 0xFF808080u;
        for (const auto& [index, value] : pixels)
            image->mBits[size_t(index)] = value;
        const fs::path path = tours / (name + ".png");
        fs::create_directories(tours);
        EXPECT_TRUE(ImageLib::WritePngFile(path.string(), *image));
        return path;
    };
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, uint32_t>> pixels; // in the second picture
        int slack;
        double share;
    };
    const std::vector<Case> cases = {
        {"alike", {}, 2, 0.0},
        {"one pixel off by the slack", {{300, 0xFF828080u}}, 2, 0.0},
        {"one pixel's red beyond the slack", {{300, 0xFF838080u}}, 2, 1.0 / 1200},
        {"one pixel's blue beyond it, in the last short run", {{1199, 0xFF80807Du}}, 2, 1.0 / 1200},
        {"two channels of one pixel and one of another",
         {{0, 0xFF909090u}, {700, 0xF0808080u}},
         8,
         2.0 / 1200},
        {"a pixel within a wider slack", {{5, 0xFF888080u}}, 8, 0.0},
    };
    const fs::path first = picture("first", width, {});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_DOUBLE_EQ(picture_difference(first, picture("second", width, test.pixels), test.slack), test.share);
    }
    EXPECT_EQ(picture_difference(first, picture("narrower", width - 1, {})), -1.0);
    EXPECT_EQ(picture_difference(first, tours / "missing.png"), -1.0);
}

} // namespace
