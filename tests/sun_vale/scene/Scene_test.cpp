// The town scene: waiting for its resources, readiness of its objects,
// delayed actions, ways, map input and its stored block with the table.

#include "sun_vale/SunValeTestSupport.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseInputHandler.h"
#include "game/core/LogicActions.h"
#include "game/logic/InputHandler.h"
#include "game/logic/CustomAction.h"
#include "game/logic/Game.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/SharedPtrIo.h"
#include "orvel/StreamContainers.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/InventorySceneObject.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TutorialSceneObject.h"
#include "sun_vale/scene/MaterialSceneObject.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"
#include "sun_vale/scene/PacketRenderables.h"
#include "sun_vale/scene/Scene.h"

#include "game/gui/ways/SubjectPointsHolder.h"

#include <gtest/gtest.h>

namespace scene_test {

// A scene that writes its block as a given older version did.
class OldScene : public orvel::kiln_game::sun_vale::Scene
{
public:
    using Scene::Scene;
    void write(orvel::io::OStream& stream) const override;
    // Chooses how many of the versioned field groups write() puts out. The test of older blocks
    // sets it from 0 to 10.
    int old_version = 11;
};

} // namespace scene_test

namespace {

using namespace orvel::kiln_game;
using sun_vale::MaterialSceneObject;
using sun_vale::Scene;
using sun_vale::SceneObject;
using sun_vale::SceneResourcesObject;

// Keeps starts and readiness apart, because the scene handles them differently: an object added
// late becomes ready but is not started.
class Counting : public SceneObject
{
public:
    void on_start() override { ++started; }
    void on_ready() override { ++ready; }
    int started = 0;
    int ready = 0;
};

// The well and the tower share a position, so only deep_level can order them, and the well, which
// is added first, has the higher one. The day points form a triangle with sides 50, 50 and 60. The
// dusk set has one point whose name is not in the day set, so a result shows which set was used.
const char* const town_xml = R"(<root><scenes><town>
    <objects>
        <well position="10; 20" deep_level="2"><on_click_actions actions="set_mark"><set_mark name="door"/></on_click_actions></well>
        <tower position="10; 20" deep_level="1"/>
    </objects>
    <subject_points names="point_1; point_2; point_3">
        <point_1 position="0; 0" dimensions="0; 0"/><point_2 position="30; 40" dimensions="0; 0"/>
        <point_3 position="-30; 40" dimensions="0; 0"/>
    </subject_points>
    <subject_dusk_points names="point_9"><point_9 position="5; 5" dimensions="0; 0"/></subject_dusk_points>
</town></scenes></root>)";

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sun_vale_test::LevelFolder::picture("town", "well", sun_vale_test::solid(4, 4));
        sun_vale_test::LevelFolder::picture("town", "tower", sun_vale_test::solid(4, 4));
        // The scene is made but not put into the game here; tests do that themselves, because some
        // of them need to choose what is loaded or added before activation.
        scene = boost::make_shared<Scene>("town");
        resources = boost::make_shared<SceneResourcesObject>();
        scene->add_object(resources);
        // Records the name of each custom action that is sent, so tests can check both which
        // actions went out and in what order.
        running.session->dispatcher().register_handler(
            logic::custom_action_action, [this](const logic::BaseAction& a) {
                // The static cast relies on this handler being registered for the custom action's
                // id only.
                const auto& record = static_cast<const sun_vale::CustomAction&>(a).properties;
                sent.push_back(record.name);
                // Adds a new delayed entry while the scene is still sending this one, so the
                // scene's list grows during its own pass over it.
                if (record.name == "chain")
                    scene->add_delayed_entry(0.05f, NamedProperties("chained"));
            });
    }

    // The well and the tower of the description, both at (10, 20), added
    // in that order; their pictures loaded.
    void add_well_and_tower()
    {
        sun_vale_test::load_all(*resources);
        well = boost::make_shared<MaterialSceneObject>("well");
        tower = boost::make_shared<MaterialSceneObject>("tower");
        scene->add_object(well);
        scene->add_object(tower);
    }

    // The order of these members matters: the level folder and the description exist before the
    // game and the scene, and are destroyed after them.
    sun_vale_test::LevelFolder level{"sun_vale_scene"};
    sun_vale_test::SceneProperties properties{"town", town_xml};
    sun_vale_test::RunningGame running;
    boost::shared_ptr<Scene> scene;
    boost::shared_ptr<SceneResourcesObject> resources;
    boost::shared_ptr<MaterialSceneObject> well;
    boost::shared_ptr<MaterialSceneObject> tower;
    std::vector<std::string> sent;
};

TEST_F(SceneTest, NothingRunsWhileTheResourcesLoad)
{
    auto counting = boost::make_shared<Counting>();
    scene->add_object(counting);
    running.game->add_object(scene);
    // A delay of zero is due at once, so loading is the only thing that can hold this entry back.
    scene->add_delayed_entry(0.0f, NamedProperties("now"));
    EXPECT_FALSE(scene->resources_loaded());
    // A full second passes with the pictures still missing: no action is sent, and the object is
    // neither started nor ready.
    scene->on_update(1.0f);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(counting->started, 0);
    EXPECT_EQ(counting->ready, 0);

    sun_vale_test::load_all(*resources);
    // A frame of zero length is enough once loading is complete. The entry with no time left is
    // sent, and the waiting object is started and becomes ready in the same frame.
    scene->on_update(0.0f);
    EXPECT_EQ(sent, (std::vector<std::string>{"now"}));
    // Started, then ready through its own update.
    EXPECT_EQ(counting->started, 1);
    EXPECT_EQ(counting->ready, 1);
}

TEST_F(SceneTest, ObjectsBecomeReadyOnActivationAndLateOnesAreNotStarted)
{
    sun_vale_test::load_all(*resources);
    auto early = boost::make_shared<Counting>();
    scene->add_object(early);
    running.game->add_object(scene);
    // Readiness comes with activation because the resources were already complete, while the start
    // waits for the scene's first update. An object can therefore be ready before it is started.
    EXPECT_EQ(early->ready, 1);
    EXPECT_EQ(early->started, 0);
    scene->on_update(0.1f);
    EXPECT_EQ(early->started, 1);

    auto late = boost::make_shared<Counting>();
    scene->add_object(late);
    // Adding to an active scene activates the object at once, and with complete resources that
    // makes it ready without an update.
    EXPECT_EQ(late->ready, 1);
    scene->on_update(0.1f);
    // The scene's start has already happened, so on_start does not reach this object. Set-up that
    // late objects need too belongs in on_ready.
    EXPECT_EQ(late->started, 0);
    EXPECT_EQ(early->ready, 1);
}

TEST_F(SceneTest, DelayedActionsCountDownAndChainInOneFrame)
{
    sun_vale_test::load_all(*resources);
    running.game->add_object(scene);
    scene->add_delayed_entry(0.1f, NamedProperties("chain"));
    scene->add_delayed_entry(0.3f, NamedProperties("later"));
    // After this step "chain" has 0.1 - 0.06 = 0.04 left and "later" has 0.24, so nothing is due
    // yet.
    scene->on_update(0.06f);
    EXPECT_TRUE(sent.empty());
    // "chain" goes; "chained", added while it is sent, is counted down by
    // the same frame (0.05 - 0.06) and goes as well.
    scene->on_update(0.06f);
    EXPECT_EQ(sent, (std::vector<std::string>{"chain", "chained"}));
    // "later" had 0.3 - 0.12 = 0.18 left, so this step takes it to -0.02 and it is sent. The two
    // entries already sent must not appear again.
    scene->on_update(0.2f);
    EXPECT_EQ(sent, (std::vector<std::string>{"chain", "chained", "later"}));
}

TEST_F(SceneTest, TheInputHandlerLivesWhileTheSceneIsInAGame)
{
    EXPECT_FALSE(scene->input_handler);
    running.game->add_object(scene);
    ASSERT_TRUE(scene->input_handler);
    // The handler is also an entry of the scene's own object list, and the lookup by raw pointer
    // gives back the same shared object.
    EXPECT_EQ(scene->find_object(scene->input_handler.get()), scene->input_handler);
    running.game->remove_object(scene.get());
    EXPECT_FALSE(scene->input_handler);
    // Only the resources object is left, so removing the scene from the game also took the handler
    // out of the list, not just out of the member.
    EXPECT_EQ(scene->objects().size(), 1u);
}

TEST_F(SceneTest, WaysFollowDuskAndTheNearestPointIsFound)
{
    sun_vale_test::load_all(*resources);
    running.game->add_object(scene);
    ASSERT_TRUE(scene->current_ways());
    EXPECT_EQ(scene->current_ways(), scene->normal_ways());
    // (0,0) is 50 from both others; from (0, 40) point_2 and point_3 are
    // equally near (30), and the smaller name wins.
    EXPECT_EQ(Scene::nearest_point(*scene->normal_ways(), {1, 1}), "point_1");
    EXPECT_EQ(Scene::nearest_point(*scene->normal_ways(), {0, 40}), "point_2");
    // (-29, 41) is one unit from point_3 on each axis, so the distance decides here and the name
    // order plays no part.
    EXPECT_EQ(Scene::nearest_point(*scene->normal_ways(), {-29, 41}), "point_3");
    scene->set_dusk(true);
    EXPECT_EQ(scene->current_ways(), scene->dusk_ways());
    // The only dusk point is 95 away on each axis and is still chosen: the search has no distance
    // limit.
    EXPECT_EQ(Scene::nearest_point(*scene->dusk_ways(), {100, 100}), "point_9");
    // Dusk is a state of the scene, not of one activation, so after this pair of calls the dusk
    // ways must be current again.
    scene->deactivate();
    scene->activate();
    EXPECT_EQ(scene->current_ways(), scene->dusk_ways());
}

TEST_F(SceneTest, MapInputSeesMaterialsByDeepLevelAndClicksRunTheirLists)
{
    add_well_and_tower();
    EXPECT_FALSE(scene->map_input_enabled()); // no first-layer game
    running.game->add_object(scene);
    // Deep levels came from the description at activation.
    ASSERT_EQ(scene->clickable_count(), 2u);
    // Clickables are numbered by rising deep level: the tower (1) comes before the well (2),
    // although the well was added first.
    EXPECT_EQ(scene->clickable(0), boost::shared_ptr<sun_vale::ClickableMapObject>(tower));
    EXPECT_EQ(scene->clickable(1), boost::shared_ptr<sun_vale::ClickableMapObject>(well));
    // An index one past the end gives an empty pointer, so callers can probe it.
    EXPECT_FALSE(scene->clickable(2));
    // The well's on_click_actions list is sent through the session's dispatcher as custom actions,
    // which is how "set_mark" gets into the record.
    well->on_click({10, 20});
    EXPECT_EQ(sent, (std::vector<std::string>{"set_mark"}));
}

TEST_F(SceneTest, ThePointerReachesTheTopmostEnabledMaterialByDepthNotByAddition)
{
    // Both pictures cover (10..13, 20..23); the well is drawn above the
    // tower though it was added first.
    add_well_and_tower();
    // This test needs a game of the first layer, so it starts one in its own session and leaves
    // the fixture's running game unused.
    logic::BaseGameSession session;
    auto game = boost::make_shared<sun_vale::Game>();
    session.start_game(game, false);
    game->set_input_enabled(true);
    std::vector<std::string> clicked;
    session.dispatcher().register_handler(logic::ActionId("click_material_object"),
                                          [&](const logic::BaseAction& a) {
                                              // The action carries a general object pointer.
                                              // Anything other than a material would be recorded
                                              // as "?", so a wrong target makes the final
                                              // comparison fail instead of crashing.
                                              auto object = boost::dynamic_pointer_cast<MaterialSceneObject>(
                                                  static_cast<const logic::ObjectAction&>(a).object);
                                              clicked.push_back(object ? object->name() : "?");
                                          });
    game->add_object(scene);
    ASSERT_TRUE(scene->map_input_enabled());
    auto handler = boost::dynamic_pointer_cast<sun_vale::InputHandler>(scene->input_handler);
    ASSERT_TRUE(handler);
    // A click is made as the handler gets it from the platform: the move comes first so that the
    // object under the pointer is known, then the press and the release.
    auto click = [&handler](orvel::math::Point2<int> at) {
        handler->move_to(at, false);
        handler->mouse_down(false);
        handler->mouse_up(false);
    };
    // All three clicked points lie inside both pictures, so the position never decides the target.
    // The well takes the first click by depth, the tower the second once the well is disabled, and
    // the third reaches nobody.
    click({11, 21});
    well->set_input_enabled(false);
    click({12, 22});
    tower->set_input_enabled(false);
    click({13, 23});
    EXPECT_EQ(clicked, (std::vector<std::string>{"well", "tower"}));
    EXPECT_FALSE(handler->hovered()) << "nothing enabled under the pointer";
    // Each removal shortens the list, so the front is read again each time until the game has no
    // scenes, before the session stops.
    while (!game->scenes().empty())
        game->remove_object(game->scenes().front().get());
    session.stop_game();
}

TEST_F(SceneTest, FlyingTextsGoWhenTheyDie)
{
    running.game->add_object(scene);
    ASSERT_TRUE(scene->flying_texts());
    sun_vale_test::load_all(*resources);
    // An empty image is enough, since the test follows only the text's life and draws nothing.
    auto text = boost::make_shared<sun_vale::ImageSceneObjectRenderable>(boost::shared_ptr<Kiln::Image>());
    scene->flying_texts()->add(text, 1, 0);
    scene->on_update(0.1f);
    EXPECT_EQ(scene->flying_texts()->renderables().size(), 1u);
    // The text is marked dead here, but the list is checked only after the scene's next update,
    // the step that has to leave it empty.
    text->die();
    scene->on_update(0.1f);
    EXPECT_TRUE(scene->flying_texts()->renderables().empty());
    // The holder belongs to one activation, so code that adds texts must expect an empty pointer
    // while the scene is inactive.
    scene->deactivate();
    EXPECT_FALSE(scene->flying_texts());
}

// A saved graph holding one scene.
boost::shared_ptr<Scene> round_trip(const boost::shared_ptr<Scene>& scene)
{
    // Saving through a shared pointer exercises the sharing of objects inside the graph. The scene
    // is read as its base type and cast down, so a wrong type comes back as an empty pointer,
    // which the caller checks.
    const std::string bytes = logic_test::saved_shared(scene);
    logic_test::LoadStream load(bytes);
    auto read = load.read_shared<logic::BaseScene>();
    EXPECT_TRUE(load.in.good());
    return boost::dynamic_pointer_cast<Scene>(read);
}

TEST_F(SceneTest, TheBlockRoundTripsWithTheTableSharingTheListsObjects)
{
    auto well = boost::make_shared<MaterialSceneObject>("well");
    auto plain = boost::make_shared<SceneObject>();
    scene->add_object(well);
    scene->add_object(plain);
    scene->days = 4;
    scene->marks = {"door", "gate"};
    scene->task_characters = {"ann"};
    scene->not_eat_alarm_day = 3;
    scene->scroll_items = {{"food", {"bread", "milk"}}, {"pets", {}}};
    scene->teleport_shown = true;
    scene->set_dusk(true);
    scene->add_delayed_entry(2.5f, NamedProperties("later"));
    // Set so that the test can show this field is not part of the block: the scene read back has
    // it empty.
    scene->current_building = "mill";

    const boost::shared_ptr<Scene> back = round_trip(scene);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), "town");
    EXPECT_EQ(back->days, 4);
    EXPECT_EQ(back->marks, scene->marks);
    EXPECT_EQ(back->task_characters, scene->task_characters);
    EXPECT_EQ(back->not_eat_alarm_day, 3);
    EXPECT_EQ(back->scroll_items, scene->scroll_items);
    EXPECT_TRUE(back->teleport_shown);
    EXPECT_TRUE(back->dusk());
    EXPECT_TRUE(back->current_building.empty());
    ASSERT_EQ(back->delayed_actions().entries().size(), 1u);
    // No update ran before saving, so the remaining time is the full 2.5.
    EXPECT_FLOAT_EQ(back->delayed_actions().entries().front().first, 2.5f);
    ASSERT_EQ(back->objects().size(), 3u);
    // The same object is expected, not an equal one. A second copy would leave the scene waiting
    // on resources that are not the ones in its list.
    EXPECT_EQ(back->scene_resources, back->objects()[0]);
    ASSERT_EQ(back->materials.size(), 1u);
    // The table holds weak pointers, so they must lead to the object owned by the list. The plain
    // object is not a material and gets no entry.
    EXPECT_EQ(back->materials[0].lock(), back->objects()[1]);
    EXPECT_EQ(back->materials[0].lock()->name(), "well");
    EXPECT_FALSE(back->hero);
    // This scene was never put into a game, so there was no handler to save.
    EXPECT_FALSE(back->input_handler);
}


TEST_F(SceneTest, OlderBlocksLeaveTheLaterFieldsAsTheyWere)
{
    // Each older version is written and read in turn. Version 4, for example, must bring back the
    // task characters and the alarm day 9, while marks, scroll items and the teleport flag stay as
    // the target had them.
    for (int version = 0; version <= 10; ++version) {
        scene_test::OldScene old("town");
        old.old_version = version;
        old.days = 7;
        old.marks = {"saved"};
        old.task_characters = {"saved"};
        old.not_eat_alarm_day = 9;
        old.scroll_items = {{"saved", {"x"}}};
        old.teleport_shown = true;
        old.set_dusk(true);
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { old.write(out); });

        Scene target("town");
        // The target starts with recognisable values, so a field that was skipped differs from one
        // that was read as empty.
        target.marks = {"before"};
        target.task_characters = {"before"};
        target.scroll_items = {{"before", {}}};
        logic_test::LoadStream load(bytes);
        target.read(load.in);
        EXPECT_TRUE(load.in.good()) << version;
        EXPECT_EQ(target.days, 7) << version;
        EXPECT_EQ(target.task_characters, (std::set<std::string>{version >= 2 ? "saved" : "before"})) << version;
        // -1 is the value of a scene that has never had an alarm day, and it must survive when the
        // block has no such field.
        EXPECT_EQ(target.not_eat_alarm_day, version >= 4 ? 9 : -1) << version;
        EXPECT_EQ(target.marks, (std::set<std::string>{version >= 5 ? "saved" : "before"})) << version;
        EXPECT_EQ(target.scroll_items.count("saved"), version >= 9 ? 1u : 0u) << version;
        EXPECT_EQ(target.teleport_shown, version >= 10) << version;
        // The old scene had dusk set, but none of these versions stores it, so the target keeps
        // its own false.
        EXPECT_FALSE(target.dusk()) << version;
    }
}

TEST(SceneBlock, ANewerVersionIsRefusedBeforeAnythingIsRead)
{
    // The block is nothing but the version number 12, one above the supported 11. Reading past the
    // version would meet the end of the data instead of the expected exception.
    const std::string bytes = logic_test::saved([](orvel::io::OStream& out) { out.write_raw32(std::int32_t{12}); });
    Scene scene("town");
    logic_test::LoadStream load(bytes);
    try {
        scene.read(load.in);
        FAIL() << "no exception";
    } catch (const orvel::io::IOVersionException& e) {
        EXPECT_STREQ(e.what(), "Attempt to load a newer version (12) of io-block IO. "
                               "The maximum supported loadable version: 11");
    }
    EXPECT_EQ(scene.name(), "town");
}

TEST(SceneBlock, AHugeCountFailsTheStreamWithoutTakingMemory)
{
    Scene scene("town");
    std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { scene.write(out); });
    // The marks' count sits right after the hunger alarm's day (-1).
    const std::string day("\xff\xff\xff\xff", 4);
    // This takes the first run of four 0xff bytes, so no field written earlier may contain one.
    // Adding 4 steps over the day to the count.
    const std::size_t at = bytes.find(day) + 4;
    // The 4 was added before the check, so the "not found" value is shifted by the same amount;
    // unsigned arithmetic wraps, which keeps the comparison valid.
    ASSERT_NE(at, std::string::npos + 4);
    // Four bytes replace four, so the rest of the block stays in place. The new count is
    // 0x7fffffff, or 2147483647, far more entries than the data holds.
    bytes.replace(at, 4, std::string("\xff\xff\xff\x7f", 4));
    Scene target("town");
    logic_test::LoadStream load(bytes);
    // With exceptions off the failure stays in the stream's state, where good() can report it
    // after read() returns.
    load.in.set_exceptions(0);
    target.read(load.in);
    EXPECT_FALSE(load.in.good());
}

} // namespace

// Each condition adds the fields that came with that version, so the groups pile up: version 4
// writes groups 1 to 4 and stops before the marks. The order must match the one Scene::read
// expects, because the block has no field names.
void scene_test::OldScene::write(orvel::io::OStream& stream) const
{
    // The fields of the block in their order, up to the old version.
    stream.write_raw32(std::int32_t{old_version});
    BaseScene::write(stream);
    stream.write_raw32(days);
    write_kinds(stream);
    write_lists(stream);
    orvel::io::write_shared_ptr(stream, input_handler);
    stream.write_raw32(std::int32_t{0}); // no delayed actions
    if (old_version >= 1) {
        stream.write_raw32(std::int32_t{0}); // a version-0 generator: no sets, no characters
        stream.write_raw32(std::int32_t{0});
        stream.write_raw32(std::int32_t{0});
    }
    if (old_version >= 2) {
        stream.write_raw32(std::int32_t{0});
        orvel::io::write_string_set(stream, task_characters);
    }
    if (old_version >= 3)
        orvel::io::write_shared_ptr(stream, tutorial);
    if (old_version >= 4) {
        stream.write_raw32(std::int32_t{0});
        stream.write_raw32(not_eat_alarm_day);
    }
    if (old_version >= 5)
        orvel::io::write_string_set(stream, marks);
    if (old_version >= 6)
        orvel::io::write_shared_ptr(stream, quests);
    if (old_version >= 7)
        orvel::io::write_shared_ptr(stream, inventory);
    if (old_version >= 8)
        orvel::io::write_shared_ptr(stream, requirements_helper);
    if (old_version >= 9) {
        stream.write_raw32(std::int32_t{0});
        // The count comes first, then each group's name followed by its set of names. {{"saved",
        // {"x"}}} gives 1, "saved" and a set holding "x".
        stream.write_raw32(static_cast<std::int32_t>(scroll_items.size()));
        for (const auto& [group, names] : scroll_items) {
            stream.write_string(group);
            orvel::io::write_string_set(stream, names);
        }
    }
    if (old_version >= 10)
        stream.write_bool(teleport_shown);
}
