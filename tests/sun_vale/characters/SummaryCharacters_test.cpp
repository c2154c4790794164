// The town scene keeps its generated characters in its block, and the
// saved-game summary that the session writes carries their real pictures,
// composed again from the selections when it is read.
#include "sun_vale/characters/SummaryCharacters.h"

#include "game/core/BaseGameSession.h"
#include "game/gui/resources/GameResources.h"
#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/LastGameInfo.h"
#include "game/logic/SubjectImageData.h"
#include "kiln/graphics/Image.h"
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/app/SunValeHooks.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/characters/SubjectCreater.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/scene/Scene.h"
#include "tests/sun_vale/characters/GeneratedPeople.h"
#include "win/debug.h"

#include <gtest/gtest.h>

namespace {

using namespace orvel::kiln_game;
using sun_vale::Scene;

// Both hook tables as they were, back when the test ends.
class SummaryHooks
{
public:
    // The tables are copied in the initializer list, so the copies are taken before the body
    // installs the town's hooks over them.
    SummaryHooks() : layer_(sun_vale::game_layer_hooks()), images_(sun_vale::subject_image_hooks())
    {
        sun_vale::install_game_layer_hooks();
    }
    ~SummaryHooks()
    {
        sun_vale::game_layer_hooks() = layer_;
        sun_vale::subject_image_hooks() = images_;
    }
    // A copy would put the saved tables back a second time when it is destroyed, so one object
    // alone answers for the restore.
    SummaryHooks(const SummaryHooks&) = delete;
    SummaryHooks& operator=(const SummaryHooks&) = delete;

private:
    sun_vale::GameLayerHooks layer_;
    sun_vale::SubjectImageHooks images_;
};

// Starts a session on a small town and checks its summary three ways: directly from the scene, one
// image sent through a stream, and the whole record as LastGameInfo writes and reads it.
TEST(SummaryCharacters, TheSummaryCarriesTheGeneratedPictures)
{
    sun_vale_test::LevelFolder level("sun_vale_summary");
    character_test::write_people();
    // Two opponents are listed, but only bully names a character_set. That leaves rival as the
    // case where the set has to come from elsewhere.
    sun_vale_test::SceneProperties properties(
        "main",
        R"(<root><scenes><main><opponents opponents="rival; bully"><bully character_set="boy_set"/></opponents>
        </main></scenes></root>)");
    // Declared outside the inner block, so the hooks stay installed until the session, game and
    // scene made there are gone.
    SummaryHooks hooks;
    // The seed is fixed before anything is generated.
    platform::srand(3);
    auto resources = boost::make_shared<GameResources>("data", "data_xx", "fonts", "gui", "sounds");
    resources->fill();
    {
        // The block limits the life of the session, game, scene and summary, so that their hold on
        // the characters has ended when the loaded count is checked after it.
        auto session = boost::make_shared<logic::BaseGameSession>();
        session->set_game_resources(resources);
        auto game = boost::make_shared<sun_vale::Game>();
        game->main_scene();
        auto scene = boost::dynamic_pointer_cast<Scene>(game->current_scene());
        ASSERT_TRUE(scene);
        ASSERT_TRUE(scene->opponents) << "the builder makes the opponents";
        // A value set by hand, so that the 12 read back from the saved record can be traced to
        // this scene.
        scene->days = 12;
        // The running game activates the scene, its opponents and generator.
        session->start_game(game, true);
        // Only rival gets a score. The summary must show 40 for rival and fall back to 0 for
        // bully, which has no score set here.
        scene->opponents->scores["rival"] = 40;
        EXPECT_EQ(scene->character_sets.at("bully"), "boy_set");

        const sun_vale::SceneSummary summary = scene->summary();
        // Stops the test on a wrong count, because the checks below index both entries. They stand
        // in the order of the opponents attribute: rival at 0, bully at 1.
        ASSERT_EQ(summary.characters.size(), 2u);
        EXPECT_EQ(summary.characters[0].name, scene->character_generator.part_lists("rival"));
        EXPECT_EQ(summary.characters[0].value, 40);
        EXPECT_EQ(summary.characters[1].value, 0);
        // The opponents catalogue fixed the sets of the characters.
        EXPECT_EQ(summary.characters[1].image_set, "boy_set");
        EXPECT_EQ(summary.characters[0].image_set, "girl_set");
        // The set in the summary must be the one the generator recorded, since a picture composed
        // from another set would not match the saved selections.
        EXPECT_EQ(summary.characters[0].image_set, scene->character_generator.characters().at("rival").set);

        // Composed through the installed hooks, the way a read summary does.
        const sun_vale::SubjectImageHooks& images = sun_vale::subject_image_hooks();
        ASSERT_TRUE(images.compose);
        const boost::shared_ptr<Kiln::Image> picture =
            images.compose(*summary.characters[0].image, summary.characters[0].image_set, "", resources);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->GetWidth(), 2);
        // Same selections and set as the picture above, but with a part named, so the hook has to
        // return an image for the head alone.
        const boost::shared_ptr<Kiln::Image> head =
            images.compose(*summary.characters[0].image, summary.characters[0].image_set, "head", resources);
        ASSERT_TRUE(head);
        EXPECT_EQ(head->GetHeight(), 2);

        // The selections go through a stream and come back as an image.
        const std::string bytes =
            logic_test::saved([&](orvel::io::OStream& out) { summary.characters[1].image->write(out); });
        logic_test::LoadStream load(bytes);
        const boost::shared_ptr<sun_vale::SubjectImageData> read = images.read(load.in);
        // The pointer form of the cast gives null for another image type, which the assertion
        // below reports. The reference form used for the expected value would throw instead.
        const auto* image = dynamic_cast<const sun_vale::SubjectImage*>(read.get());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->selections(),
                  dynamic_cast<const sun_vale::SubjectImage&>(*summary.characters[1].image).selections());
        const std::string empty =
            logic_test::saved([&](orvel::io::OStream& out) { images.write_empty(out); });
        // Saving nothing gives the bytes the helper's stream adds by itself. Subtracting them
        // leaves the size of the empty image record alone, which must be 8 bytes.
        EXPECT_EQ(empty.size() - logic_test::saved([](orvel::io::OStream&) {}).size(), 8u);

        // The summary as the session writes and reads it.
        const std::string info_bytes =
            logic_test::saved([&](orvel::io::OStream& out) { sun_vale::LastGameInfo::write(out, *game); });
        sun_vale::LastGameInfo info;
        logic_test::LoadStream info_load(info_bytes);
        // The resources are passed in because reading ends with composed pictures, not with bare
        // selections.
        info.read(info_load.in, resources);
        EXPECT_TRUE(info.valid);
        EXPECT_EQ(info.days, 12);
        ASSERT_EQ(info.characters.size(), 2u);
        EXPECT_EQ(info.characters[1].name, summary.characters[1].name);
        ASSERT_TRUE(info.characters[0].image);
        // The same width as the picture composed directly from the summary, so the saved path and
        // the direct path agree.
        EXPECT_EQ(info.characters[0].image->GetWidth(), 2);
        ASSERT_TRUE(info.characters[1].image);

        // The session is stopped while the game and scene still exist, before the block releases
        // them.
        session->stop_game();
    }
    // The creater is a shared instance that outlives the session, so anything still loaded here
    // would carry over into later tests.
    EXPECT_EQ(sun_vale::SubjectCreater::instance().loaded_count(), 0u);
}

// Saves a scene whose generator has made one character, loads it into a second scene and compares
// the two, with no session or game involved.
TEST(SummaryCharacters, TheSceneBlockKeepsTheGeneratedCharacters)
{
    sun_vale_test::LevelFolder level("sun_vale_scene_generator");
    character_test::write_people();
    auto resources = boost::make_shared<GameResources>("data", "data_xx", "fonts", "gui", "sounds");
    resources->fill();
    Scene scene("town");
    scene.character_generator.activate(resources);
    // The set is fixed before the character is first asked for, so the set expected after loading
    // is known and not left to chance.
    scene.character_generator.character_sets["ann"] = "girl_set";
    const std::wstring name = scene.character_generator.part_lists("ann");
    // The generator is deactivated before saving, so the block depends on the characters being
    // kept after deactivation. The last check also reads them from this scene.
    scene.character_generator.deactivate();
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { scene.write(out); });

    Scene back("town");
    logic_test::LoadStream load(bytes);
    // This scene's generator was never activated, so the character has to come back from the block
    // without any resources.
    back.read(load.in);
    EXPECT_TRUE(load.in.good());
    // Checked first because at() throws on a missing name.
    ASSERT_EQ(back.character_generator.characters().count("ann"), 1u);
    EXPECT_EQ(back.character_generator.characters().at("ann").display_name, name);
    EXPECT_EQ(back.character_generator.characters().at("ann").set, "girl_set");
    EXPECT_EQ(back.character_generator.characters().at("ann").image.selections(),
              scene.character_generator.characters().at("ann").image.selections());
}

// The using declarations make opponent_character callable from the test and take over the
// constructors of Scene.
class PortraitScene : public Scene
{
public:
    using Scene::opponent_character;
    using Scene::Scene;
};

// Asks a scene for two portraits and checks that the generator made the characters behind them and
// that the flag follows the set.
TEST(SummaryCharacters, OpponentPortraitsComeFromTheGenerator)
{
    sun_vale_test::LevelFolder level("sun_vale_portraits");
    character_test::write_people();
    auto resources = boost::make_shared<GameResources>("data", "data_xx", "fonts", "gui", "sounds");
    resources->fill();
    PortraitScene scene("town");
    scene.character_generator.activate(resources);
    scene.character_sets["kid"] = "boy_set";
    scene.character_sets["lass"] = "girl_set";
    // Starts false so that true after kid proves the call wrote it. The same variable then enters
    // the lass call as true and must come back false.
    bool boy = false;
    const boost::shared_ptr<Kiln::Image> kid = scene.opponent_character("kid", boy);
    ASSERT_TRUE(kid);
    EXPECT_EQ(kid->GetWidth(), 2);
    EXPECT_TRUE(boy);
    EXPECT_TRUE(scene.opponent_character("lass", boy));
    EXPECT_FALSE(boy);
    // One character per name asked for, so the portraits left their characters in the generator.
    EXPECT_EQ(scene.character_generator.characters().size(), 2u);
    scene.character_generator.deactivate();
}

} // namespace
