// Programs started with an argument vector: every argument arrives whole and
// uninterpreted, a run gives the exit status, a missing program is reported,
// the hook stands in for every start, and the file manager's call falls back
// to opening the folder.

#include "win/programs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A folder with a script that writes down its arguments and exits with the
// status given as its first argument.
struct ProgramFolder
{
    ProgramFolder()
    {
        fs::create_directories(folder);
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << record.string() << ".part\"\nmv \""
            << record.string() << ".part\" \"" << record.string() << "\"\nexit \"$1\"\n";
        out.close();
        fs::permissions(script, fs::perms::owner_all);
    }
    ~ProgramFolder() { fs::remove_all(folder); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    fs::path folder = fs::temp_directory_path() / ("programs_" + std::to_string(::getpid()));
    fs::path script = folder / "record";
    fs::path record = folder / "got";
};

TEST(Programs, ARunGetsEveryArgumentWholeAndGivesTheStatus)
{
    ProgramFolder programs;
    const std::string hostile = "a b;touch x&`id`$(id)";
    EXPECT_EQ(platform::run_program({programs.script.string(), "3", hostile, "-e", ""}, 10000), 3);
    EXPECT_EQ(read_all(programs.record), "4|3|" + hostile + "|-e||");
    EXPECT_FALSE(fs::exists(programs.folder / "x"));
    EXPECT_FALSE(fs::exists("x"));
    EXPECT_EQ(platform::run_program({programs.script.string(), "0"}, 10000), 0);

    // Missing programs, by path and by name.
    EXPECT_EQ(platform::run_program({(programs.folder / "none").string()}, 1000), -1);
    EXPECT_EQ(platform::run_program({"no-such-program-here"}, 1000), -1);
    EXPECT_EQ(platform::run_program({}, 1000), -1);
    EXPECT_EQ(platform::start_program({"no-such-program-here"}), ENOENT);
    EXPECT_EQ(platform::start_program({}), EINVAL);
}

TEST(Programs, AStartedProgramRunsOnItsOwn)
{
    ProgramFolder programs;
    ASSERT_EQ(platform::start_program({programs.script.string(), "0", "one"}), 0);
    // Nobody waits for it: look for its record, with an upper bound.
    for (int i = 0; i < 500 && !fs::exists(programs.record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read_all(programs.record), "2|0|one|");
}

TEST(Programs, TheHookStandsInForEveryStart)
{
    std::vector<std::string> calls;
    int answer = 1;
    const platform::ProgramHook previous =
        platform::set_program_hook([&](const std::vector<std::string>& arguments, bool wait) {
            std::string call = wait ? "run" : "start";
            for (const std::string& argument : arguments)
                call += " " + argument;
            calls.push_back(call);
            return answer;
        });

    // The file manager refuses: the folder is opened instead (and that fails too).
    EXPECT_FALSE(platform::show_in_folder("/data/gui", {"/data/gui/a b.png", "/data/gui/_a,b.png"}));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "run dbus-send --session --print-reply --reply-timeout=5000 "
                        "--dest=org.freedesktop.FileManager1 /org/freedesktop/FileManager1 "
                        "org.freedesktop.FileManager1.ShowItems "
                        "array:string:file:///data/gui/a%20b.png,file:///data/gui/_a%2Cb.png string:");
    EXPECT_EQ(calls[1], "start xdg-open /data/gui");
    EXPECT_FALSE(platform::open_with_desktop("/data/x.png")) << "the hook's answer 1: not started";

    calls.clear();
    answer = 0;
    EXPECT_TRUE(platform::show_in_folder("/data/gui", {"/data/gui/a.png"}));
    EXPECT_EQ(calls.size(), 1u) << "the file manager took it";
    EXPECT_TRUE(platform::open_with_desktop("/data/x.png"));
    EXPECT_EQ(calls.back(), "start xdg-open /data/x.png");

    platform::set_program_hook(previous);
}

TEST(Programs, FileAddressesEncodeEverythingButPlainPathBytes)
{
    EXPECT_EQ(platform::file_uri("/a/B-9._~/c d%,'\"\xd0\xb6"), "file:///a/B-9._~/c%20d%25%2C%27%22%D0%B6");
}

} // namespace
