#include "game/gui/resources/CurrentLanguage.h"
#include "game/logic/AppFileLayout.h"
#include "orvel_kiln/XmlNodeReader.h"

#include "LogicTestHelpers.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

using namespace orvel::kiln_game::sun_vale;

namespace {

// Runs the test inside an empty folder, so the settings files it creates stay there.
class InTemporaryFolder : public ::testing::Test
{
protected:
    logic_test::WorkingFolder folder{"game_logic_layout"};
};

} // namespace

TEST(AppFileLayout, PathsForTheLanguageAndLevels)
{
    orvel::kiln_game::set_current_language("en");
    EXPECT_EQ(language_folder(), "xml_en");
    EXPECT_EQ(properties_file_path(), "xml_en/properties_en.xml");
    EXPECT_EQ(language_file_path(), "xml_en/en.xml");
    EXPECT_EQ(language_data_folder(), "data_en");
    EXPECT_EQ(xml_folder_name(), "xml");
    EXPECT_EQ(level_spell_mask_path("town", "fire", "ball"), "data/game/levels/town/spells/fire/ball_mask");
    EXPECT_EQ(spell_duel_desc_path("attack", "title"), "root/spell_descs/duel/attack/@title");
    EXPECT_EQ(spell_global_desc_path("x"), "root/spell_descs/global/@x");
    EXPECT_EQ(level_sounds_path("town"), "data/game/levels/town/sounds");
    EXPECT_EQ(character_gui_path("hero"), "data/gui/character/hero");
    EXPECT_EQ(default_button_sound(), "data/sounds/default_button_%state%");
    EXPECT_EQ(options_checkbox_sound(), "data/sounds/options_checkbox_%state%");
    EXPECT_EQ(subject_image_path("a", "b"), "subjects/a/b");
    EXPECT_EQ(spell_dot_image(), "spells/dot");
    EXPECT_EQ(spell_mask_path("g", "n"), "spells/g/n_mask");
    // Cached: a later change of language does not change them.
    orvel::kiln_game::set_current_language("de");
    EXPECT_EQ(language_folder(), "xml_en");
    orvel::kiln_game::set_current_language("en");
}

TEST(AppFileLayout, ProfilePathsLieUnderTheProfilesFolder)
{
    const std::string profiles = profiles_folder();
    ASSERT_GE(profiles.size(), 8u);
    EXPECT_EQ(profiles.substr(profiles.size() - 8), "profiles");
    EXPECT_EQ(game_save_path("3"), profiles + "/3/game.sav");
    EXPECT_EQ(last_game_info_path("3"), profiles + "/3/last_game_info.sav");
    EXPECT_EQ(highscores_folder(), profiles + "/highscores");
    // The index counts from 0, the file names from 1.
    EXPECT_EQ(highscore_head_path(0), profiles + "/highscores/head_1.png");
}

TEST_F(InTemporaryFolder, MissingSettingsAreCreatedWithTheirDefaults)
{
    EXPECT_TRUE(log_enabled());
    orvel::kiln::xml::XmlNodeReader app("app.xml");
    auto node = app.find_node("root/app");
    ASSERT_TRUE(node);
    std::string value;
    ASSERT_TRUE(read_attribute(*node, "log_enabled", value));
    EXPECT_EQ(value, "true");

    EXPECT_EQ(product_name(), "UnnamedProduct");
    orvel::kiln::xml::XmlNodeReader product("xml/app.xml");
    ASSERT_TRUE(product.find_node("root/app"));
    ASSERT_TRUE(read_attribute(*product.find_node("root/app"), "product", value));
    EXPECT_EQ(value, "UnnamedProduct");
}

TEST_F(InTemporaryFolder, PresentSettingsAreReadAsTheyAre)
{
    struct Case
    {
        const char* file_text;
        const char* expected;
    };
    const Case cases[] = {
        {"<root><app log_enabled=\"True\"/></root>", "True"},
        {"<root><app log_enabled=\"1\"/></root>", "1"},
        {"<root><app log_enabled=\"\"/></root>", ""},
        {"<root><app other=\"x\"/></root>", "true"}, // missing attribute: default, written back
        {"<root/>", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file_text);
        test_files::write_file("settings.xml", c.file_text);
        EXPECT_EQ(read_app_setting("log_enabled", "root/app", "settings.xml", "true"), c.expected);
        std::string value;
        orvel::kiln::xml::XmlNodeReader back("settings.xml");
        ASSERT_TRUE(back.find_node("root/app"));
        ASSERT_TRUE(read_attribute(*back.find_node("root/app"), "log_enabled", value));
        EXPECT_EQ(value, c.expected);
    }
    // A file as an editor saves it: byte-order mark, declaration, comment, indentation.
    test_files::write_file("settings.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                           "<!-- settings -->\r\n<root>\r\n  <app product=\"Kestrel\" "
                                           "log_enabled=\"false\"/>\r\n</root>\r\n");
    EXPECT_EQ(read_app_setting("log_enabled", "root/app", "settings.xml", "true"), "false");
    EXPECT_EQ(read_app_setting("product", "root/app", "settings.xml", "UnnamedProduct"), "Kestrel");

    // Other attributes survive the write-back.
    test_files::write_file("settings.xml", "<root><app other=\"x\"/></root>");
    read_app_setting("product", "root/app", "settings.xml", "P");
    orvel::kiln::xml::XmlNodeReader back("settings.xml");
    std::string other;
    ASSERT_TRUE(read_attribute(*back.find_node("root/app"), "other", other));
    EXPECT_EQ(other, "x");
}

// A settings file that stops at a fault is read up to there; writing the
// missing setting back would replace it with that part, so its bytes are
// kept first as "app.xml.bad". Whole files, and damaged ones that answer,
// leave no copy.
TEST_F(InTemporaryFolder, DamagedSettingsAreKeptBeforeTheyAreWrittenBack)
{
    struct Case
    {
        const char* file_text;
        const char* expected;
        bool kept;
    };
    const Case cases[] = {
        // Cut off inside the element that held the setting.
        {"<root>\r\n  <app product=\"Kestrel\" volume=\"80\" log_enab", "true", true},
        // Cut off before the element.
        {"<root>\r\n  <options music=\"40\" sound=\"70\"/>\r\n  <ap", "true", true},
        {"<root><app log_enabled=\"false\"><unclosed", "false", false},
        {"<root><app other=\"x\"/></root>", "true", false},
        {"", "true", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file_text);
        std::filesystem::remove("app.xml.bad");
        test_files::write_file("app.xml", c.file_text);
        EXPECT_EQ(read_app_setting("log_enabled", "root/app", "app.xml", "true"), c.expected);
        ASSERT_EQ(std::filesystem::exists("app.xml.bad"), c.kept);
        if (c.kept) {
            EXPECT_EQ(test_files::read_file("app.xml.bad"), c.file_text);
        }
        // The file answers as the call did; one written back reads whole.
        orvel::kiln::xml::XmlNodeReader back("app.xml");
        if (c.kept) {
            EXPECT_FALSE(back.damaged());
        }
        std::string value;
        ASSERT_TRUE(back.find_node("root/app"));
        ASSERT_TRUE(read_attribute(*back.find_node("root/app"), "log_enabled", value));
        EXPECT_EQ(value, c.expected);
    }
    // Two damaged files in turn leave two copies: the second never takes
    // the place of the first.
    std::filesystem::remove("app.xml.bad");
    const std::string first = "<root><app product=\"First\"", second = "<root><app product=\"Other\"";
    for (const std::string& damaged : {first, second}) {
        test_files::write_file("app.xml", damaged);
        EXPECT_EQ(read_app_setting("log_enabled", "root/app", "app.xml", "true"), "true");
    }
    EXPECT_EQ(test_files::read_file("app.xml.bad"), first);
    EXPECT_EQ(test_files::read_file("app.xml.2.bad"), second);
}

// A settings file that is there but cannot be opened is never written over:
// the default answers and the path is left as it was.
TEST_F(InTemporaryFolder, SettingsThatCannotBeOpenedAreLeftAlone)
{
    std::filesystem::create_directories("locked.xml/inside");
    test_files::write_file("locked.xml/inside/keep.txt", "kept");
    EXPECT_EQ(read_app_setting("log_enabled", "root/app", "locked.xml", "true"), "true");
    EXPECT_TRUE(std::filesystem::is_directory("locked.xml"));
    EXPECT_EQ(test_files::read_file("locked.xml/inside/keep.txt"), "kept");
    EXPECT_FALSE(std::filesystem::exists("locked.xml.bad"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"locked.xml"});
}
