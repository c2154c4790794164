// Layer positions and the language id file, and the split of a time.

#include "game/gui/resources/CurrentLanguage.h"
#include "game/gui/resources/LayerPositions.h"
#include "game/gui/common/TimeParts.h"

#include "orvel_kiln/CurrentLanguage.h"
#include "orvel/LogCapture.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orvel::kiln_game::LayerPositions;
using orvel::kiln_game::NamedProperties;

// Checks the small data files that the game reads by relative path, and the arithmetic that splits
// a time. The fixture gives each file test an empty current folder, into which the test writes its
// own XML before loading it. The language is state of the whole process and is kept after the
// first look-up, so it is reset around each test and between cases. The time test needs neither
// files nor the fixture.
class GameFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        folder = fs::temp_directory_path() / ("game_files_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
        orvel::kiln_game::set_current_language("");
    }
    void TearDown() override
    {
        fs::current_path(previous);
        fs::remove_all(folder);
        orvel::kiln_game::set_current_language("");
        // Looking up the game's language also sets the one in orvel::kiln, so both are reset to
        // keep it from reaching later tests.
        orvel::kiln::set_current_language("");
    }
    fs::path previous;
    fs::path folder;
};

TEST_F(GameFilesTest, LayerPositionsWithShadows)
{
    fs::create_directories("scene");
    // The file mixes the cases that matter: a name in capitals, a nested element, a shadow with
    // its owner, a shadow without one, and a shadow without a position.
    test_files::write_file("scene/layer_positions.xml", R"(<root>
<Hero position="100; 50" z="3"><container items="a;b"/></Hero>
<hero_shadow position="104; 58"/>
<lamp_shadow position="1; 1"/>
<tree position="5; 5"/>
<tree_shadow alpha="40"/>
</root>)");
    LayerPositions positions;
    ASSERT_TRUE(positions.load("scene", true));
    NamedProperties hero;
    ASSERT_TRUE(positions.get("hero", hero));
    EXPECT_EQ(hero.name, "hero");
    EXPECT_EQ(hero.params.at("position"), "100; 50");
    EXPECT_EQ(hero.params.at("z"), "3");
    // An attribute of a nested element is kept under the element's name, an underscore and its own
    // name.
    EXPECT_EQ(hero.params.at("container_items"), "a;b");
    // The offset is the shadow's position minus the owner's: 104 - 100 = 4 and 58 - 50 = 8.
    EXPECT_EQ(hero.params.at("shadow_offset"), "4; 8");
    EXPECT_FALSE(positions.get("hero_shadow", hero));
    // No "lamp" exists to take this shadow, and it is still not kept as a record of its own.
    EXPECT_FALSE(positions.get("lamp_shadow", hero));
    NamedProperties tree;
    ASSERT_TRUE(positions.get("tree", tree));
    // The tree's shadow has only an alpha, so there is no position to take an offset from.
    EXPECT_EQ(tree.params.count("shadow_offset"), 0u);
    EXPECT_EQ(positions.records().size(), 2u);

    // Without shadow handling all five elements stay as records. The new load replaces the old
    // one, otherwise there would be 2 + 5 = 7.
    ASSERT_TRUE(positions.load("scene", false));
    EXPECT_TRUE(positions.get("hero_shadow", hero));
    EXPECT_EQ(positions.records().size(), 5u);
}

TEST_F(GameFilesTest, MissingOrDamagedLayerPositionsLoadNothing)
{
    LayerPositions positions;
    EXPECT_FALSE(positions.load("none", true));
    fs::create_directories("bad");
    // The text breaks off inside an attribute, so it can't be parsed. The later file is well
    // formed but has a different root element, which is refused too.
    test_files::write_file("bad/layer_positions.xml", "<root><a position=");
    EXPECT_FALSE(positions.load("bad", true));
    EXPECT_TRUE(positions.records().empty());
    test_files::write_file("bad/layer_positions.xml", "<other><a/></other>");
    EXPECT_FALSE(positions.load("bad", true));
}

TEST_F(GameFilesTest, LanguageIdIsReadOnceAndDefaultsToEnglish)
{
    test_files::write_file("language_id.xml", R"(<root><language lang="de"/></root>)");
    EXPECT_EQ(orvel::kiln_game::current_language(), "de");
    EXPECT_EQ(orvel::kiln::current_language(), "de");
    test_files::write_file("language_id.xml", R"(<root><language lang="fr"/></root>)");
    EXPECT_EQ(orvel::kiln_game::current_language(), "de"); // cached

    // Three ways to have no language: the file is missing, is cut short, or lacks the language
    // element.
    for (const char* text : {"", "<root><language lang=", "<root/>"}) {
        orvel::kiln_game::set_current_language("");
        if (*text)
            test_files::write_file("language_id.xml", text);
        else
            fs::remove("language_id.xml");
        EXPECT_EQ(orvel::kiln_game::current_language(), "en") << text;
        // The file names "en" afterwards and reads back.
        orvel::kiln_game::set_current_language("");
        // The look-up above has written the default back. The file is read directly here, before
        // the next look-up could change it.
        EXPECT_NE(test_files::read_file("language_id.xml").find("lang=\"en\""), std::string::npos) << text;
        EXPECT_EQ(orvel::kiln_game::current_language(), "en");
    }
}

// The language names archive and folder paths ("packages/xml_<lang>.pak",
// "xml_<lang>/..."), so only a plain name is taken; anything else is "en"
// for the run, with a log line naming what was refused.
TEST_F(GameFilesTest, LanguageIdOnlyAPlainNameIsTaken)
{
    // The name written into the file, and the language expected to be in use afterwards.
    struct Case
    {
        const char* lang;
        const char* taken;
    };
    // Letters, '_' and '-' pass. A slash, dot, backslash, colon, space or non-ASCII byte makes the
    // whole name fall back to "en"; it isn't trimmed to its good part.
    const Case cases[] = {
        {"de", "de"},           {"pt_BR", "pt_BR"},   {"zh-Hans", "zh-Hans"}, {"../../etc", "en"},
        {"de/../x", "en"},      {"..", "en"},         {"/tmp", "en"},         {"de\\x", "en"},
        {"C:x", "en"},          {"de x", "en"},       {"de.pak", "en"},       {"\xc3\xa9", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Without the reset each case would get the language kept from the one before.
        orvel::kiln_game::set_current_language("");
        test_files::write_file("language_id.xml", std::string("<root><language lang=\"") + c.lang + "\"/></root>");
        // The capture must stand before the look-up, since the log line is written during it.
        orvel::LogCapture capture("Game.Language");
        EXPECT_EQ(orvel::kiln_game::current_language(), c.taken);
        EXPECT_EQ(orvel::kiln::current_language(), c.taken);
        // No case puts "en" in the file, so "en" as the result always means a refusal, which logs
        // once.
        EXPECT_EQ(capture.count("language_id.xml"), std::string(c.taken) == "en" ? 1u : 0u);
    }
}

TEST(TimeParts, SplitsSeconds)
{
    struct Case
    {
        float seconds;
        int h, m, s, ms;
    };
    // 3725.25 is 3600 + 2 * 60 + 5 + 0.25. Milliseconds are rounded without a carry: 59.9996
    // leaves 999.6, which becomes 1000 while the seconds stay at 59, so code using the parts must
    // expect 1000.
    const Case cases[] = {{3725.25f, 1, 2, 5, 250},
                          {59.9996f, 0, 0, 59, 1000},
                          {0.0f, 0, 0, 0, 0},
                          {3600.0f, 1, 0, 0, 0},
                          {61.5f, 0, 1, 1, 500}};
    for (const Case& c : cases) {
        const orvel::kiln_game::TimeParts parts = orvel::kiln_game::split_seconds(c.seconds);
        EXPECT_EQ(parts.hours, c.h) << c.seconds;
        EXPECT_EQ(parts.minutes, c.m) << c.seconds;
        EXPECT_EQ(parts.seconds, c.s) << c.seconds;
        EXPECT_EQ(parts.milliseconds, c.ms) << c.seconds;
    }
}

} // namespace
