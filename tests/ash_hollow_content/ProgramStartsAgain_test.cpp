// The second layer's program itself (not its tour runner), started twice in
// one program folder as a player starts it: first on the packed sample
// content, replaying the recorded main menu tour (the menu, the window
// closed), which leaves no content beside the program; then
// with "packages/data.pak" gone, when it names that archive in a box and
// ends with 1, though the folder holds the sound files an older build wrote
// beside itself in a game (without a sound device, as here, no run writes
// them): headless, where the box is logged and answered, and on a display
// (Xvfb), where the box stands until the program is asked to end. A demo
// named without its "-demofile=" is a parameter nobody takes: the program
// says so and ends inside its start, its loader threads stopped first, so
// that nothing it leaves running reaches what the exit destroys.

#include "TestFiles.h"
#include "XvfbChild.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const refusal =
    "Message box \"The game cannot start\": The game's archive \"packages/data.pak\" is missing.";

// The folder a test prepares and its display child finds again.
fs::path program_folder()
{
    if (const char* given = std::getenv("ASH_HOLLOW_START_AGAIN_FOLDER"))
        return given;
    return fs::temp_directory_path() / ("ash_hollow_start_again_" + std::to_string(::getpid()));
}

fs::path program_in(const fs::path& folder)
{
    return folder / fs::path(ASH_HOLLOW_PROGRAM).filename();
}

// The program linked (or copied) into the folder, beside a copy of the
// build's archives.
void install(const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder / "profile");
    fs::copy(ASH_HOLLOW_PACKAGES, folder / "packages", fs::copy_options::recursive);
    std::error_code error;
    fs::create_hard_link(ASH_HOLLOW_PROGRAM, program_in(folder), error);
    if (error)
        fs::copy_file(ASH_HOLLOW_PROGRAM, program_in(folder));
}

// Starts the program with the arguments; its output goes to `log`.
pid_t start(const fs::path& folder, const std::vector<std::string>& arguments, const fs::path& log,
            bool headless)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    ::setenv("XDG_DATA_HOME", (folder / "profile").c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (headless)
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    const std::string program = program_in(folder).string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// The exit code, 128 + the signal that ended it, or -1 when it did not end
// in time (it is then killed).
int finish(pid_t child, int seconds)
{
    return child > 0 ? xvfb_child::wait_for(child, seconds) : -1;
}

class ProgramStartsAgain : public testing::Test
{
protected:
    void TearDown() override
    {
        if (!std::getenv("ASH_HOLLOW_START_AGAIN_FOLDER"))
            fs::remove_all(program_folder());
    }

    // The first start: the recorded main menu replayed to the closed window.
    void start_once(const fs::path& folder)
    {
        install(folder);
        const fs::path demo = fs::path(ASH_HOLLOW_TOURS_DIR) / "main_menu" / "tour.dmo";
        const int code =
            finish(start(folder, {"-play", "-demofile=" + demo.string()}, folder / "first.log", true), 600);
        ASSERT_EQ(code, 0) << test_files::read_file(folder / "first.log");
        EXPECT_FALSE(fs::exists(folder / "data")) << "a run writes no content beside the program";
        for (const char* sound : {"hero_duel_skip.wav", "new_day.wav"})
            test_files::write_file(folder / "data" / "game" / "levels" / "main" / "sounds" / sound, "RIFF");
        fs::remove(folder / "packages" / "data.pak");
    }
};

TEST_F(ProgramStartsAgain, WithoutItsDataArchiveItSaysSoAndEnds)
{
    const fs::path folder = program_folder();
    start_once(folder);
    EXPECT_EQ(finish(start(folder, {}, folder / "second.log", true), 120), 1);
    const std::string log = test_files::read_file(folder / "second.log");
    EXPECT_NE(log.find(refusal), std::string::npos) << log;
}

TEST_F(ProgramStartsAgain, ARejectedParameterEndsTheStartCleanly)
{
    const fs::path folder = program_folder();
    install(folder);
    const std::string demo = (fs::path(ASH_HOLLOW_TOURS_DIR) / "main_menu" / "tour.dmo").string();
    const int code = finish(start(folder, {"-play", demo}, folder / "refused.log", true), 300);
    const std::string log = test_files::read_file(folder / "refused.log");
    EXPECT_EQ(code, 0) << log;
    EXPECT_NE(log.find("Invalid command line parameter: " + demo), std::string::npos) << log;
    EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
}

TEST_F(ProgramStartsAgain, OnADisplayTheBoxStandsUntilTheProgramIsAskedToEnd)
{
    const fs::path folder = program_folder();
    start_once(folder);
    ::setenv("ASH_HOLLOW_START_AGAIN_FOLDER", folder.c_str(), 1);
    const xvfb_child::Result shown =
        xvfb_child::run("ProgramStartsAgain.DISABLED_SecondStartOnXvfb", "1280x800x24", 170, 300);
    ::unsetenv("ASH_HOLLOW_START_AGAIN_FOLDER");
    ASSERT_TRUE(shown.started) << "Xvfb";
    EXPECT_EQ(shown.exitCode, 0);
}

// In the display child: the box is logged once it stands, and the program,
// asked to end, closes it as its close box would and ends with 1.
TEST_F(ProgramStartsAgain, DISABLED_SecondStartOnXvfb)
{
    const fs::path folder = program_folder();
    const fs::path log = folder / "display.log";
    const pid_t child = start(folder, {}, log, false);
    ASSERT_GT(child, 0);
    bool shown = false;
    for (int i = 0; i < 1200 && !shown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = test_files::read_file(log).find(refusal) != std::string::npos;
    }
    EXPECT_TRUE(shown) << test_files::read_file(log);
    ::kill(child, SIGTERM);
    EXPECT_EQ(finish(child, 60), 1) << test_files::read_file(log);
}

} // namespace
