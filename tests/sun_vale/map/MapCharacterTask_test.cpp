// The map-character task: the one request it gives, the shown character and
// its closed way point, the hero rescued from a point that cuts him off from
// home, completion by the character, the pre-term and cheat actions, the
// quiet settling and its saved block.

#include "sun_vale/map/MapTown.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/map/MapCharacterSceneObject.h"
#include "sun_vale/map/MapCharacterTaskSceneObject.h"
#include "sun_vale/tasks/TaskFactory.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::MapTown;

// The parameters are pasted in as raw XML attributes, so they must be well formed. The set name
// "set1" has to match the one given to create_task().
std::string map_character_task_xml(const std::string& parameters)
{
    return "<tasks><set1><tasks><map_character " + parameters + "/></tasks></set1></tasks>";
}

// Anna starts hidden at point_2, so her being visible later proves that the task showed her. The
// building dom stands at point_1, on the home side of her.
struct MapCharacterTaskTown
{
    explicit MapCharacterTaskTown(const std::string& parameters)
        : map(R"(<dom subject_point="point_1"/><anna subject_point="point_2" visible="false"/>)",
              map_character_task_xml(parameters))
    {
        map.town.scene->add_object(dom);
        map.town.scene->add_object(anna);
        map.update();
    }
    // Kept apart from the constructor so that a test can first place the hero or add a busy task
    // list, because the task sets itself up in the update made here.
    void start()
    {
        task = boost::dynamic_pointer_cast<sv::MapCharacterTaskSceneObject>(sv::create_task("map_character", "set1"));
        ASSERT_TRUE(task);
        map.town.scene->add_object(task);
        map.update();
    }
    // Returns the scene's own set by reference, so every call shows the points closed at that
    // moment.
    const std::set<std::string>& blocked() const { return map.town.scene->task_characters; }

    MapTown map;
    boost::shared_ptr<sv::BuildingSceneObject> dom = boost::make_shared<sv::BuildingSceneObject>("dom");
    boost::shared_ptr<sv::MapCharacterSceneObject> anna = boost::make_shared<sv::MapCharacterSceneObject>("anna");
    boost::shared_ptr<sv::MapCharacterTaskSceneObject> task;
};

TEST(MapCharacterTask, GivesOneRequestInTheOrderMoneyGoodsCourse)
{
    struct Case
    {
        const char* parameters;
        float money;
        const char* goods;
        const char* course;
    };
    // Money wins over a complete goods request. An item without its group does not count, so the
    // second case falls through to the course. In the third the goods are complete and win. With
    // no parameters nothing is asked, yet Anna is shown and the task stays open.
    for (const Case& c :
         {Case{R"(need_money="50" item_group_name="shop" item_name="lamp")", 50, "", ""},
          Case{R"(item_name="lamp" skill_course_group_name="academy" skill_course_name="art")", 0, "", "art"},
          Case{R"(item_group_name="shop" item_name="lamp" skill_course_name="art")", 0, "lamp", ""},
          Case{R"()", 0, "", ""}}) {
        // The space after the name separates it from the attributes that follow.
        MapCharacterTaskTown test(std::string(R"(character_name="anna" )") + c.parameters);
        test.start();
        EXPECT_FLOAT_EQ(test.anna->money, c.money) << c.parameters;
        EXPECT_EQ(test.anna->goods_name(), c.goods) << c.parameters;
        EXPECT_EQ(test.anna->skill_course_name(), c.course) << c.parameters;
        EXPECT_TRUE(test.anna->visible()) << c.parameters;
        EXPECT_FALSE(test.task->is_complete()) << c.parameters;
        EXPECT_EQ(test.task->text(), L"Help Anna");
        EXPECT_EQ(test.task->target_building(), "anna");
    }
}

TEST(MapCharacterTask, AnUnknownOrEmptyCharacterCompletesAtOnce)
{
    // "bob" is not in the scene, and the second case names nobody. Either way no one could ever
    // satisfy the task, so it completes instead of blocking progress.
    for (const char* parameters : {R"(character_name="bob")", ""}) {
        MapCharacterTaskTown test(parameters);
        test.start();
        EXPECT_TRUE(test.task->is_complete()) << parameters;
        EXPECT_TRUE(test.task->settled()) << parameters;
        // Without a character there is no way point to close.
        EXPECT_TRUE(test.blocked().empty());
    }
}

TEST(MapCharacterTask, BlocksTheWayPointAndRescuesAHeroCutOffFromHome)
{
    struct Case
    {
        const char* standing;
        const char* after;
    };
    // Beyond the character or on its point: put beside it, nearest home; on
    // the home side: left where he stands.
    for (const Case& c : {Case{"point_3", "point_1"}, Case{"point_2", "point_1"}, Case{"point_1", "point_1"}}) {
        MapCharacterTaskTown test(R"(character_name="anna" need_money="5")");
        auto& walker = test.map.town.hero->subject_walker();
        // The hero has to be placed before start(), since the rescue happens while the task is
        // being set up.
        walker.go_to_point(c.standing, true);
        test.start();
        // The point is closed in all three cases, whether or not the hero had to be moved.
        EXPECT_EQ(test.blocked(), std::set<std::string>{"point_2"}) << c.standing;
        // From point_3 the way home leads through the closed point_2, so he is put on point_1.
        // Standing on point_2 gives the same result, and at point_1 he is left alone.
        EXPECT_EQ(walker.current_point(), c.after) << c.standing;
    }
}

TEST(MapCharacterTask, CompletesWhenTheCharacterIsSatisfiedAndHidesIt)
{
    MapCharacterTaskTown test(R"(character_name="anna" need_money="5")");
    test.start();
    // The hero needs at least 5 for the second box to offer "yes"; 30 leaves a remainder that can
    // be checked.
    sv::accumulate_increase(test.map.town.hero->params, 30);
    test.map.town.custom("move_hero_to_building",
                         {{"building_name", "anna"}, {"instantly", "true"}, {"call_on_arrive", "true"}});
    test.map.update();
    ASSERT_TRUE(test.anna->message_box());
    // The first meeting only introduces Anna, so it has to be answered before a second one can
    // make the offer.
    test.anna->message_box()->button("ok")->callback()();
    test.map.update();
    test.map.town.custom("move_hero_to_building",
                         {{"building_name", "anna"}, {"instantly", "true"}, {"call_on_arrive", "true"}});
    test.map.update();
    ASSERT_TRUE(test.anna->message_box());
    ASSERT_TRUE(test.anna->message_box()->button("yes"));
    // Another character's satisfaction changes nothing.
    test.map.town.running.session->dispatcher().dispatch(
        sv::NameAction(orvel::kiln_game::logic::ActionId("map_character_complete"), "bob"));
    // The completion message carries a name, and the task reacts only to its own character's.
    EXPECT_FALSE(test.task->is_complete());
    test.anna->message_box()->button("yes")->callback()();
    test.map.update();
    EXPECT_TRUE(test.task->is_complete());
    EXPECT_FALSE(test.anna->visible());
    // Completion opens the way point again; otherwise the route through point_2 would stay closed
    // after Anna is gone.
    EXPECT_TRUE(test.blocked().empty());
    // The price is taken once: 30 - 5 = 25.
    EXPECT_FLOAT_EQ(test.map.town.hero->params.money, 25);
}

TEST(MapCharacterTask, PreTermHidesAndCheatAlsoCompletes)
{
    MapCharacterTaskTown test(R"(character_name="anna" need_money="5")");
    test.start();
    // The early end of the term clears the map, hiding Anna and opening her point, but does not
    // count the task as done.
    test.map.town.send("opponents_pre_term_complete");
    EXPECT_FALSE(test.anna->visible());
    EXPECT_TRUE(test.blocked().empty());
    EXPECT_FALSE(test.task->is_complete());
    // Shown again by hand, because otherwise the cheat's own hiding could not be told from the
    // earlier one.
    test.anna->set_visible(true);
    test.map.cheat();
    EXPECT_FALSE(test.anna->visible());
    EXPECT_TRUE(test.task->is_complete());
}

TEST(MapCharacterTask, SetsUpWhileBusyAndSettlesInTheFirstQuietFrame)
{
    MapCharacterTaskTown test(R"(character_name="anna" need_money="5")");
    auto tasks = boost::make_shared<sun_vale_test::MapTownTasks>();
    // Set before the task starts, so that its very first update already meets a busy list.
    tasks->busy = true;
    test.map.town.scene->add_object(tasks);
    test.start();
    // Setting up does not wait for quiet: Anna is shown while the list is busy, and only settling
    // is put off.
    EXPECT_TRUE(test.task->initialised());
    EXPECT_TRUE(test.anna->visible());
    EXPECT_FALSE(test.task->settled());
    tasks->busy = false;
    test.map.update();
    EXPECT_TRUE(test.task->settled());
}

TEST(MapCharacterTask, TheSavedTaskDoesNotSetUpAgainAndTheTownKeepsThePointClosed)
{
    MapCharacterTaskTown test(R"(character_name="anna" need_money="5")");
    test.start();
    // The whole scene is saved rather than the task alone, because the closed points belong to the
    // scene and the request to the character.
    const std::string bytes = logic_test::saved_shared(test.map.town.scene);
    logic_test::LoadStream load(bytes);
    auto read = load.read_shared<orvel::kiln_game::logic::BaseScene>();
    ASSERT_TRUE(load.in.good());
    auto town = boost::dynamic_pointer_cast<sv::Scene>(read);
    ASSERT_TRUE(town);
    // Checked before any update of the loaded scene, so the closed point comes from the save and
    // not from the task setting up again.
    EXPECT_EQ(town->task_characters, std::set<std::string>{"point_2"});
    boost::shared_ptr<sv::MapCharacterTaskSceneObject> back;
    boost::shared_ptr<sv::MapCharacterSceneObject> character;
    // The objects are looked up by type, which is enough because this scene holds one task and one
    // character of these types.
    for (const auto& entry : town->objects()) {
        if (auto found = boost::dynamic_pointer_cast<sv::MapCharacterTaskSceneObject>(entry))
            back = found;
        if (auto found = boost::dynamic_pointer_cast<sv::MapCharacterSceneObject>(entry))
            character = found;
    }
    ASSERT_TRUE(back && character);
    // This saved flag keeps the task from setting up a second time after loading.
    EXPECT_TRUE(back->initialised());
    EXPECT_FALSE(back->is_complete());
    // The request comes back from the character's own block, without the task giving it again.
    EXPECT_FLOAT_EQ(character->money, 5);
    EXPECT_TRUE(character->visible());
}

} // namespace
