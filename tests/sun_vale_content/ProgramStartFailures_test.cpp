// The first layer's program (through the tour runner, which is its start)
// on a copy of the packed sample content with data.pak or the language's
// texts (xml_en.pak) missing, with xml.pak cut short, or with an XML
// document inside xml.pak or xml_en.pak damaged (the archive's directory
// whole): it tells the player which archive is at fault in a
// message box (logged with its answer, headless) and ends with 1, having
// written no setting beside itself and nothing into the profile folder.

#include "sun_vale_content/SampleContentPackages.h"
#include "game_tour/TourRunner.h"

#include "PakDamage.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class ProgramStartFailures : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        packed() = fs::temp_directory_path() / ("sun_vale_start_packed_" + std::to_string(::getpid()));
        packing_failure() = sun_vale_test::pack_content(packed());
    }
    static void TearDownTestSuite() { fs::remove_all(packed()); }
    static fs::path& packed()
    {
        static fs::path path;
        return path;
    }
    static std::string& packing_failure()
    {
        static std::string failure;
        return failure;
    }

    void SetUp() override
    {
        ASSERT_EQ(packing_failure(), "");
        folder = fs::temp_directory_path() / ("sun_vale_start_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "profile");
        fs::copy(packed(), folder / "packages");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the program on the test's archives; its exit code, -1 when it
    // did not end by itself.
    int run()
    {
        const std::string program = game_tours::tour_runner_in(folder, SUN_VALE_TOUR_PROGRAM);
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("XDG_DATA_HOME", (folder / "profile").c_str(), 1);
            ::setenv("SUN_VALE_TOUR_OUT", (folder / "out").c_str(), 1);
            ::setenv("SUN_VALE_TOUR_PACKAGES", (folder / "packages").c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::unsetenv("SUN_VALE_TOUR");
            if (FILE* out = std::freopen((folder / "run.log").c_str(), "w", stderr))
                (void)out;
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        if (child <= 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    // What the run left in the profile and in the program's folder, beside
    // the runner's own reports and the log files.
    std::set<std::string> written() const
    {
        std::set<std::string> found;
        for (const fs::path& root : {folder / "profile", folder / "out" / "program"})
            for (const auto& entry : fs::recursive_directory_iterator(root)) {
                const fs::path relative = fs::relative(entry.path(), folder);
                if (entry.path().filename() == "packages" || entry.path().extension() == ".log")
                    continue;
                found.insert(relative.string());
            }
        return found;
    }

    // The run ends with 1 after the box with the text, having written
    // nothing; a language's archive is met only after the start has read
    // (and, missing, written) the log and language switches beside the
    // program, which may then be there.
    void expect_refused(const std::string& text, bool language_archive = false)
    {
        EXPECT_EQ(run(), 1);
        const std::string log = test_files::read_file(folder / "run.log");
        EXPECT_NE(log.find("Message box \"The game cannot start\": " + text), std::string::npos) << log;
        std::set<std::string> found = written();
        if (language_archive)
            for (const char* name : {"out/program/app.xml", "out/program/language_id.xml"})
                found.erase(name);
        EXPECT_EQ(found, std::set<std::string>{});
    }

    fs::path folder;
};

TEST_F(ProgramStartFailures, MissingDataArchiveIsNamedToThePlayer)
{
    fs::remove(folder / "packages" / "data.pak");
    expect_refused("The game's archive \"packages/data.pak\" is missing");
}

TEST_F(ProgramStartFailures, DamagedXmlArchiveIsNamedToThePlayer)
{
    // Also no profile of a product without a name.
    const std::string whole = test_files::read_file(folder / "packages" / "xml.pak");
    ASSERT_GT(whole.size(), 100u);
    test_files::write_file(folder / "packages" / "xml.pak", whole.substr(0, 100));
    expect_refused("The game's archive \"packages/xml.pak\" is damaged");
}

TEST_F(ProgramStartFailures, MissingLanguageTextsAreNamedToThePlayer)
{
    fs::remove(folder / "packages" / "xml_en.pak");
    expect_refused("The game's archive \"packages/xml_en.pak\" is missing", true);
}

TEST_F(ProgramStartFailures, ADamagedDocumentInsideAnArchiveIsNamedToThePlayer)
{
    for (const auto& [archive, entry] : {std::pair{"xml.pak", "xml\\resources.xml"},
                                         std::pair{"xml_en.pak", "xml_en\\en.xml"}}) {
        const fs::path path = folder / "packages" / archive;
        const std::string whole = test_files::read_file(path);
        ASSERT_TRUE(pak_damage::damage_entry(path, entry)) << entry;
        expect_refused(std::string("The game's archive \"packages/") + archive + "\" is damaged",
                       std::string(archive) == "xml_en.pak");
        test_files::write_file(path, whole);
    }
}

} // namespace
