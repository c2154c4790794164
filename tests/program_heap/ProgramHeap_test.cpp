// Both programs' heap as the C library's allocator keeps it, in a build
// without sanitizers (whose allocators ignore the C library's settings):
// each program plays a short recorded tour to its closed window, in a
// folder of its own, with heap_probe preloaded, which then asks the
// allocator what any program may ask of it (heap_probe.cpp). The same
// probe in a program that does nothing (true) gives the C library's
// defaults. What the programs may set in the allocator for the whole
// process shows as that program's figures do not: a large reserve on
// every growth of the heap (a data limit must be usable to its end), a
// large block kept on the heap (freed, it must leave the resident memory),
// one arena for all threads (a new thread's blocks must not lie on the
// main heap) and a fixed threshold of blocks mapped on their own (it must
// still slide up to a freed block's size).

#include "TestFiles.h"
#include "XvfbChild.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Program
{
    const char* name;
    const char* file;     // the built program
    const char* packages; // the archives packed for it
    const char* demo;     // a tour's demo that ends by closing the window
};

void PrintTo(const Program& program, std::ostream* out)
{
    *out << program.name;
}

const Program programs[] = {
    {"sunvale", SUN_VALE_PROGRAM, SUN_VALE_PACKAGES, SUN_VALE_TOURS_DIR "/menus/tour.dmo"},
    {"ashhollow", ASH_HOLLOW_PROGRAM, ASH_HOLLOW_PACKAGES, ASH_HOLLOW_TOURS_DIR "/main_menu/tour.dmo"},
};

// Runs `arguments` with the probe preloaded, headless, in `folder`; gives
// the exit code (-1: it did not end in time) and fills `figures`.
int probed_run(const fs::path& folder, const std::vector<std::string>& arguments,
               std::map<std::string, long long>& figures)
{
    const fs::path out = folder / "probe.txt";
    const fs::path log = folder / "run.log";
    fs::remove(out);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_DATA_HOME", (folder / "profile").c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("HEAP_PROBE_OUT", out.c_str(), 1);
        ::setenv("LD_PRELOAD", HEAP_PROBE, 1);
        const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (output >= 0) {
            ::dup2(output, 1);
            ::dup2(output, 2);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    const int code = child > 0 ? xvfb_child::wait_for(child, 600) : -1;
    std::istringstream lines(test_files::read_file(out));
    std::string key;
    long long value = 0;
    while (lines >> key >> value)
        figures[key] = value;
    return code;
}

class ProgramHeap : public testing::TestWithParam<Program>
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("program_heap_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "profile");
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_P(ProgramHeap, AfterAPlayTheAllocatorGivesAndTakesBackAsItsDefaultsDo)
{
    std::map<std::string, long long> plain;
    ASSERT_EQ(probed_run(folder, {"/bin/true"}, plain), 0);
    ASSERT_EQ(plain.size(), 5u) << "the probe wrote nothing in a program that does nothing";

    // The program in a folder of its own beside its archives, as installed.
    const Program& program = GetParam();
    const fs::path file = folder / fs::path(program.file).filename();
    std::error_code error;
    fs::create_hard_link(program.file, file, error);
    if (error)
        fs::copy_file(program.file, file);
    fs::create_directory_symlink(program.packages, folder / "packages");
    std::map<std::string, long long> played;
    const int code = probed_run(folder, {file.string(), "-play", std::string("-demofile=") + program.demo}, played);
    ASSERT_EQ(code, 0) << test_files::read_file(folder / "run.log");

    // The default takes a data limit to within a block of its end.
    for (const char* unused : {"unused_64k", "unused_1m"}) {
        SCOPED_TRACE(unused);
        ASSERT_TRUE(played.count(unused));
        EXPECT_GE(plain[unused], 0);
        EXPECT_LE(plain[unused], 2048);
        EXPECT_GE(played[unused], 0) << "the limit was never reached";
        EXPECT_LE(played[unused], plain[unused] + 2048);
    }
    // A large block freed leaves the resident memory, as by default.
    ASSERT_TRUE(played.count("given_back_24m"));
    EXPECT_GE(plain["given_back_24m"], 24 * 1024 * 9 / 10);
    EXPECT_GE(played["given_back_24m"], 24 * 1024 * 9 / 10);
    // A new thread's blocks lie on a heap of its own, not in one arena for all.
    ASSERT_TRUE(played.count("thread_on_heap"));
    EXPECT_EQ(plain["thread_on_heap"], 0);
    EXPECT_EQ(played["thread_on_heap"], 0) << "one arena for all threads";
    // The threshold of blocks mapped on their own slides up to a freed one's size.
    ASSERT_TRUE(played.count("mapped_again"));
    EXPECT_EQ(plain["mapped_again"], 0);
    EXPECT_EQ(played["mapped_again"], 0) << "a fixed threshold of blocks mapped on their own (-1: none was mapped)";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramHeap, testing::ValuesIn(programs),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

} // namespace
