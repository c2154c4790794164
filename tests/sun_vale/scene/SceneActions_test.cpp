// The town scene's own actions while active (days, marks, dusk, shown
// objects, the ways overlay), its dialogs with their sounds, the switch of a
// standing walker to the other ways, the buildings by screen, the hunger
// alarm's end and the opponents' framed portraits.

#include "sun_vale/SunValeTestSupport.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/LogicActions.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/resources/ResourcesLoader.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/ways/DesignSubjectWaysControl.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "sun_vale/scene/PacketRenderables.h"
#include "game/logic/CustomAction.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_sound/ResourceSoundLoader.h"
#include "orvel_kiln_sound/SoundResources.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/NotEatAlarmRenderable.h"
#include "sun_vale/scene/RenderableSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace orvel::kiln_game;
using sun_vale::Scene;

// Runs a town scene built from a small XML description, reaching it through the running game's
// dispatcher or by direct calls, and compares the state it exposes afterwards. The fixture makes
// the scene with a resources object and one picture object but leaves it out of the game, so a
// test that needs dispatched actions to arrive adds it first. Two handlers on the same dispatcher
// record which controls the scene asks to attach and which cursors it sets. Loading is a separate
// step: a queued dialog starts only at an update after the resources are loaded. The portrait
// tests at the end work on plain one-colour images, so a single pixel tells which source it came
// from.
const char* const actions_town_xml = R"(<root><scenes><town>
    <objects><tower position="1; 2"/></objects>
    <subject_points names="point_1; point_2">
        <point_1 position="0; 0" dimensions="0; 0"/><point_2 position="30; 40" dimensions="0; 0"/>
    </subject_points>
    <subject_dusk_points names="point_8; point_9">
        <point_8 position="100; 100" dimensions="0; 0"/><point_9 position="35; 35" dimensions="0; 0"/>
    </subject_dusk_points>
    <dialogs>
        <hello pages_count="2"><page_1 duration="10"/><page_2 duration="10"/></hello>
        <opponent><duel pages_count="1"><page_1 duration="10"/></duel></opponent>
    </dialogs>
</town></scenes></root>)";

// A town whose hero's walk and time units, opponents' characters and
// buildings' screens the test gives.
class ActionsScene : public Scene
{
public:
    using Scene::Scene;
    // Not owned. While it is null a change of the dusk setting switches the ways at once, as there
    // is no walk to keep.
    gui::WayWalkController* walker = nullptr;
    // Empty means that the hero's time is not known, which is a case of its own and not the same
    // as 0.
    std::optional<float> time_units;
    std::map<std::string, boost::shared_ptr<Kiln::Image>> characters;
    // Counts the questions that found no character too, so a test can tell a kept frame from one
    // asked for again.
    int character_asks = 0;
    // Keyed by address only: the pointer is compared and not followed, so an entry may stay after
    // its building is gone.
    std::map<const sun_vale::BuildingSceneObject*, std::string> screens;

protected:
    gui::WayWalkController* hero_walker() const override { return walker; }
    std::optional<float> hero_time_units() const override { return time_units; }
    boost::shared_ptr<Kiln::Image> opponent_character(const std::string& opponent, bool& boy) const override
    {
        // The overridden method is const, so the counter is reached through a cast. This holds
        // because the tests create their scenes as non-const objects.
        ++const_cast<ActionsScene*>(this)->character_asks;
        boy = true;
        const auto found = characters.find(opponent);
        // An unknown opponent gives an empty pointer, and opponent_frame then makes no frame.
        return found == characters.end() ? boost::shared_ptr<Kiln::Image>() : found->second;
    }
    bool building_has_screen(const sun_vale::BuildingSceneObject& building,
                             const std::string& screen) const override
    {
        // A building without an entry has no screen, and one with an entry has exactly that
        // screen, compared by its full name.
        const auto found = screens.find(&building);
        return found != screens.end() && found->second == screen;
    }
};

// Every test gets a new fixture, so the recorded controls and cursors start empty each time. The
// scene is made but not active: nothing dispatched reaches it until the test adds it to the game.
class SceneActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Written before the scene and its resources are made, because the resources find their
        // files by walking the level's folder.
        sun_vale_test::LevelFolder::picture("town", "tower", sun_vale_test::solid(4, 4));
        scene = boost::make_shared<ActionsScene>("town");
        resources = boost::make_shared<sun_vale::SceneResourcesObject>();
        scene->add_object(resources);
        // The name ties three things together: the picture file written above, the position entry
        // in the XML and the object that "show_object" looks up.
        tower = boost::make_shared<sun_vale::RenderableSceneObject>("tower");
        scene->add_object(tower);
        auto& bus = running.session->dispatcher();
        // The handlers receive the base action and cast it without a check, so this id must only
        // be dispatched with an AttachControlEvent. The same goes for "set_cursor" and
        // SetCursorEvent below.
        bus.register_handler(logic::ActionId("attach_control"), [this](const logic::BaseAction& a) {
            const auto& event = static_cast<const AttachControlEvent&>(a);
            attached.push_back({event.control, event.container, event.order});
        });
        bus.register_handler(logic::ActionId("set_cursor"), [this](const logic::BaseAction& a) {
            cursors.push_back(static_cast<const SetCursorEvent&>(a).cursor);
        });
    }

    // Dispatches a custom action whose record carries the given name and values. A key left out
    // and a key with an empty value are different inputs, and the tests use both.
    void custom(const std::string& name, std::map<std::string, std::string> values = {})
    {
        NamedProperties record(name);
        for (const auto& [key, value] : values)
            record.set_value(key, value);
        running.session->dispatcher().dispatch(sun_vale::CustomAction(record));
    }

    struct Attached
    {
        // Only compared by address. The entry does not keep the control alive, so it must not be
        // followed after the scene has dropped the control.
        orvel::kiln::Control* control;
        int container, order;
    };

    // Members are built in this order and destroyed in reverse: the level's folder, the properties
    // and the running game exist before the scene is made and are still there when it goes.
    sun_vale_test::LevelFolder level{"sun_vale_scene_actions"};
    sun_vale_test::SceneProperties properties{"town", actions_town_xml};
    sun_vale_test::RunningGame running;
    boost::shared_ptr<ActionsScene> scene;
    boost::shared_ptr<sun_vale::SceneResourcesObject> resources;
    boost::shared_ptr<sun_vale::RenderableSceneObject> tower;
    std::vector<Attached> attached;
    std::vector<std::string> cursors;
};

TEST_F(SceneActionsTest, DaysMarksDuskAndShownObjectsFollowTheActionsWhileActive)
{
    auto& bus = running.session->dispatcher();
    bus.dispatch(logic::BaseAction(logic::ActionId("new_day")));
    EXPECT_EQ(scene->days, 0); // not active: not listening
    running.game->add_object(scene);
    // Counted also while the resources load.
    bus.dispatch(logic::BaseAction(logic::ActionId("new_day")));
    bus.dispatch(logic::BaseAction(logic::ActionId("new_day")));
    // Three days were dispatched but two are counted: the one sent before the scene joined is not
    // made up for later.
    EXPECT_EQ(scene->days, 2);

    custom("set_mark", {{"name", "gate"}});
    // An empty name adds no mark, so the set below holds "gate" alone.
    custom("set_mark", {{"name", ""}});
    EXPECT_EQ(scene->marks, (std::set<std::string>{"gate"}));
    custom("reset_mark", {{"name", "gate"}});
    EXPECT_TRUE(scene->marks.empty());

    // Without an "enable" value the dusk stays off; the action's name alone does not switch it on.
    custom("enable_dusk", {});
    EXPECT_FALSE(scene->dusk());
    custom("enable_dusk", {{"enable", "true"}});
    EXPECT_TRUE(scene->dusk());
    EXPECT_EQ(scene->current_ways(), scene->dusk_ways());
    // The dusk is on at this point, so a value other than "true" switches it off and does not
    // merely leave it as it was. The ways follow at once, since the scene has no walker.
    custom("enable_blood_dusk", {{"enable", "TRUE"}}); // only "true" is true
    EXPECT_FALSE(scene->dusk());
    EXPECT_EQ(scene->current_ways(), scene->normal_ways());

    struct Case
    {
        std::map<std::string, std::string> values;
        // The state after this case and all those before it, as the cases share one tower.
        bool visible;
    };
    // The order matters. The first case hides the tower, the second finds it still hidden, the
    // third shows it, and the last two must leave it shown, although they ask to hide something.
    for (const Case& c : {Case{{{"name", "tower"}, {"show", "false"}}, false},
                          Case{{{"name", "tower"}}, false}, // "show" absent: nothing
                          Case{{{"name", "tower"}, {"show", "true"}}, true},
                          Case{{{"name", "well"}, {"show", "false"}}, true}, // no such object
                          Case{{{"name", ""}, {"show", "false"}}, true}}) {
        custom("show_object", c.values);
        EXPECT_EQ(tower->visible(), c.visible);
    }

    // Leaving the game ends the listening, so the next day is not counted.
    running.game->remove_object(scene.get());
    bus.dispatch(logic::BaseAction(logic::ActionId("new_day")));
    EXPECT_EQ(scene->days, 2);
}

TEST_F(SceneActionsTest, TheWaysOverlayComesAndGoesByItsToggle)
{
    running.game->add_object(scene);
    auto& bus = running.session->dispatcher();
    // The toggle carries no state: the scene makes the overlay when it has none and drops it when
    // it has one.
    bus.dispatch(logic::BaseAction(logic::ActionId("toggle_design_subject_way")));
    ASSERT_TRUE(scene->design_ways_control());
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0].control, scene->design_ways_control().get());
    EXPECT_EQ(attached[0].container, 2);
    EXPECT_EQ(attached[0].order, 0);
    bus.dispatch(logic::BaseAction(logic::ActionId("toggle_design_subject_way")));
    EXPECT_FALSE(scene->design_ways_control());
    // Dropping the overlay sends no further attach request, so the count stays at 1.
    EXPECT_EQ(attached.size(), 1u);
    bus.dispatch(logic::BaseAction(logic::ActionId("toggle_design_subject_way")));
    EXPECT_TRUE(scene->design_ways_control());
    // The third toggle has brought the overlay back, so this shows that deactivation drops it
    // without a toggle.
    scene->deactivate();
    EXPECT_FALSE(scene->design_ways_control());
    // The scene is still an object of the running game, so it is made active again before the
    // fixture is taken down.
    scene->activate();
}

TEST_F(SceneActionsTest, DialogsRunOneAtATimeOnceTheResourcesAreLoaded)
{
    running.game->add_object(scene);
    custom("show_dialog", {{"name", "hello"}});
    custom("show_dialog", {{"name", ""}});
    // Two requests, one entry: the empty name is not queued.
    EXPECT_EQ(scene->dialogs().queued_count(), 1u);
    scene->on_update(0.0f); // still loading: no dialog starts
    EXPECT_FALSE(scene->dialogs().has_dialog());

    sun_vale_test::load_all(*resources);
    // A step of zero time is enough. The dialog starts because an update runs with the resources
    // loaded, not because time has passed.
    scene->on_update(0.0f);
    ASSERT_TRUE(scene->dialogs().has_dialog());
    const auto dialog = scene->dialogs().current_dialog_control();
    // The dialog's name is appended to the scene's own "dialogs" node, which is why
    // "opponent/duel" below reaches the nested entry.
    EXPECT_EQ(dialog->base_path(), "root/scenes/town/dialogs/hello");
    EXPECT_FALSE(scene->opponent_dialog_active());
    // Shown: the normal cursor, then the dialog on layer 0 with order 7.
    EXPECT_EQ(cursors, (std::vector<std::string>{"normal"}));
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0].control, dialog.get());
    EXPECT_EQ(attached[0].container, 0);
    EXPECT_EQ(attached[0].order, 7);

    EXPECT_EQ(dialog->page_index(), 0);
    // "hello" has two pages, with indices 0 and 1, so this step reaches the last one.
    custom("current_dialog_next_page");
    EXPECT_EQ(dialog->page_index(), 1);

    // An opponent's dialog waits behind it; deactivation drops both.
    custom("show_opponent_dialog", {{"name", "opponent/duel"}});
    EXPECT_EQ(scene->dialogs().current_dialog_control(), dialog);
    // A step past the last page ends "hello". The update that follows then takes the waiting
    // dialog from the queue.
    custom("current_dialog_next_page");
    scene->on_update(0.0f);
    ASSERT_TRUE(scene->dialogs().has_dialog());
    EXPECT_TRUE(scene->opponent_dialog_active());
    scene->deactivate();
    EXPECT_FALSE(scene->dialogs().has_dialog());
    EXPECT_EQ(scene->dialogs().queued_count(), 0u);
    scene->activate();

    // Without a current dialog an opponent's dialog is shown at once.
    custom("show_opponent_dialog", {{"name", "opponent/duel"}});
    EXPECT_TRUE(scene->opponent_dialog_active());
}

// Knows the sounds whose files exist.
class SceneActionsSound : public app_test::FakeSound
{
public:
    int LoadSound(const std::string& name) override
    {
        // Recorded before the file is looked for, so attempts that fail are listed too. Every
        // sound found gets the same id, so tests tell sounds apart by these names.
        loaded.push_back(name);
        return std::filesystem::exists(name + ".wav") ? 7 : -1;
    }
    std::vector<std::string> loaded;
};

TEST_F(SceneActionsTest, DialogSoundsLoadedAgainAreReleasedWhenNoDialogRuns)
{
    const std::string folder = sun_vale_test::LevelFolder::level("town") + "/sounds";
    std::filesystem::create_directories(folder);
    // The fake sound manager only asks whether the file exists, so these four letters are enough
    // content.
    test_files::write_file(folder + "/bell.wav", "RIFF");
    auto sounds = std::make_unique<SceneActionsSound>();
    // Ownership moves to the app on the next line. The reference stays valid until the manager is
    // reset at the end of the test.
    SceneActionsSound& recorded = *sounds;
    level.app.mSoundManager = std::move(sounds);
    // Registered before load_all, which now has a sound among the resources to load.
    level.app.mResourceManager->register_loader(
        orvel::kiln::sound_resource_kind(),
        boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceSoundLoader));
    // The resources walk the folder when the scene is made again.
    scene = boost::make_shared<ActionsScene>("town");
    resources = boost::make_shared<sun_vale::SceneResourcesObject>();
    scene->add_object(resources);
    sun_vale_test::load_all(*resources);
    ASSERT_TRUE(resources->loader());
    // The key is the path inside the level's folder without the extension: sounds/bell.wav becomes
    // "sounds/bell". The record is shared, so the test sees later changes to its `sound` and
    // `released` through it.
    const ResourcesLoader::Record bell = resources->loader()->find("sounds/bell");
    ASSERT_TRUE(bell);

    // Loaded: played from the resources, nothing to release later.
    scene->play_dialog_sound("bell");
    EXPECT_TRUE(scene->dialog_sounds().empty());
    // Released: loaded again for the dialog and released after it.
    resources->loader()->release("sounds/bell");
    recorded.loaded.clear();
    scene->play_dialog_sound("bell");
    EXPECT_EQ(scene->dialog_sounds(), (std::set<std::string>{"sounds/bell"}));
    EXPECT_TRUE(bell->sound);
    running.game->add_object(scene);
    // No dialog is queued or running, so this update releases the sounds loaded for dialogs and
    // empties the set.
    scene->on_update(0.0f);
    EXPECT_TRUE(scene->dialog_sounds().empty());
    EXPECT_TRUE(bell->released);
    EXPECT_FALSE(bell->sound);

    // Not among the resources: the level's sound file (silence when missing).
    recorded.loaded.clear();
    scene->play_dialog_sound("gong");
    ASSERT_FALSE(recorded.loaded.empty());
    std::string last = recorded.loaded.back();
    // Separators may be backslashes, so they are made alike before the comparison.
    std::replace(last.begin(), last.end(), '\\', '/');
    EXPECT_EQ(last, "data/game/levels/town/sounds/gong");
    // The scene and its resources, which hold sounds loaded through the manager, go before the
    // manager itself. `recorded` must not be used after the reset.
    running.game->remove_object(scene.get());
    scene.reset();
    resources.reset();
    level.app.mSoundManager.reset();
}

TEST_F(SceneActionsTest, MoneySpentFliesTheLostMoneyWhileActiveAndAlwaysSounds)
{
    auto sounds = std::make_unique<SceneActionsSound>();
    SceneActionsSound& recorded = *sounds;
    level.app.mSoundManager = std::move(sounds);
    // Gives the game area an offset that the flying picture's position must show below.
    level.app.GameAreaOffset().x = 64;
    // Not active: no flying picture, the sound all the same.
    scene->handle_action(logic::BaseAction(logic::ActionId("money_spent")));
    ASSERT_FALSE(recorded.loaded.empty());
    // Kept to show that the second "money_spent" loads the sound again and does not rely on the
    // first load.
    const std::size_t loads = recorded.loaded.size();
    std::string loaded = recorded.loaded.back();
    std::replace(loaded.begin(), loaded.end(), '\\', '/');
    EXPECT_EQ(loaded, "data/game/levels/town/sounds/money_spent");

    running.game->add_object(scene);
    std::vector<boost::shared_ptr<BaseRenderable>> flown;
    // The handler fills the local `flown`, so no picture may be dispatched after the test's body
    // has ended; the scene is removed from the game before that.
    running.session->dispatcher().register_handler(
        logic::ActionId("add_renderable"), [&](const logic::BaseAction& a) {
            // Flying pictures go to render-layer control 1, layer 0 (the map's
            // pictures to control 0).
            const auto& event = static_cast<const AddRenderableEvent&>(a);
            if (event.group == 1 && event.layer == 0)
                flown.push_back(event.renderable);
        });
    running.session->dispatcher().dispatch(logic::BaseAction(logic::ActionId("money_spent")));
    EXPECT_GT(recorded.loaded.size(), loads);
    ASSERT_EQ(flown.size(), 1u);
    ASSERT_TRUE(scene->flying_texts());
    EXPECT_EQ(scene->flying_texts()->renderables().size(), 1u);
    auto* lost = dynamic_cast<Animation3DRenderable*>(flown[0].get());
    ASSERT_TRUE(lost);
    // The picture starts at the game area's horizontal offset, the 64 set above.
    EXPECT_FLOAT_EQ(lost->render().position().first, 64.0f);
    // Without its animation it dies at its first update and is dropped.
    sun_vale_test::load_all(*resources);
    lost->update(0.1f);
    // Removal takes two steps: the picture's own update makes it dead, and the scene's next update
    // drops the dead ones from the holder.
    scene->on_update(0.0f);
    EXPECT_TRUE(scene->flying_texts()->renderables().empty());
    running.game->remove_object(scene.get());
    level.app.mSoundManager.reset();
}

TEST_F(SceneActionsTest, AStandingHeroTakesTheNearestPointOfTheOtherWays)
{
    sun_vale_test::load_all(*resources);
    running.game->add_object(scene);
    gui::WayWalkController walker(scene->normal_ways(), nullptr);
    // With true the walker stands on the point at once; with false, as used further down, it sets
    // out on a walk and is not stopped.
    walker.go_to_point("point_2", true);
    scene->walker = &walker;
    scene->set_dusk(true);
    // (30, 40): point_9 at (35, 35) is nearer than point_8.
    EXPECT_EQ(scene->current_ways(), scene->dusk_ways());
    EXPECT_EQ(walker.ways(), scene->dusk_ways());
    // The squared distance from (30, 40) is 25 + 25 = 50 to point_9 and 4900 + 3600 = 8500 to
    // point_8.
    EXPECT_EQ(walker.current_point(), "point_9");

    // A walking hero keeps its ways, and so does the scene.
    walker.go_to_point("point_8", false);
    ASSERT_FALSE(walker.is_stopped());
    scene->set_dusk(false);
    // The setting changes at once while the ways wait, so the two disagree until the scene is
    // activated again.
    EXPECT_FALSE(scene->dusk());
    EXPECT_EQ(scene->current_ways(), scene->dusk_ways());
    EXPECT_EQ(walker.ways(), scene->dusk_ways());
    // The next activation takes the ways of the dusk setting.
    scene->walker = nullptr;
    scene->deactivate();
    scene->activate();
    EXPECT_EQ(scene->current_ways(), scene->normal_ways());
}

TEST_F(SceneActionsTest, ABuildingIsFoundByItsScreenInNameOrder)
{
    auto first = boost::make_shared<sun_vale::BuildingSceneObject>();
    auto second = boost::make_shared<sun_vale::BuildingSceneObject>();
    auto gone = boost::make_shared<sun_vale::BuildingSceneObject>();
    // Put in as "b" and then "a", yet the search below finds "a": the order of names decides, not
    // that of insertion.
    scene->buildings["b"] = first;
    scene->buildings["a"] = second;
    scene->buildings["0"] = gone;
    scene->screens[first.get()] = "shop";
    scene->screens[second.get()] = "shop";
    scene->screens[gone.get()] = "bank";
    // Drops the last owner while the entries in `buildings` and `screens` stay. The search must
    // pass over the dead building, also for "shop", as "0" sorts before "a".
    gone.reset();
    EXPECT_EQ(scene->find_building_by_screen("shop").lock(), second);
    EXPECT_FALSE(scene->find_building_by_screen("bank").lock());
    EXPECT_FALSE(scene->find_building_by_screen("inn").lock());
}

TEST_F(SceneActionsTest, TheHungerAlarmFinishesOnceTheHerosTimeMoves)
{
    sun_vale_test::load_all(*resources);
    running.game->add_object(scene);
    auto alarm = boost::make_shared<sun_vale::NotEatAlarmRenderable>("root/scenes/main/not-eat-alarm", "main");
    scene->alarm_renderable = alarm;
    // The hero's time remembered for the alarm. It goes on while the hero's time is unknown or
    // still 5.
    scene->alarm_time_units = 5.0f;
    scene->on_update(0.1f); // no hero time known
    EXPECT_FALSE(alarm->finishing);
    scene->time_units = 5.0f;
    scene->on_update(0.1f);
    EXPECT_FALSE(alarm->finishing);
    // A value that differs from the remembered 5 starts the finish; here the units have gone down.
    scene->time_units = 4.0f;
    scene->on_update(0.1f);
    EXPECT_TRUE(alarm->finishing);
}

// Pixels of one colour.
boost::shared_ptr<Kiln::MemoryImage> scene_actions_image(int width, int height, std::uint32_t argb)
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    std::vector<std::uint32_t> bits(std::size_t(width) * std::size_t(height), argb);
    image->SetBits(bits.data(), width, height, true);
    return image;
}

TEST(SceneOpponentFrame, ThePortraitIsCutByTheMaskAndSetIntoTheWindow)
{
    // This test has no running game behind it, so the rasterizers are set up by hand before
    // anything is drawn.
    Kiln::InitTriangleRasterizers();
    auto character = scene_actions_image(4, 4, 0xffff0000u);
    // The mask is clear on its left half.
    auto mask = scene_actions_image(6, 6, 0xff000000u);
    // Rows follow one another, so pixel (x, y) is at y * 6 + x. Clearing x 0 to 2 leaves columns 3
    // to 5 opaque.
    std::vector<std::uint32_t> bits(36, 0xff000000u);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x)
            bits[std::size_t(y * 6 + x)] = 0;
    mask->SetBits(bits.data(), 6, 6, true);
    auto window = scene_actions_image(8, 8, 0xff0000ffu);

    // The frame takes the window's size. The 4 by 4 portrait put at (2, 1) covers x 2 to 5 and y 1
    // to 4.
    const auto frame = Scene::compose_opponent_frame(*character, {2, 1}, window.get(), mask.get());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetWidth(), 8);
    EXPECT_EQ(frame->GetHeight(), 8);
    // The portrait at (2, 1): its pixel x shows where mask x + 2 is opaque,
    // that is from portrait x 1 on.
    EXPECT_GE(frame->GetPixel(0, 0).mBlue, 250);
    EXPECT_LE(frame->GetPixel(2, 1).mRed, 5); // mask clear: the window
    EXPECT_GE(frame->GetPixel(2, 1).mBlue, 250);
    EXPECT_GE(frame->GetPixel(3, 1).mRed, 250); // mask opaque: the portrait
    // The portrait's last pixel, (3, 3) of its own, lands here; one column further the window
    // shows again.
    EXPECT_GE(frame->GetPixel(5, 4).mRed, 250);
    EXPECT_GE(frame->GetPixel(6, 4).mBlue, 250); // beyond the portrait

    // Without window and mask: the plain portrait.
    const auto plain = Scene::compose_opponent_frame(*character, {2, 1}, nullptr, nullptr);
    // Without a window there is nothing to be placed in: the size is the portrait's own and the
    // offset (2, 1) has no effect.
    EXPECT_EQ(plain->GetWidth(), 4);
    EXPECT_GE(plain->GetPixel(0, 0).mRed, 250);
    EXPECT_GE(plain->GetPixel(0, 0).mAlpha, 250);
}

TEST_F(SceneActionsTest, AnOpponentsFrameIsMadeOnceAndOnlyWithACharacter)
{
    scene->characters["ann"] = scene_actions_image(4, 4, 0xffff0000u);
    const auto frame = scene->opponent_frame("ann");
    ASSERT_TRUE(frame);
    // The same pointer comes back, so the frame was kept, and the character was asked for only
    // once.
    EXPECT_EQ(scene->opponent_frame("ann"), frame);
    EXPECT_EQ(scene->character_asks, 1);
    EXPECT_FALSE(scene->opponent_frame("bob"));
    EXPECT_FALSE(scene->opponent_frame("bob"));
    EXPECT_EQ(scene->character_asks, 3); // not cached: asked again
    // Only "ann" is stored; a failed request leaves no empty entry behind.
    EXPECT_EQ(scene->opponent_frames().size(), 1u);
}

} // namespace
