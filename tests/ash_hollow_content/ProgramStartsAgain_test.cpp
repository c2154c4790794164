// The second layer's program itself (not its tour runner), started twice in
// one program folder as a player starts it: first on the packed sample
// content, replaying the recorded new game tour (the town, the hero walking
// to the tavern, the window closed), whose sounds play on the dummy audio
// device and which leaves nothing beside the program but its logs and
// settings; then with "packages/data.pak" gone, when it names that archive
// in a box and ends with 1, though the folder holds the sound files an
// older build wrote beside itself in a game: headless, where the box is
// logged and answered, and on a display
// (Xvfb), where the box stands until the program is asked to end. A demo
// named without its "-demofile=" is a parameter nobody takes: the program
// says so and ends inside its start, its loader threads stopped first, so
// that nothing it leaves running reaches what the exit destroys. A second
// start that the running one refuses leaves the running one's logs alone,
// its log and the log of the run before it.
// The program started from a copy of its folder that it cannot write (an
// install for all users) keeps the profile, and the settings in it, that
// it used from a writable folder.

#include "TestFiles.h"
#include "XvfbChild.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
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

// Who a run is: the test's own account, or (for a test run by root, whom
// no file mode stops) an ordinary account.
struct Account
{
    bool other = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// "nobody" (else its usual id) when the test runs as root; the test's own
// account otherwise, which the modes of a read-only folder stop by
// themselves.
Account ordinary_account()
{
    Account account;
    if (::geteuid() != 0)
        return account;
    account.other = true;
    account.uid = 65534;
    account.gid = 65534;
    if (const passwd* entry = ::getpwnam("nobody")) {
        account.uid = entry->pw_uid;
        account.gid = entry->pw_gid;
    }
    return account;
}

// The exit code a started child gives when the folder it must not write
// could be written all the same: the test cannot stand then.
constexpr int folder_writable = 125;

// Starts the program with the arguments; its output goes to `log`. The
// profile is `profile` (else the folder's own), the run as `account`; a
// `read_only` folder is first tried for writing by the child itself.
pid_t start(const fs::path& folder, const std::vector<std::string>& arguments, const fs::path& log,
            bool headless, const fs::path& profile = {}, const Account& account = {}, bool read_only = false)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (account.other &&
        (::setgroups(0, nullptr) != 0 || ::setgid(account.gid) != 0 || ::setuid(account.uid) != 0))
        ::_exit(126);
    if (read_only) {
        const fs::path probe = folder / "written.probe";
        const int written = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (written >= 0) {
            ::close(written);
            ::unlink(probe.c_str());
            ::_exit(folder_writable);
        }
    }
    const fs::path data = profile.empty() ? folder / "profile" : profile;
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    // The running-instance lock lies in the profile: only runs on one
    // profile meet, whatever else the machine runs.
    ::setenv("XDG_RUNTIME_DIR", data.c_str(), 1);
    ::setenv("HOME", data.c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (headless)
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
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

// Every file and folder below `root`, relative to it, sorted.
std::vector<std::string> listed(const fs::path& root)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        names.push_back(fs::relative(entry.path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a run may leave beside the program, relative to its folder: the
// test's own profile, the logs, and the settings files the program keeps
// there (its configuration, the publisher's settings and logo folder, the
// language and log switches).
bool is_run_own(const std::string& name)
{
    static const std::set<std::string> settings{"app.xml",          "config",           "config/config.cfg.xml",
                                                "language_id.xml",  "publisher",        "publisher/app.xml",
                                                "publisher/logo"};
    return name == "profile" || name.rfind("profile/", 0) == 0 || fs::path(name).extension() == ".log" ||
           settings.count(name) != 0;
}

class ProgramStartsAgain : public testing::Test
{
protected:
    void TearDown() override
    {
        if (!std::getenv("ASH_HOLLOW_START_AGAIN_FOLDER"))
            fs::remove_all(program_folder());
    }

    // The first start: the recorded new game replayed to the closed window,
    // past the point where a run could write beside the program (the
    // town's sounds loaded and played). Beside the program it may leave
    // only its logs and settings.
    void start_once(const fs::path& folder)
    {
        install(folder);
        const std::vector<std::string> installed = listed(folder);
        const fs::path demo = fs::path(ASH_HOLLOW_TOURS_DIR) / "new_game" / "tour.dmo";
        const int code =
            finish(start(folder, {"-play", "-demofile=" + demo.string()}, folder / "first.log", true), 600);
        ASSERT_EQ(code, 0) << test_files::read_file(folder / "first.log");
        // The hero walked in the town, whose walking sound the sample lacks:
        // its silent placeholder was written, into the player's sound cache,
        // where an older build wrote it beside the program.
        EXPECT_TRUE(fs::exists(folder / "profile" / "Kestrel41" / "AshHollow" / "kestrel41" / "cached" / "data" /
                               "game" / "levels" / "main" / "sounds" / "vehicle_foot.wav"))
            << test_files::read_file(folder / "first.log");
        std::vector<std::string> written;
        for (const std::string& name : listed(folder))
            if (!std::binary_search(installed.begin(), installed.end(), name) && !is_run_own(name))
                written.push_back(name);
        EXPECT_EQ(written, std::vector<std::string>{}) << "a run writes no content beside the program";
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
        xvfb_child::run("ProgramStartsAgain.DISABLED_SecondStartOnXvfb", "1280x800x24", 300);
    ::unsetenv("ASH_HOLLOW_START_AGAIN_FOLDER");
    ASSERT_TRUE(shown.started) << "Xvfb";
    EXPECT_EQ(shown.exitCode, 0);
}

// Whether a running program holds one of the instance locks in the folder.
bool instance_lock_held(const fs::path& locks)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(locks, error)) {
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        if (held)
            return true;
    }
    return false;
}

ino_t inode_of(const fs::path& file)
{
    struct stat st{};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The running program keeps writing the log it opened: a second start,
// refused by it, writes a log of its own under another name and renames
// nothing.
TEST_F(ProgramStartsAgain, ASecondStartRefusedLeavesTheRunningOnesLogAlone)
{
    const fs::path folder = program_folder();
    install(folder);
    const std::string name = fs::path(ASH_HOLLOW_PROGRAM).filename().string();
    const fs::path log = folder / (name + ".log");
    // The log of the run before the running one, which the running one
    // keeps as its ".prev" copy.
    test_files::write_file(log, "the run before\n");
    const pid_t running = start(folder, {}, folder / "running.out", true);
    ASSERT_GT(running, 0);
    bool holding = false;
    for (int i = 0; i < 1200 && !holding; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holding = instance_lock_held(folder / "profile" / "orvel-locks");
    }
    ASSERT_TRUE(holding) << test_files::read_file(folder / "running.out");
    const ino_t running_log = inode_of(log);
    ASSERT_NE(running_log, 0u) << "the running program logs beside itself";

    EXPECT_EQ(finish(start(folder, {}, folder / "refused.out", true), 300), 0)
        << test_files::read_file(folder / "refused.out");
    EXPECT_EQ(inode_of(log), running_log) << "the running program's log keeps its name";
    EXPECT_EQ(test_files::read_file(folder / (name + ".prev.log")), "the run before\n")
        << "the log of the run before the running one stays";
    EXPECT_TRUE(fs::exists(folder / (name + "_1.log"))) << "the refused start's own log";

    ::kill(running, SIGTERM);
    EXPECT_NE(finish(running, 120), -1) << test_files::read_file(folder / "running.out");
    EXPECT_EQ(inode_of(log), running_log);
}

// Gives every folder and file below `root` to the account.
void give_to(const fs::path& root, const Account& account)
{
    if (!account.other)
        return;
    [[maybe_unused]] int ignored = ::chown(root.c_str(), account.uid, account.gid);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        ignored = ::lchown(entry.path().c_str(), account.uid, account.gid);
}

// Folders 0555 and files 0444 below `root` (the program, a link to the
// build's, keeps its mode); with `read_only` false the owner may write
// again.
void set_read_only(const fs::path& root, const fs::path& program, bool read_only)
{
    const auto mode = [read_only](const fs::path& path, bool folder) {
        const fs::perms open = folder ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec
                                      : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::others_read;
        fs::permissions(path, read_only ? open & ~(fs::perms::owner_write) : open);
    };
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.path() != program)
            mode(entry.path(), entry.is_directory());
    mode(root, true);
}

// Starts the program and ends it as a player closing it would, once its
// start is past the instance check (its profile and settings are placed
// and written by then); its exit code, -1 when it did not get so far.
int run_to_the_menu(const fs::path& folder, const fs::path& out, const fs::path& profile,
                    const Account& account = {}, bool read_only = false)
{
    const pid_t child = start(folder, {}, out, true, profile, account, read_only);
    if (child <= 0)
        return -1;
    bool holding = false;
    for (int i = 0; i < 1200 && !holding; ++i) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holding = instance_lock_held(profile / "orvel-locks");
    }
    ::kill(child, SIGTERM);
    const int code = finish(child, 120);
    return holding ? code : -1;
}

// The program started from the build's folder, the player's settings
// changed, then the program started from an install the player cannot
// write (its settings files, publisher folder, configuration and logs
// cannot be made there) on the same profile: the product's profile folder
// is the same one, with the player's settings and room for the saves, and
// the install is left as it was. Run by root, the second start runs as an
// ordinary account, which the folder's modes stop as they stop a player;
// the child tries the folder first, so a folder it could write fails the
// test rather than passing it.
TEST_F(ProgramStartsAgain, AReadOnlyInstallKeepsTheProfileOfTheWritableOne)
{
    const fs::path folder = program_folder();
    install(folder);
    const fs::path profile = folder / "profile";
    ASSERT_EQ(run_to_the_menu(folder, folder / "first.out", profile), 0)
        << test_files::read_file(folder / "first.out");
    const fs::path product = profile / "Kestrel41" / "AshHollow";
    const fs::path settings = product / "kestrel41" / "config" / "config_user.cfg.xml";
    ASSERT_TRUE(fs::exists(settings)) << "the first run wrote the player's settings";
    std::string chosen = test_files::read_file(settings);
    const std::size_t volume = chosen.find("sfx_volume=\"");
    ASSERT_NE(volume, std::string::npos) << chosen;
    chosen.replace(volume, chosen.find('"', volume + 12) - volume + 1, "sfx_volume=\"12\"");
    test_files::write_file(settings, chosen);
    const auto first_written = fs::last_write_time(settings);

    const fs::path installed = folder / "installed";
    fs::create_directories(installed);
    fs::copy(ASH_HOLLOW_PACKAGES, installed / "packages", fs::copy_options::recursive);
    const fs::path program = program_in(installed);
    std::error_code error;
    fs::create_hard_link(ASH_HOLLOW_PROGRAM, program, error);
    if (error)
        fs::copy_file(ASH_HOLLOW_PROGRAM, program);
    const std::vector<std::string> install_files = listed(installed);
    const Account account = ordinary_account();
    give_to(profile, account);
    set_read_only(installed, program, true);
    const int code = run_to_the_menu(installed, folder / "installed.out", profile, account, true);
    set_read_only(installed, program, false);
    ASSERT_NE(code, folder_writable) << "the install could be written: nothing was tried";
    EXPECT_EQ(code, 0) << test_files::read_file(folder / "installed.out");
    // The framework's own recording of the run ("kilnapp.dmo") lies in the
    // product's folder by design; the player's files lie in the publisher's.
    for (const char* moved : {"config", "profiles", "ws", "grm.dat"})
        EXPECT_FALSE(fs::exists(product / moved)) << moved << ": the profile moved out of the publisher's folder";
    EXPECT_GT(fs::last_write_time(settings), first_written) << "the second run wrote the same settings file";
    EXPECT_NE(test_files::read_file(settings).find("sfx_volume=\"12\""), std::string::npos)
        << test_files::read_file(settings);
    EXPECT_EQ(listed(installed), install_files) << "nothing was written into the install";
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
