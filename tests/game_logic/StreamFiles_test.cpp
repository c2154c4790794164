#include "game/logic/StreamFiles.h"
#include "orvel/FStream.h"
#include "orvel/LogFilter.h"
#include "orvel/OStream.h"

#include "TestFiles.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;
using orvel::kiln_game::logic::write_stream_file;

TEST(StreamFiles, AFailedWriteLeavesTheOldFileWhole)
{
    const fs::path folder = fs::temp_directory_path() / ("game_logic_streams_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const std::string path = (folder / "deep" / "game.sav").string();

    std::string error;
    ASSERT_TRUE(write_stream_file(path, [](orvel::io::OStream& out) { out.write_string("first"); }, &error));
    const std::string first = test_files::read_file(path);
    EXPECT_EQ(first.substr(0, 17), "orvel::io::Stream");
    EXPECT_NE(first.find("first"), std::string::npos);

    // A body that fails part-way: the old file stays, no temporary is left behind.
    EXPECT_FALSE(write_stream_file(
        path,
        [](orvel::io::OStream& out) {
            out.write_string("second");
            throw std::runtime_error("disk full");
        },
        &error));
    EXPECT_NE(error.find("disk full"), std::string::npos);
    EXPECT_EQ(test_files::read_file(path), first);
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // A target that cannot be replaced (a folder stands in its place).
    const std::string blocked = (folder / "blocked").string();
    fs::create_directories(fs::path(blocked) / "inside");
    EXPECT_FALSE(write_stream_file(blocked, [](orvel::io::OStream& out) { out.write_string("x"); }, &error));
    EXPECT_TRUE(fs::is_directory(fs::path(blocked) / "inside"));
    EXPECT_FALSE(fs::exists(blocked + ".tmp"));
    fs::remove_all(folder);
}

// The whole stream leaves in one write: the file holds the bytes a file
// stream writing object by object leaves, for a small body and one of many
// values, and a second save replaces the first whole.
TEST(StreamFiles, OneWriteLeavesTheBytesOfAPlainFileStream)
{
    const fs::path folder = fs::temp_directory_path() / ("game_logic_streams_one_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "game.sav").string();
    for (int count : {1, 30000, 3}) {
        auto body = [count](orvel::io::OStream& out) {
            for (int i = 0; i < count; ++i) {
                out.write_string("value " + std::to_string(i));
                out.write_raw32(std::int32_t{i});
            }
        };
        ASSERT_TRUE(write_stream_file(path, body));
        const std::string plain_path = (folder / "plain.sav").string();
        {
            orvel::io::OFStream plain(plain_path.c_str(), 18, 13);
            body(plain);
            plain.close();
            ASSERT_TRUE(plain.good());
        }
        EXPECT_EQ(test_files::read_file(path), test_files::read_file(plain_path)) << count;
        EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
    fs::remove_all(folder);
}

// Where the file system has no nameless files the temporary is named: the
// saved bytes are the same either way, and neither way leaves a trace when
// the body fails.
TEST(StreamFiles, NamedAndNamelessTemporariesSaveTheSameBytes)
{
    const fs::path folder =
        fs::temp_directory_path() / ("game_logic_streams_ways_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto body = [](orvel::io::OStream& out) {
        for (int i = 0; i < 2000; ++i) {
            out.write_string("object " + std::to_string(i));
            out.write_float(float(i) / 4);
        }
    };
    std::string saved[2];
    for (bool nameless : {true, false}) {
        platform::allow_nameless_files(nameless);
        const std::string path = (folder / (nameless ? "nameless.sav" : "named.sav")).string();
        std::ofstream(path) << "old";
        ASSERT_TRUE(write_stream_file(path, body)) << nameless;
        saved[nameless] = test_files::read_file(path);
        std::string error;
        EXPECT_FALSE(write_stream_file(
            path, [](orvel::io::OStream&) { throw std::runtime_error("stopped"); }, &error));
        EXPECT_EQ(error, path + ": stopped");
        EXPECT_EQ(test_files::read_file(path), saved[nameless]) << nameless;
        EXPECT_FALSE(fs::exists(path + ".tmp")) << nameless;
    }
    platform::allow_nameless_files(true);
    EXPECT_EQ(saved[0], saved[1]);
    EXPECT_GT(saved[0].size(), 20000u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    fs::remove_all(folder);
}

// The disk refusing bytes part-way (here the process's file size limit) fails
// the save, either way of making the temporary, and keeps the old file.
TEST(StreamFiles, AWriteThatStopsPartWayKeepsTheOldFile)
{
    const fs::path folder =
        fs::temp_directory_path() / ("game_logic_streams_limit_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "game.sav").string();
    for (bool nameless : {true, false}) {
        platform::allow_nameless_files(nameless);
        std::ofstream(path) << "old";
        // The log is a file past the limit already: only the save may trip it.
        const orvel::LogSuspension quiet;
        struct rlimit saved_limit;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
        struct rlimit limit = saved_limit;
        limit.rlim_cur = 4096;
        auto saved_signal = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        std::string error;
        const bool saved = write_stream_file(
            path, [](orvel::io::OStream& out) { out.write_string(std::string(20000, 'x')); }, &error);
        ::setrlimit(RLIMIT_FSIZE, &saved_limit);
        std::signal(SIGXFSZ, saved_signal);
        EXPECT_FALSE(saved) << nameless;
        EXPECT_FALSE(error.empty()) << nameless;
        EXPECT_EQ(test_files::read_file(path), "old") << nameless;
        EXPECT_FALSE(fs::exists(path + ".tmp")) << nameless;
    }
    platform::allow_nameless_files(true);
    fs::remove_all(folder);
}

// A target that already holds the whole stream is not replaced: it keeps
// its file (the same inode) and its time. A stream differing in one byte,
// or in length, replaces it as before.
TEST(StreamFiles, AFileHoldingTheSameBytesIsLeftUntouched)
{
    const fs::path folder = fs::temp_directory_path() / ("game_logic_streams_same_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const std::string path = (folder / "user.dat").string();
    const auto writes = [](const std::string& text) {
        return [text](orvel::io::OStream& out) {
            out.write_string(text);
            out.write_raw32(std::int32_t{7});
        };
    };
    ASSERT_TRUE(write_stream_file(path, writes("kept")));
    const std::string kept = test_files::read_file(path);
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(path, old_time);
    const auto inode = [&] {
        struct stat info{};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
    };
    const ino_t first = inode();

    ASSERT_TRUE(write_stream_file(path, writes("kept")));
    EXPECT_EQ(inode(), first);
    EXPECT_EQ(fs::last_write_time(path), old_time);
    EXPECT_EQ(test_files::read_file(path), kept);
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "user.dat");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // The replacement is made while the old file still exists, so it has
    // another inode.
    ino_t before = first;
    for (const char* text : {"keep", "kept longer"}) {
        ASSERT_TRUE(write_stream_file(path, writes(text)));
        EXPECT_NE(test_files::read_file(path).find(text), std::string::npos) << text;
        EXPECT_NE(inode(), before) << text;
        before = inode();
    }
    fs::remove_all(folder);
}
