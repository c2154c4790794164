#pragma once
// Playing the recorded tours (tours/README.md) in processes of their own and
// comparing what they left: shared by the tours' tests.

#include "kiln/graphics/ImageLib.h"
#include "sun_vale_content/TourPlaybackSlots.h"
#include "sun_vale_content/TourRunner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace sun_vale_tours {

namespace fs = std::filesystem;

inline const fs::path tours_dir = SUN_VALE_TOURS_DIR;

inline std::string read_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Plays the demo `leg` + "/tour.dmo" once, in a slot of `slots` taken at
// `rank`, with its outputs in `folder` (emptied first) and the player's
// files in `profile`, which is kept: the legs of a tour play one after
// another on one profile.
inline ChildRun play_tour(PlaybackSlots& slots, int rank, const fs::path& leg, const fs::path& folder,
                          const fs::path& profile)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directories(profile);
    const std::string program = sun_vale_test::tour_runner_in(folder);
    slots.acquire(rank);
    const ChildRun run = run_child(program, {"-play", "-demofile=" + (leg / "tour.dmo").string()},
                                   {"XDG_DATA_HOME=" + profile.string(), "SUN_VALE_TOUR_OUT=" + (folder / "out").string(),
                                    "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SUN_VALE_TOUR"},
                                   (folder / "run.log").string());
    slots.release();
    return run;
}

// The share of pixels (0 to 1) of which a channel differs by more than
// `slack` between two pictures of one size, or -1 when either is missing
// or the sizes differ.
inline double picture_difference(const fs::path& a, const fs::path& b, int slack = 8)
{
    const ImageLib::ImagePtr first = ImageLib::ReadPngFile(a.string());
    const ImageLib::ImagePtr second = ImageLib::ReadPngFile(b.string());
    if (!first || !second || first->mWidth != second->mWidth || first->mHeight != second->mHeight)
        return -1;
    const size_t count = size_t(first->mWidth) * size_t(first->mHeight);
    size_t differing = 0;
    for (size_t i = 0; i < count; ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int x = int((first->mBits[i] >> shift) & 0xFF);
            const int y = int((second->mBits[i] >> shift) & 0xFF);
            if (std::abs(x - y) > slack) {
                ++differing;
                break;
            }
        }
    return count ? double(differing) / double(count) : 0.0;
}

// Everything a player meets replays update for update, but a marker's
// looping animation over the town can stand at another phase from run to
// run. The slack per channel keeps a compressor's or a font library's
// update from failing a tour; this share of pixels allows such a marker and
// no changed screen.
constexpr double largest_picture_share = 0.01;

inline std::set<std::string> lines_of(const fs::path& path)
{
    std::set<std::string> lines;
    std::istringstream text(read_file(path));
    for (std::string line; std::getline(text, line);)
        if (!line.empty())
            lines.insert(line);
    return lines;
}

} // namespace sun_vale_tours
