#pragma once
// Saved blocks of the second layer written to real files and read back, and
// the usage statistics' in-game values set as a saved game would set them.

#include "game/logic/StreamFiles.h"
#include "orvel/FStream.h"
#include "orvel/OStream.h"

#include "TestFiles.h"
#include "game_logic/LogicTestHelpers.h"

#include "webstats/WebStatistics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace ash_hollow_test {

// The file's bytes after `write` put its block behind the stream header.
template <class Write> std::string saved_file(const std::filesystem::path& path, Write&& write)
{
    std::string error;
    EXPECT_TRUE(orvel::kiln_game::logic::write_stream_file(path.string(), write, &error)) << error;
    return test_files::read_file(path);
}

// An input stream over a real file, its header read, with the exceptions a
// load turns on.
struct FileLoad
{
    explicit FileLoad(const std::filesystem::path& path) : in(path.string().c_str(), 1, 5) {}
    orvel::io::IFStream in;
};

// The statistics' game number and play time, as read from a saved game.
inline void set_statistics_game(std::int32_t game, std::int64_t seconds)
{
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{0});
        out.write_raw32(game);
        out.write_raw64(seconds);
    });
    logic_test::LoadStream load(bytes);
    WebStatistics::instance().read_ingame(load.in);
}

// The bytes of a 32-bit value as the streams write it.
inline std::string raw32(std::int32_t value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

} // namespace ash_hollow_test
