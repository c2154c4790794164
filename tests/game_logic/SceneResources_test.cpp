// A first-layer scene's resources over a real level folder (an ImageMagick
// picture, a written 3D animation, a sound, a language folder), the loaders
// that present them, and the dialog resources that reach them and the game
// resources through the scene.

#include "LogicTestHelpers.h"
#include "LogicTestObjects.h"

#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/ResourceA3d.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/ResourcesLoader.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/DialogResources.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Image.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_graphics/PictureFixtures.h"
#include "orvel/Factory.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"
#include "win/type_names.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace scene_resources_test {

// A saved graph: the scene (holding its resources object) between the
// resources of two dialogs.
using DialogsRoot = logic_test::SceneBetween<orvel::kiln_game::gui::DialogResources>;

} // namespace scene_resources_test

namespace {

namespace fs = std::filesystem;
using namespace orvel::kiln_game;
using logic_test::RecordingScene;
using scene_resources_test::DialogsRoot;
using sun_vale::SceneResourcesObject;

// Saving and reading the graph go by class name, so the test's own root type needs a name and a
// factory; both must be given the same string.
platform::TypeNameRegistration<DialogsRoot> root_name("class scene_resources_test::DialogsRoot");
orvel::Factory<DialogsRoot> root_factory("class scene_resources_test::DialogsRoot");

// A level "town" and the game-wide folders in a fresh working folder, with
// an application whose resource manager loads pictures, fonts and 3D
// animations.
class SceneResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Asked (and cached for the run) before the folders are laid out.
        const std::string level = sun_vale::level_path("town");
        // The level's language folder mirrors its path below the language data folder, and its
        // files are listed together with the level's own.
        const std::string language_level = sun_vale::language_data_folder() + "/game/levels/town";
        fs::create_directories(level + "/Locked_Buildings");
        fs::create_directories(level + "/hero");
        fs::create_directories(language_level);
        fs::create_directories("data/gui");
        fs::create_directories("data/fonts");
        fs::create_directories("data/sounds");

        // A picture made by ImageMagick, another written here.
        fs::copy_file(test_files::test_data_dir() / "orvel_kiln_gui" / "red6x4.png",
                      level + "/Altar-Complete.png");
        // Each picture has its own width (Altar-Complete 6, Mill 3, sign 2, t 8, frame 9, glyphs
        // 12), so a width tells which file was loaded.
        fixtures::write_png(level + "/Locked_Buildings/Mill.png", fixtures::pattern(3, 5, false), 6);
        // Placed in the level folder and in a subfolder, so the walk has to leave the file out at
        // both depths.
        test_files::write_file(level + "/layer_positions.xml", "<root/>");
        test_files::write_file(level + "/Locked_Buildings/layer_positions.xml", "<root/>");
        // The walk goes by file name, so this counts as an entry. Stepping through the level must
        // get past it even though its content is no sound.
        test_files::write_file(level + "/bell.wav", "not really a sound");
        // The scene gets a "main" of its own beside the game's font "main", so a lookup in the
        // wrong place would show.
        test_files::write_file(level + "/Main.txt", "CreateLayer Main;");
        fixtures::write_png(language_level + "/sign.png", fixtures::pattern(2, 7, false), 6);
        a3dwriter::Scene scene;
        // The quad names t.png as its texture, which is why that picture is written next to the
        // animation further down.
        scene.objects.push_back(a3dwriter::textured_quad("body", "t.png", 8));
        std::ostringstream bytes;
        a3dwriter::write_a3d(bytes, scene);
        a3dwriter::write_file(level + "/hero/Walk.a3d", bytes.str());
        // This texture is not among the names the walk is expected to list; only hero/walk is.
        fixtures::write_png(level + "/hero/t.png", fixtures::pattern(8, 8, false), 6);

        fixtures::write_png("data/gui/frame.png", fixtures::pattern(9, 2, false), 6);
        fixtures::write_png("data/fonts/glyphs.png", fixtures::pattern(12, 10, false), 6);
        // The image sheet is 12 by 10, so the rectangle 0 0 6 10 given for 'a', the font's one
        // character, lies inside it.
        test_files::write_file("data/fonts/Main.txt", "CreateLayer Main; LayerSetImage Main 'glyphs.png';"
                                                      "LayerSetImageMap Main ('a') ((0 0 6 10));"
                                                      "LayerSetCharWidths Main ('a') (7);");

        // The manager has to exist first: the loaders are registered with it, and the next
        // statement but one goes through its pointer.
        app.MakeResourceManager();
        app.RegisterResourceLoaders();
        // The 3D animation loader is registered separately, under its own type; the animation
        // lookups in these tests depend on it.
        app.mResourceManager->register_loader(
            orvel::kiln::a3d_animation_type(),
            boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceA3dLoader));
    }
    void TearDown() override { app.DeleteResourceManagerObject(); }

    // A scene "town" with its resources object, in a game run by a session
    // that holds the game resources of "data".
    void start_session()
    {
        session = boost::make_shared<logic::BaseGameSession>();
        auto game_resources = boost::make_shared<GameResources>("data", sun_vale::language_data_folder(),
                                                                "fonts", "gui", "sounds");
        // Filled before the session gets it, so the game-wide names can be found as soon as a
        // dialog asks.
        game_resources->fill();
        session->set_game_resources(game_resources);
        game = boost::make_shared<logic::BaseGame>();
        session->start_game(game, false);
        scene = boost::make_shared<RecordingScene>("town");
        resources = boost::make_shared<SceneResourcesObject>();
        // The resources object joins the scene and the scene joins the game, which the session
        // runs. The common lookups need this whole chain, because they start from the resources
        // object and reach the game resources through it.
        scene->add_object(resources);
        game->add_object(scene);
    }

    app_test::ClockApp app;
    // Declared before the shared pointers, so it is destroyed after them, and built before SetUp
    // lays out its relative paths.
    logic_test::WorkingFolder folder{"game_scene_resources"};
    boost::shared_ptr<logic::BaseGameSession> session;
    boost::shared_ptr<logic::BaseGame> game;
    boost::shared_ptr<RecordingScene> scene;
    boost::shared_ptr<SceneResourcesObject> resources;
};

TEST_F(SceneResourcesTest, TheLevelFolderIsWalkedOnceAndLookedUpByName)
{
    auto town = boost::make_shared<RecordingScene>("town");
    auto object = boost::make_shared<SceneResourcesObject>();
    EXPECT_FALSE(object->loader());
    object->load(); // outside a scene: nothing to walk
    EXPECT_FALSE(object->loader());
    town->add_object(object);
    // Joining the scene was enough to walk the folder; no call to load was needed after it.
    const boost::shared_ptr<ResourcesLoader> loader = object->loader();
    ASSERT_TRUE(loader);
    EXPECT_EQ(sun_vale::scene_resources(*town), object);
    EXPECT_EQ(sun_vale::object_scene_resources(*object), object);

    // altar-complete, locked_buildings/mill, bell, main, hero/walk and the
    // language folder's sign; never a layer_positions.xml.
    std::vector<ResourcesWalker::Entry> entries;
    loader->list_entries(entries);
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    // Names are in lower case, without extension and with the subfolder in front:
    // "Locked_Buildings/Mill.png" becomes "locked_buildings/mill".
    EXPECT_EQ(names, (std::vector<std::string>{"altar-complete", "bell", "hero/walk", "locked_buildings/mill",
                                               "main", "sign"}));

    struct Case
    {
        const char* name;
        int width; // 0: no picture
    };
    // Case does not matter in a lookup, but the subfolder does: "mill" alone finds nothing.
    // "hero/walk" is a known entry, yet gives no picture because it is an animation.
    for (const Case& c :
         {Case{"altar-complete", 6}, Case{"ALTAR-COMPLETE", 6}, Case{"Locked_Buildings/MILL", 3},
          Case{"mill", 0}, Case{"layer_positions", 0}, Case{"nothing", 0}, Case{"hero/walk", 0}}) {
        const boost::shared_ptr<Kiln::Image> image = object->image(c.name);
        ASSERT_EQ(bool(image), c.width != 0) << c.name;
        if (image) {
            EXPECT_EQ(image->GetWidth(), c.width) << c.name;
        }
    }
    const boost::shared_ptr<orvel::kiln::a3d::Animation> walk = object->animation("Hero/Walk");
    ASSERT_TRUE(walk);
    // The written scene holds the single quad "body", so one object shows that the file itself was
    // read.
    EXPECT_EQ(walk->objects.size(), 1u);
    EXPECT_FALSE(object->animation("nothing"));
    // Sounds are numbers, so a failed lookup answers -1 where the others give an empty pointer.
    EXPECT_EQ(object->sound("nothing"), -1);
    // The entry keeps no picture: every call asks the resource manager.
    EXPECT_FALSE(loader->find("altar-complete")->image);

    // Deactivated and activated again, the same loader stays.
    town->activate();
    town->deactivate();
    town->activate();
    // The same pointer means that activation does not walk the folder again once a loader exists.
    EXPECT_EQ(object->loader(), loader);
}

TEST_F(SceneResourcesTest, LoadingStepsUntilEveryEntryIsCounted)
{
    auto town = boost::make_shared<RecordingScene>("town");
    auto object = boost::make_shared<SceneResourcesObject>();
    // Outside a scene there is no level to count, so the total is 0 and a step reports that
    // nothing is left.
    EXPECT_EQ(object->total_count(), 0);
    EXPECT_FALSE(object->load_next());
    town->add_object(object);
    // Joining the scene lists the six entries but loads none of them.
    EXPECT_EQ(object->loaded_count(), 0);
    EXPECT_EQ(object->total_count(), 6);
    // The count starts at 1 because the call that loads the last entry already returns false: five
    // calls return true, and the sixth ends the loop with its entry loaded.
    int steps = 1;
    while (object->load_next())
        ++steps;
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(object->loaded_count(), 6);
    // A step past the end returns false again and must not push the count beyond the total.
    EXPECT_FALSE(object->load_next());
    EXPECT_EQ(object->loaded_count(), 6);

    // A level without a folder is complete at once and finds nothing.
    auto empty_scene = boost::make_shared<RecordingScene>("nowhere");
    auto empty = boost::make_shared<SceneResourcesObject>();
    empty_scene->add_object(empty);
    // A missing folder still gives a loader, an empty one, so "walked and found nothing" differs
    // from "not walked yet".
    ASSERT_TRUE(empty->loader());
    EXPECT_EQ(empty->total_count(), 0);
    EXPECT_EQ(empty->loaded_count(), 0);
    EXPECT_FALSE(empty->image("altar-complete"));
}

TEST_F(SceneResourcesTest, AReadObjectWalksAgainWhenItJoinsItsScene)
{
    auto town = boost::make_shared<RecordingScene>("town");
    town->add_object(boost::make_shared<SceneResourcesObject>());
    // Written through a pointer to the base scene, the same type it is read back as below.
    const std::string bytes = logic_test::saved_shared(boost::shared_ptr<logic::BaseScene>(town));
    logic_test::LoadStream load(bytes);
    boost::shared_ptr<logic::BaseScene> back = load.read_shared<logic::BaseScene>();
    ASSERT_TRUE(back);
    const boost::shared_ptr<SceneResourcesObject> read = sun_vale::scene_resources(*back);
    ASSERT_TRUE(read);
    // Read objects are linked in without on_added: no walk yet.
    EXPECT_FALSE(read->loader());
    // Without a loader a lookup comes back empty and does not start the walk itself.
    EXPECT_FALSE(read->image("altar-complete"));
    // Activation makes up for the walk that reading left out, so a loaded scene needs this call
    // before its pictures can be found.
    back->activate();
    ASSERT_TRUE(read->loader());
    EXPECT_EQ(read->total_count(), 6);
    EXPECT_TRUE(read->image("altar-complete"));
}

TEST_F(SceneResourcesTest, LoadersObserveTheResourcesWeakly)
{
    auto town = boost::make_shared<RecordingScene>("town");
    auto object = boost::make_shared<SceneResourcesObject>();
    town->add_object(object);
    const boost::shared_ptr<orvel::kiln::ImageLoader> images =
        sun_vale::make_scene_resources_image_loader(object);
    const boost::shared_ptr<orvel::kiln::AnimationLoader> animations =
        sun_vale::make_scene_resources_animation_loader(object);
    boost::shared_ptr<Kiln::Image> image;
    images->load(image, "Altar-Complete");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetWidth(), 6);
    EXPECT_TRUE(animations->load("hero/walk"));
    // The name exists, but as a picture, so the animation loader must give nothing.
    EXPECT_FALSE(animations->load("altar-complete"));

    // The scene holds the object too, so both pointers have to go before it dies; a loader that
    // kept a strong reference would still find the picture.
    object.reset();
    town.reset();
    // The pointer still holds the picture from before, so the loader has to clear it and not just
    // leave it alone on failure.
    images->load(image, "Altar-Complete");
    EXPECT_FALSE(image);
    EXPECT_FALSE(images->load("altar-complete"));
    EXPECT_FALSE(animations->load("hero/walk"));
}

TEST_F(SceneResourcesTest, DialogResourcesChooseTheSceneOrTheGame)
{
    start_session();
    // Checked first, because a break between the object and the session would make all the common
    // lookups below come back empty.
    ASSERT_EQ(sun_vale::object_game_resources(*resources), session->game_resources());
    sun_vale::DialogResources dialog(resources);

    struct Case
    {
        const char* name;
        bool common;
        int image_width; // 0: none
        bool font;
    };
    // "main" is a font of the game and a font file of the scene: only the
    // common lookup finds a font.
    for (const Case& c : {Case{"altar-complete", false, 6, false}, Case{"altar-complete", true, 0, false},
                          Case{"frame", true, 9, false}, Case{"frame", false, 0, false},
                          Case{"main", false, 0, false}, Case{"MAIN", true, 0, true}}) {
        // The pointer starts out filled, so a lookup that finds nothing has to empty it to pass.
        boost::shared_ptr<Kiln::Image> image = boost::make_shared<Kiln::Image>();
        dialog.image(image, c.name, c.common);
        ASSERT_EQ(bool(image), c.image_width != 0) << c.name << " " << c.common;
        if (image) {
            EXPECT_EQ(image->GetWidth(), c.image_width) << c.name;
        }
        boost::shared_ptr<Kiln::Font> font;
        dialog.font(font, c.name, c.common);
        EXPECT_EQ(bool(font), c.font) << c.name << " " << c.common;
    }
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
    dialog.animation(animation, "hero/walk", false);
    EXPECT_TRUE(animation);
    // The animation found just before is still in the pointer; asking the game, which has none of
    // that name, must clear it.
    dialog.animation(animation, "hero/walk", true);
    EXPECT_FALSE(animation);

    // Releasing keeps everything where it is.
    dialog.release_resource("altar-complete", false);
    // A new, empty pointer, so a picture found here cannot be one left over from an earlier
    // lookup.
    boost::shared_ptr<Kiln::Image> image;
    dialog.image(image, "altar-complete", false);
    EXPECT_TRUE(image);

    // The scene and its resources object go: common lookups are empty too,
    // though the game resources live on.
    game->remove_object(scene.get());
    // The game, this pointer and resources each kept the object alive, directly or through the
    // scene. The dialog only observes it, so it is gone after the last one.
    scene.reset();
    resources.reset();
    // The game resources are still there, so the empty answers below come from the lost way
    // through the scene.
    ASSERT_TRUE(session->game_resources());
    dialog.image(image, "frame", true);
    EXPECT_FALSE(image);
    dialog.image(image, "altar-complete", false);
    EXPECT_FALSE(image);
    boost::shared_ptr<Kiln::Font> font;
    dialog.font(font, "main", true);
    EXPECT_FALSE(font);
    dialog.animation(animation, "hero/walk", false);
    EXPECT_FALSE(animation);

    // Made by the factory: nothing to look in.
    sun_vale::DialogResources made;
    made.image(image, "altar-complete", false);
    EXPECT_FALSE(image);
}

TEST_F(SceneResourcesTest, DialogsShareTheReadResourcesObject)
{
    auto root = boost::make_shared<DialogsRoot>();
    auto town = boost::make_shared<RecordingScene>("town");
    auto object = boost::make_shared<SceneResourcesObject>();
    town->add_object(object);
    // The scene sits between the two dialogs in the saved graph, so the shared object must be
    // restored as one whether it is met first through a dialog or through the scene.
    root->scene = town;
    root->first = boost::make_shared<sun_vale::DialogResources>(object);
    root->second = boost::make_shared<sun_vale::DialogResources>(object);
    const std::string bytes = logic_test::saved_shared(root);
    // The full class names stand in the bytes, so renaming or moving either class would change the
    // saved format.
    EXPECT_NE(bytes.find("class orvel::kiln_game::sun_vale::DialogResources"), std::string::npos);
    EXPECT_NE(bytes.find("class orvel::kiln_game::sun_vale::SceneResourcesObject"), std::string::npos);

    logic_test::LoadStream load(bytes);
    boost::shared_ptr<DialogsRoot> back = load.read_shared<DialogsRoot>();
    ASSERT_TRUE(back && back->scene);
    const boost::shared_ptr<SceneResourcesObject> read = sun_vale::scene_resources(*back->scene);
    ASSERT_TRUE(read);
    // The object read is a new one; otherwise the comparisons below could pass on the original.
    EXPECT_NE(read, object);
    for (const auto& dialog : {back->first, back->second}) {
        // The root holds its dialogs by their base type, so the cast also checks that the concrete
        // class came back.
        const auto* resources = dynamic_cast<sun_vale::DialogResources*>(dialog.get());
        ASSERT_NE(resources, nullptr);
        // Both dialogs must observe the very object held by the scene that was read, not copies of
        // their own.
        EXPECT_EQ(resources->scene_resources().lock(), read);
    }
}

TEST_F(SceneResourcesTest, TheDialogResourcesVersionWordIsZeroAndNotChecked)
{
    auto town = boost::make_shared<RecordingScene>("town");
    auto object = boost::make_shared<SceneResourcesObject>();
    town->add_object(object);
    sun_vale::DialogResources dialog(object);
    std::size_t at = 0;
    std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
        // The scene goes first, so the resources object is already in the stream when the dialog
        // refers to it; reading below keeps the same order.
        orvel::io::write_shared_ptr(out, boost::shared_ptr<logic::BaseScene>(town));
        // The position after the scene is where the dialog's data begins, and with it the version
        // word.
        at = static_cast<std::size_t>(out.tell());
        dialog.write(out);
    });
    // Makes sure that the four bytes copied and then overwritten lie inside the buffer.
    ASSERT_GE(bytes.size(), at + 4);
    std::int32_t version = -1;
    std::memcpy(&version, bytes.data() + at, 4);
    EXPECT_EQ(version, 0);
    const std::int32_t other = 3;
    // The word is changed from 0 to 3 in place. The length stays the same, so whatever follows
    // keeps its position.
    std::memcpy(bytes.data() + at, &other, 4);

    logic_test::LoadStream load(bytes);
    boost::shared_ptr<logic::BaseScene> back = load.read_shared<logic::BaseScene>();
    sun_vale::DialogResources read;
    read.read(load.in);
    ASSERT_TRUE(back);
    EXPECT_TRUE(load.in.good());
    // With the wrong version the reference is still read and leads to the object in the scene just
    // loaded.
    EXPECT_EQ(read.scene_resources().lock(), sun_vale::scene_resources(*back));

    // A stream already failed: nothing is read.
    sun_vale::DialogResources untouched(object);
    std::stringbuf rest_buf(bytes);
    orvel::io::IStream failed(&rest_buf);
    // The header is read while the stream is still good, so the failure set next is the only one
    // the dialog meets.
    failed.read_header();
    failed.add_state_text(orvel::io::Stream::failed, "an earlier block was broken");
    ASSERT_FALSE(failed.good());
    untouched.read(failed);
    // The dialog keeps the object it was made with: a failed stream must not clear the reference
    // it already had.
    EXPECT_EQ(untouched.scene_resources().lock(), object);
}

} // namespace
