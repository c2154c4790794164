// The content's layered characters: the hero's picture composes for both
// character sets from the pieces the scripts drew, every part offers its two
// sets, the townsfolk the level designs come out of the character
// generator with pictures and the rivals with names from its pools; the game
// resources find the content's fonts.

#include "sun_vale_content/SampleContentTown.h"

#include "a3d/Animation.h"
#include "a3d/ResourceA3d.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/logic/AppFileLayout.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Image.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/characters/SubjectImageGenerator.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
namespace sv = orvel::kiln_game::sun_vale;

class SampleContentCharactersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const std::string& top : sun_vale_test::content_top_folders())
            fs::copy(sun_vale_test::content_folder() / top, top, fs::copy_options::recursive);
        selecter =
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
        orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
        selecter->register_property_manager("main", "xml/levels/main.xml");
        resources =
            boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->fill();
        resources->load_all();
        loader = orvel::kiln_game::gui::make_game_resources_image_loader(resources);
    }
    void TearDown() override { orvel::kiln::PropertyManagerSelecter::set_instance({}); }

    sun_vale_test::LevelFolder level{"sun_vale_content_characters"};
    boost::shared_ptr<orvel::kiln::PropertyManagerSelecter> selecter;
    boost::shared_ptr<orvel::kiln_game::GameResources> resources;
    boost::shared_ptr<orvel::kiln::ImageLoader> loader;
};

TEST_F(SampleContentCharactersTest, TheHerosPictureComposesForBothSetsFromEveryPart)
{
    const std::map<std::string, std::vector<std::string>> set_parts{
        {"boy_set", {"body", "head", "shirt", "pantaloons", "shoe"}},
        {"girl_set", {"body", "head", "shirt", "skirt", "shoe"}},
    };
    for (const auto& [set, parts] : set_parts) {
        SCOPED_TRACE(set);
        sv::SubjectImage image;
        ASSERT_TRUE(image.create(sv::character_gui_path("hero"), "hero", set, loader.get()));
        for (const std::string& part : parts) {
            EXPECT_EQ(image.part_set_count(part), 2) << part;
            EXPECT_TRUE(image.has_part_set(part, 0) && image.has_part_set(part, 1)) << part;
            image.set_part_set(part, 1);
        }
        const boost::shared_ptr<Kiln::Image>& picture = image.create_image();
        ASSERT_TRUE(picture);
        // Head to shoes: the pieces span the whole figure.
        EXPECT_GE(picture->GetHeight(), 150);
        EXPECT_GE(picture->GetWidth(), 40);
    }
}

TEST_F(SampleContentCharactersTest, TheDesignedTownsfolkComeOutOfTheGenerator)
{
    sv::SubjectImageGenerator generator;
    generator.activate(resources);
    for (const char* set : {"boy_set", "girl_set"}) {
        ASSERT_TRUE(generator.name_pools().count(set)) << set;
        // Each name is taken once: a game's twenty rivals never run a pool
        // dry into the generator's placeholder.
        EXPECT_GE(generator.name_pools().at(set).size(), 20u) << set;
    }
    for (const char* key : {"keeper", "trainer", "newsgirl"}) {
        SCOPED_TRACE(key);
        sv::SubjectImage& image = generator.constuct_subject_image(key, "main");
        ASSERT_TRUE(image.created());
        EXPECT_EQ(image.subject(), std::string(key) == "newsgirl" ? "girl_set" : "boy_set");
        EXPECT_TRUE(image.create_image());
    }
    generator.deactivate();
}

// The rivals are the generator's random characters: each takes a name from
// its set's pool, and no text of the language names them by their keys,
// since nothing in the game would read it.
TEST_F(SampleContentCharactersTest, TheRivalsTakeTheirNamesFromTheNamePools)
{
    const std::string level = sun_vale_test::read_content_file(sun_vale_test::content_folder() / "xml" / "levels" / "main.xml");
    std::smatch list;
    ASSERT_TRUE(std::regex_search(level, list, std::regex(R"re(<opponents opponents="([^"]*)")re")));
    std::vector<std::string> rivals;
    std::istringstream names(list[1].str());
    for (std::string name; std::getline(names, name, ';');)
        rivals.push_back(name.substr(name.find_first_not_of(' ')));
    ASSERT_EQ(rivals.size(), 3u);
    const std::string texts = sun_vale_test::read_content_file(sun_vale_test::content_folder() / "xml_en" / "en.xml");

    sv::SubjectImageGenerator generator;
    generator.activate(resources);
    std::set<std::wstring> pools;
    for (const auto& [set, pool] : generator.name_pools())
        pools.insert(pool.begin(), pool.end());
    for (const std::string& rival : rivals) {
        SCOPED_TRACE(rival);
        EXPECT_TRUE(pools.count(generator.part_lists(rival)));
        EXPECT_EQ(texts.find(" " + rival + "=\""), std::string::npos) << "a text table names the rival";
    }
    generator.deactivate();
}

TEST_F(SampleContentCharactersTest, TheGameResourcesServeTheContentsFonts)
{
    for (const char* name : {"main_16", "small_12", "title_24"}) {
        boost::shared_ptr<Kiln::Font> font;
        resources->get_font(font, name);
        ASSERT_TRUE(font) << name;
        EXPECT_GT(font->StringWidth(L"Sun Vale"), 0) << name;
    }
}

TEST_F(SampleContentCharactersTest, TheIntrosPagesLoadUnderTheNamesItsLoaderAsksFor)
{
    // The intro's loader spells the names in lower case; the frames move.
    for (int page = 1; page <= 5; ++page) {
        const std::string n = std::to_string(page);
        const auto frame = orvel::kiln::load_a3d_animation(
            orvel::kiln_game::sun_vale::language_data_folder() + "/intro/frame_" + n + "/part_" + n + ".a3d");
        ASSERT_TRUE(frame) << page;
        EXPECT_GT(frame->play_time(), 0.0f) << page;
        EXPECT_TRUE(orvel::kiln::load_a3d_animation(orvel::kiln_game::sun_vale::language_data_folder() +
                                                    "/intro/talker/dumb_" + n + ".a3d"))
            << page;
    }
}

} // namespace
