// The program's archives: what counts as missing or damaged, and what a
// loose folder stands in for, in a program folder made by the test.

#include "sun_vale/app/ProgramArchives.h"

#include "kiln/base/PakInterface.h"

#include "PakArchiveBytes.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::sun_vale::mount_base_archives;
using orvel::kiln_game::sun_vale::mount_language_archives;

using pak_test::archive;

// A program folder of its own, the working folder while the test runs.
class ProgramArchives : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("sun_vale_archives_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "packages");
        previous = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override
    {
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    void write(const std::string& path, const std::string& bytes) { test_files::write_file(folder / path, bytes); }

    fs::path folder;
    fs::path previous;
};

TEST_F(ProgramArchives, BaseArchivesMissingOrDamagedAreNamed)
{
    const std::string xml = archive({{"xml\\app.xml", "<root/>"}});
    const std::string data = archive({{"data\\fonts\\main.txt", "font"}});
    struct Case
    {
        const char* name;
        std::string xml_pak;  // empty: no file
        std::string data_pak; // empty: no file
        const char* loose;    // a loose file made first, or null
        const char* named;    // the archive the message names, or null
        const char* fault;
    };
    const Case cases[] = {
        {"both there", xml, data, nullptr, nullptr, nullptr},
        {"no data.pak", xml, "", nullptr, "\"packages/data.pak\"", "is missing"},
        {"no xml.pak", "", data, nullptr, "\"packages/xml.pak\"", "is missing"},
        {"no xml.pak, a settings file in xml/", "", data, "xml/properties.xml", "\"packages/xml.pak\"",
         "is missing"},
        {"no xml.pak, its files loose", "", data, "xml/resources.xml", nullptr, nullptr},
        {"no data.pak, its files loose", xml, "", "data/fonts/main.txt", nullptr, nullptr},
        {"no data.pak, a sound an earlier run wrote in data/", xml, "", "data/game/levels/main/sounds/step.wav",
         "\"packages/data.pak\"", "is missing"},
        {"xml.pak cut short", xml.substr(0, 6), data, nullptr, "\"packages/xml.pak\"", "is damaged"},
        {"xml.pak not an archive", "<root/>", data, nullptr, "\"packages/xml.pak\"", "is damaged"},
        {"xml.pak cut, its files loose too", xml.substr(0, 6), data, "xml/resources.xml", "\"packages/xml.pak\"",
         "is damaged"},
        {"data.pak's directory cut", xml, data.substr(0, 20), nullptr, "\"packages/data.pak\"", "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied, not removed: it is the working folder.
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove_all(entry.path());
        fs::create_directories(folder / "packages");
        if (!c.xml_pak.empty())
            write("packages/xml.pak", c.xml_pak);
        if (!c.data_pak.empty())
            write("packages/data.pak", c.data_pak);
        if (c.loose)
            write(c.loose, "loose");
        paklib::PakInterface pak;
        const std::wstring problem = mount_base_archives(pak);
        if (!c.named) {
            EXPECT_EQ(problem, L"");
            continue;
        }
        const std::string text(problem.begin(), problem.end());
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
        EXPECT_NE(text.find(c.fault), std::string::npos) << text;
    }
}

TEST_F(ProgramArchives, MountedArchivesServeTheirFiles)
{
    write("packages/xml.pak", archive({{"xml\\app.xml", "<root product=\"P\"/>"}}));
    write("packages/data.pak", archive({{"data\\a.txt", "base"}}));
    write("packages/data_en.pak", archive({{"data_en\\b.txt", "english"}}));
    write("packages/xml_en.pak", archive({{"xml_en\\en.xml", "<root/>"}}));
    paklib::PakInterface pak;
    EXPECT_EQ(mount_base_archives(pak), L"");
    EXPECT_EQ(mount_language_archives(pak, "en"), L"");
    for (const char* name : {"xml/app.xml", "data/a.txt", "data_en/b.txt", "xml_en/en.xml"})
        EXPECT_TRUE(pak.ExistsInArchive(name)) << name;
}

// The language's pictures and the logos may be missing (loose files), its
// texts not: without them every text of the game is blank. One that is
// there must be readable.
TEST_F(ProgramArchives, LanguageArchivesMayBeMissingButNotDamaged)
{
    paklib::PakInterface pak;
    EXPECT_NE(mount_language_archives(pak, "en").find(L"\"packages/xml_en.pak\" is missing"), std::wstring::npos);
    write("xml_en/en.xml", "<root/>");
    EXPECT_EQ(mount_language_archives(pak, "en"), L"");
    write("packages/data_logo.pak", "not an archive");
    const std::wstring problem = mount_language_archives(pak, "en");
    EXPECT_NE(problem.find(L"\"packages/data_logo.pak\" is damaged"), std::wstring::npos);
}

} // namespace
