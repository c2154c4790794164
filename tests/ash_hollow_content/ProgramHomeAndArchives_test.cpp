// The second layer's program itself, run from a copy of its folder as a
// player runs it. With a home folder named in Latin accents, Cyrillic and
// CJK letters and a blank (and no XDG folder given), its profile and
// settings go inside that home and nothing beside it, and the next start
// finds them. With a language or base archive
// missing, or an XML document inside one damaged (its directory intact),
// it names the archive in the box "The game cannot start" (headless: the
// box's text on the error stream) and ends with 1, having written nothing
// but its logs beside itself and nothing into the home.

#include "PakDamage.h"
#include "TestFiles.h"
#include "XvfbChild.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Named, not anonymous: the test program is built in unity batches, where
// another file's helpers of the same names share the batch.
namespace program_home_test {

namespace fs = std::filesystem;

const char* const home_name = "Jos\xC3\xA9 \xC3\x91" "and\xC3\xBA \xD0\x96\xD0\xB0\xD0\xBD\xD0\xBD\xD0\xB0 "
                              "\xE5\xB1\xB1\xE7\x94\xB0";

fs::path program_in(const fs::path& folder)
{
    return folder / fs::path(ASH_HOLLOW_PROGRAM).filename();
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

class ProgramHomeAndArchives : public testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("ash_hollow_home_" + std::to_string(::getpid()));
        fs::remove_all(root);
        folder = root / "game";
        homes = root / "homes";
        home = homes / home_name;
        fs::create_directories(home);
        fs::create_directories(folder);
        fs::copy(ASH_HOLLOW_PACKAGES, folder / "packages", fs::copy_options::recursive);
        std::error_code error;
        fs::create_hard_link(ASH_HOLLOW_PROGRAM, program_in(folder), error);
        if (error)
            fs::copy_file(ASH_HOLLOW_PROGRAM, program_in(folder));
        installed = listed(folder);
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs the program headless with the home as HOME and no XDG folders;
    // its exit code (128 + signal, -1 when it did not end in time). Its
    // output goes to `out`.
    int run(const std::vector<std::string>& arguments, const fs::path& out, int seconds)
    {
        const pid_t child = start(arguments, out);
        return child > 0 ? xvfb_child::wait_for(child, seconds) : -1;
    }

    // Runs the program until it has loaded its main menu (its log says so),
    // then asks it to end as a desktop's logout does; its exit code, -1 when
    // no menu came within `seconds`. The program waits at its menu for ever:
    // a fixed wait would idle for as long as the slowest machine needs.
    int run_to_menu(const fs::path& out, int seconds)
    {
        // The last run's log says the same: only the new one counts.
        const fs::path log = folder / (program_in(folder).filename().string() + ".log");
        fs::remove(log);
        const pid_t child = start({}, out);
        if (child <= 0)
            return -1;
        for (int i = 0; i < seconds * 10; ++i) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (test_files::read_file(log).find("load: main_menu") != std::string::npos) {
                ::kill(child, SIGTERM);
                return xvfb_child::wait_for(child, 60);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }

    pid_t start(const std::vector<std::string>& arguments, const fs::path& out)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::setenv("HOME", home.c_str(), 1);
            ::unsetenv("XDG_DATA_HOME");
            ::unsetenv("XDG_CONFIG_HOME");
            ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            const std::string program = program_in(folder).string();
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        return child;
    }

    // What a run wrote beside the program other than its logs and the two
    // switches the start reads (and writes when missing) before it mounts
    // the language's archives: the log switch and the language.
    std::vector<std::string> written_beside_the_program() const
    {
        std::vector<std::string> written;
        for (const std::string& name : listed(folder))
            if (!std::binary_search(installed.begin(), installed.end(), name) && fs::path(name).extension() != ".log" &&
                name != "app.xml" && name != "language_id.xml")
                written.push_back(name);
        return written;
    }

    // The run refused to start with the box naming the archive's fault.
    void expect_refused(const std::string& text)
    {
        const fs::path out = root / "refused.out";
        EXPECT_EQ(run({}, out, 300), 1) << test_files::read_file(out);
        const std::string said = test_files::read_file(out);
        EXPECT_NE(said.find("Message box \"The game cannot start\": " + text), std::string::npos) << said;
        EXPECT_NE(said.find("Please install the game again."), std::string::npos) << said;
        EXPECT_EQ(said.find("unexpected error"), std::string::npos) << said;
        EXPECT_EQ(written_beside_the_program(), std::vector<std::string>{});
        EXPECT_EQ(listed(home), std::vector<std::string>{}) << "nothing in the player's home";
    }

    fs::path root;
    fs::path folder;
    fs::path homes;
    fs::path home;
    std::vector<std::string> installed;
};

// The program started and left at its menu: its player's settings and
// state files lie in the home, nothing beside it; a second start finds them.
// (A demo's playback reads the recorded profile, so a saved game and its
// continuation are played by hand.)
TEST_F(ProgramHomeAndArchives, AHomeNamedBeyondTheCodePageHoldsTheProfile)
{
    const fs::path first = root / "first.out";
    EXPECT_EQ(run_to_menu(first, 300), 0) << test_files::read_file(first);
    const fs::path product = home / ".local" / "share" / "Kestrel41" / "AshHollow";
    const fs::path settings = product / "kestrel41" / "config" / "config_user.cfg.xml";
    ASSERT_TRUE(fs::exists(settings)) << test_files::read_file(first);
    std::vector<std::string> beside;
    for (const fs::directory_entry& entry : fs::directory_iterator(homes))
        beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{home_name}) << "nothing beside the home";
    for (const std::string& name : written_beside_the_program())
        EXPECT_EQ(name.find("Kestrel41"), std::string::npos) << name << ": the profile lies beside the program";
    const auto written_at = fs::last_write_time(settings);

    const fs::path second = root / "second.out";
    EXPECT_EQ(run_to_menu(second, 300), 0) << test_files::read_file(second);
    EXPECT_GE(fs::last_write_time(settings), written_at) << test_files::read_file(second);
    std::vector<std::string> after;
    for (const fs::directory_entry& entry : fs::directory_iterator(homes))
        after.push_back(entry.path().filename().string());
    EXPECT_EQ(after, std::vector<std::string>{home_name});
}

// Each archive the program cannot be played without: missing, and with an
// XML document inside it damaged.
TEST_F(ProgramHomeAndArchives, AMissingOrDamagedArchiveIsNamedInTheBox)
{
    struct Case
    {
        const char* archive;
        // The entry damaged inside it; none: the archive is removed.
        const char* entry;
        const char* fault;
    } cases[] = {
        {"xml_en.pak", nullptr, "is missing"},
        {"xml.pak", "xml\\resources.xml", "is damaged and cannot be read"},
        {"xml_en.pak", "xml_en\\en.xml", "is damaged and cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " " + (c.entry ? c.entry : "missing"));
        const fs::path archive = folder / "packages" / c.archive;
        const std::string whole = test_files::read_file(archive);
        if (c.entry)
            ASSERT_TRUE(pak_damage::damage_entry(archive, c.entry)) << c.entry;
        else
            fs::remove(archive);
        installed = listed(folder);
        expect_refused(std::string("The game's archive \"packages/") + c.archive + "\" " + c.fault + ".");
        for (const std::string& name : written_beside_the_program())
            fs::remove_all(folder / name);
        test_files::write_file(archive, whole);
    }
}

} // namespace program_home_test
