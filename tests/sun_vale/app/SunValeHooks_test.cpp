// The first layer plugged into the generic game: a game builds its main
// scene with the real scene and builder, saves it into a profile folder and
// loads it back equal.

#include "sun_vale/SunValeTestSupport.h"

#include "game/core/User.h"
#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameScreenParts.h"
#include "game/logic/GameSession.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/app/SunValeHooks.h"
#include "sun_vale/info/SVLayerControlMakers.h"
#include "sun_vale/info/SVTaskWindowMakers.h"
#include "sun_vale/scene/MaterialSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

using namespace orvel::kiln_game;
using sun_vale::Scene;

// The hooks as they were, back when the test ends.
class InstalledHooks
{
public:
    // The member initialisers run before the body, so both sets of hooks are copied before
    // install_game_layer_hooks() overwrites them.
    InstalledHooks() : before_(sun_vale::game_layer_hooks()), screen_before_(sun_vale::game_screen_makers())
    {
        sun_vale::install_game_layer_hooks();
    }
    ~InstalledHooks()
    {
        // The accessors return references, so assigning to them puts the copies back into the
        // shared hooks.
        sun_vale::game_layer_hooks() = before_;
        sun_vale::game_screen_makers() = screen_before_;
        // No copy of the window and control makers is kept, so they go back to empty ones and not
        // to what stood before.
        sun_vale::set_task_window_makers({});
        sun_vale::set_layer_control_makers({});
    }
    // A copy would write the old hooks back a second time when it ends, so copying is off.
    InstalledHooks(const InstalledHooks&) = delete;
    InstalledHooks& operator=(const InstalledHooks&) = delete;

private:
    sun_vale::GameLayerHooks before_;
    sun_vale::GameScreenMakers screen_before_;
};

// Lists the renderables in the order of scene.objects() and passes over other kinds of object,
// which the cast turns to null. A hidden one gets a suffix, so one comparison covers names, order
// and visibility.
std::vector<std::string> renderable_names(const Scene& scene)
{
    std::vector<std::string> names;
    for (const auto& entry : scene.objects())
        if (auto object = boost::dynamic_pointer_cast<sun_vale::RenderableSceneObject>(entry))
            names.push_back(object->name() + (object->visible() ? "" : " hidden"));
    return names;
}

TEST(SunValeHooks, AGameBuildsSavesAndLoadsItsMainScene)
{
    sun_vale_test::LevelFolder level("sun_vale_hooks");
    sun_vale_test::LevelFolder::picture("main", "well", sun_vale_test::solid(4, 4));
    sun_vale_test::LevelFolder::picture("main", "tower", sun_vale_test::solid(4, 4));
    // Well is marked as a material and tower as hidden. From these the scene is expected to hold
    // "tower hidden" and "well", with one entry in materials.
    test_files::write_file(sun_vale_test::LevelFolder::level("main") + "/layer_positions.xml",
                           R"(<root><Well object_type="material" deep_level="2"/><tower visible="false"/></root>)");
    std::filesystem::create_directories("xml/levels");
    test_files::write_file("xml/levels/main.xml", "<root/>");
    orvel::kiln::PropertyManagerSelecter::set_instance(
        boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter));
    // The hooks have to be in place before the game asks for its main scene. Being a local, they
    // are also put back when an ASSERT leaves the test early.
    InstalledHooks hooks;
    // The game screen's menu windows slide with the interface screens' mover.
    EXPECT_TRUE(sun_vale::game_screen_makers().controls_slider);
    EXPECT_TRUE(sun_vale::game_screen_makers().game_menu);
    // The information windows' makers.
    EXPECT_TRUE(dynamic_cast<sun_vale::SVTaskWindowMakers*>(&sun_vale::task_window_makers()));
    // The cast is made on the address, so a maker of another class gives null and a failed check
    // instead of an exception.
    EXPECT_TRUE(dynamic_cast<sun_vale::SVLayerControlMakers*>(&sun_vale::layer_control_makers()));
    {
        // The inner block ends the session, the games and their scenes before the property
        // selecter is dropped below.
        sun_vale::GameSession session((std::filesystem::current_path() / "profiles").string());
        auto user = session.users().add_user(L"Ann");
        session.set_user(user);
        auto game = boost::make_shared<sun_vale::Game>();
        game->main_scene();
        auto scene = boost::dynamic_pointer_cast<Scene>(game->current_scene());
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->name(), "main");
        EXPECT_EQ(renderable_names(*scene), (std::vector<std::string>{"tower hidden", "well"}));
        ASSERT_EQ(scene->materials.size(), 1u);
        // Neither level file mentions these two values, so finding them in the loaded scene shows
        // that they came from the save and not from a fresh build.
        scene->days = 6;
        scene->marks = {"door"};

        session.start_game(game, true);
        ASSERT_TRUE(session.save(game, user));
        EXPECT_TRUE(std::filesystem::exists(session.game_save_path(*user)));

        auto back = boost::dynamic_pointer_cast<sun_vale::Game>(session.load(user));
        ASSERT_TRUE(back);
        auto read = boost::dynamic_pointer_cast<Scene>(back->current_scene());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->name(), "main");
        EXPECT_EQ(read->days, 6);
        EXPECT_EQ(read->marks, scene->marks);
        // The first scene is still held here, so the loaded one is compared with the live
        // original.
        EXPECT_EQ(renderable_names(*read), renderable_names(*scene));
        EXPECT_EQ(read->objects().size(), scene->objects().size());
        EXPECT_TRUE(read->input_handler);
        ASSERT_TRUE(read->scene_resources);
        ASSERT_EQ(read->materials.size(), 1u);
        // The list holds weak references, so locking one also shows that the loaded entry points
        // at an object that is alive.
        EXPECT_EQ(read->materials[0].lock()->name(), "well");
        session.stop_game();
        session.set_user({});
    }
    orvel::kiln::PropertyManagerSelecter::set_instance({});
}

} // namespace
