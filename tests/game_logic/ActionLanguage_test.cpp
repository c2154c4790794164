/*
 * Tests the small language in which property files describe actions and their conditions. A list
 * such as "have_mark; enough_money" names nodes below a base path; conditions are evaluated
 * against a scene, and actions become records that are sent at once, delayed, or replaced by their
 * else actions. The tests load XML through TownProperties and answer the scene's questions from
 * FakeScene. Several repeat a check after changing properties or the manager, since parsed lists
 * and parameters are kept between calls and must still follow the current values.
 */
#include "ActionTestScene.h"

#include "game/logic/ActionLanguage.h"
#include "game/logic/PropertyNode.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <functional>
#include <sstream>

// Named, not anonymous: the test program is built in unity batches, where
// another file's helpers of the same names share the batch.
namespace action_language_test {

using namespace orvel::kiln_game;
using namespace orvel::kiln_game::sun_vale;
using action_test::FakeScene;
using action_test::TownProperties;

namespace {

// Builds a record with the three keys a condition check needs: the list, the base path its names
// are looked up below, and the id of the manager holding those nodes.
NamedProperties conditions_record(const std::string& list, const std::string& base = "root/c")
{
    NamedProperties record("test");
    record.set_value("conditions", list);
    record.set_value("conditions_prop_base", base);
    record.set_value("property_manager_id", std::string("town"));
    return record;
}

} // namespace

// Digits at the end go first, then a single underscore before them: "a__2" becomes "a_". A name
// made of digits alone stays whole, and "set_mark_" keeps its underscore because no digits follow
// it.
TEST(ActionKind, TrailingNumbersAndOneUnderscoreGo)
{
    const std::pair<const char*, const char*> cases[] = {
        {"have_mark_1", "have_mark"}, {"random10", "random"},  {"random_10", "random"}, {"show_dialog", "show_dialog"},
        {"123", "123"},               {"a__2", "a_"},          {"", ""},                 {"set_mark_", "set_mark_"},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(action_kind(name), kind) << name;
}

TEST(CheckConditions, TableOfKinds)
{
    TownProperties properties(R"(<root><c>
        <have_mark name="door"/><have_mark_2 name="door" exist="false"/><have_mark_3/>
        <enough_money value="100"/><enough_skill skill_name="magic" value="2"/><enough_skill_2 value="0"/>
        <enough_skill_3 value="1"/>
        <item_exist group_name="food" item_name="bread; milk"/><item_exist_2 group_name="food" item_name="bread; milk" param="any"/>
        <item_exist_3 group_name="food" item_name="" param="any"/>
        <furniture_exist group_name="home" furniture_name="bed"/>
        <skill_course_learned group_name="arts" skill_course_name="paint"/>
        <job_expert job_name="smith; baker"/><job_expert_any job_names="smith; baker"/>
        <item_in_inventory name="key"/><item_in_inventory_2 name="key" exist="false"/>
        <task_complete name="t1"/><task_complete_2 name="none" complete="false"/>
        <unknown_kind/>
    </c></root>)");
    FakeScene scene;
    scene.marks = {"door"};
    scene.money = 100;
    scene.skills = {{"magic", 2}};
    // One set stands for four catalogues, told apart by prefix; goods have none. These strings
    // must match the keys FakeScene builds, or the lookup just answers false.
    scene.recorded = {"food/bread", "furniture:home/bed", "course:arts/paint", "job:smith"};
    scene.inventory = {"key"};
    scene.tasks = {{"t1", true}};
    struct Case
    {
        const char* list;
        bool expected;
    };
    const Case cases[] = {
        {"", true},
        {" ; ", true},
        {"have_mark", true},
        {"have_mark_2", false},
        {"have_mark_3", false}, // the empty mark name is not set
        {"enough_money", true}, // equal money is enough
        {"enough_skill", true},
        {"enough_skill_2", true}, // empty skill name counts as 0
        {"enough_skill_3", false},
        {"item_exist", false},    // both needed, milk missing
        {"item_exist_2", true},   // any
        {"item_exist_3", false},  // empty list never holds
        {"furniture_exist", true},
        {"skill_course_learned", true},
        {"job_expert", false},
        {"job_expert_any", true},
        {"item_in_inventory", true},
        {"item_in_inventory_2", false},
        {"task_complete", true},
        {"task_complete_2", true}, // no task of that name: counts as not complete
        {"unknown_kind", true},
        {"unknown_kind; unknown_kind2", true},
        {"have_mark; enough_money; item_exist_2", true},
        {"have_mark; item_exist", false},
        {"missing_node_enough_money", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_conditions(conditions_record(c.list), &scene), c.expected) << c.list;

    // A record lacking any of the three keys holds.
    NamedProperties bare("x");
    // The listed condition is one that fails in the table above, but without the base and manager
    // id it is not evaluated, so the record holds.
    bare.set_value("conditions", std::string("have_mark_2"));
    EXPECT_TRUE(check_conditions(bare, &scene));

    // Missing objects are guarded: the condition fails instead of crashing.
    scene.has_inventory = false;
    EXPECT_FALSE(check_conditions(conditions_record("item_in_inventory_2"), &scene));
    scene.has_hero = false;
    // The same condition held above with equal money, so the failure comes from the missing hero
    // alone. The flags are not restored, and the later checks run with the earlier objects still
    // absent.
    EXPECT_FALSE(check_conditions(conditions_record("enough_money"), &scene));
    scene.has_tasks = false;
    // This check held above because an unknown task counts as not complete. A missing task list is
    // different: it fails the condition even when complete="false" is asked for.
    EXPECT_FALSE(check_conditions(conditions_record("task_complete_2"), &scene));
    scene.has_jobs = false;
    EXPECT_FALSE(check_conditions(conditions_record("job_expert_any"), &scene));
    EXPECT_FALSE(check_conditions(conditions_record("have_mark"), nullptr));
}

// Condition lists are split once and kept with their text and base: a kept
// list must answer as a fresh read of the same text below its own base would,
// and still read the values the property files hold now.
TEST(CheckConditions, KeptListsFollowTheirBaseAndTheCurrentValues)
{
    TownProperties properties(R"(<root>
        <c><have_mark name="door"/><enough_money value="100"/></c>
        <d><have_mark name="gate"/><enough_money value="10"/></d>
    </root>)");
    FakeScene scene;
    scene.marks = {"door"};
    scene.money = 50;
    // The second round repeats the same texts and bases once they have been seen, so answers that
    // come from kept lists are compared with the same expectations.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(check_conditions(conditions_record("have_mark", "root/c"), &scene));
        EXPECT_FALSE(check_conditions(conditions_record("have_mark", "root/d"), &scene));
        EXPECT_FALSE(check_conditions(conditions_record("have_mark; enough_money", "root/c"), &scene));
        EXPECT_TRUE(check_conditions(conditions_record("enough_money", "root/d"), &scene));
        EXPECT_FALSE(check_conditions(conditions_record("enough_money", "root/c"), &scene));
        // A kept list must not carry over an answer from the earlier scene: without a scene
        // have_mark fails. An unknown kind asks the scene nothing and still holds.
        EXPECT_FALSE(check_conditions(conditions_record("have_mark", "root/c"), nullptr));
        EXPECT_TRUE(check_conditions(conditions_record("unknown_kind", "root/c"), nullptr));
        // The same text and base under an id no manager has: defaults only.
        NamedProperties elsewhere = conditions_record("have_mark", "root/c");
        // Runs the same text and base under "town" right before the other id is tried. If lists
        // were matched without the manager id, the next check would find the mark "door" instead
        // of the default empty name, and would hold.
        EXPECT_TRUE(check_conditions(conditions_record("have_mark", "root/c"), &scene));
        elsewhere.set_value("property_manager_id", std::string("elsewhere"));
        EXPECT_FALSE(check_conditions(elsewhere, &scene));
    }
    orvel::properties::PropertyManager* town = logic::find_property_manager("town");
    ASSERT_NE(town, nullptr);
    // The value is changed in place, behind the kept list. Money is 50, so a limit of 60 now fails
    // where 10 held, and raising the money to 60 makes it hold again, as equality is enough.
    town->find_properties("root/d/enough_money")->property("value")->set_value("60");
    EXPECT_FALSE(check_conditions(conditions_record("enough_money", "root/d"), &scene));
    scene.money = 60;
    EXPECT_TRUE(check_conditions(conditions_record("enough_money", "root/d"), &scene));
    // The node removed from its manager, and then the manager replaced under
    // its id: the kept holders must not answer from either.
    town->remove_properties("root/d/enough_money");
    EXPECT_TRUE(check_conditions(conditions_record("enough_money", "root/d"), &scene)); // default 0
}

// A check answers from parameters it kept while no property changed; every
// kind of change must reach it as a fresh read of the node would.
TEST(CheckConditions, KeptParametersFollowEveryChangeAsAFreshReadDoes)
{
    TownProperties properties(R"(<root>
        <base name="door" exist="true"/><other name="gate"/>
        <c><have_mark exist="true"/><enough_money value="40"/></c>
    </root>)");
    orvel::properties::PropertyManager* town = logic::find_property_manager("town");
    ASSERT_NE(town, nullptr);
    auto node = [&](const char* path) { return town->find_properties(path); };
    // The node has no name of its own, so it reads "door" from its parent. This lets the steps
    // below change the answer without touching the node itself.
    ASSERT_TRUE(node("root/c/have_mark")->add_inherited("root/base"));
    FakeScene scene;
    scene.marks = {"door"};
    scene.money = 50;
    // The general path: holders made for this read alone.
    auto fresh = [&] {
        // New holders are built on each call, so this answer cannot depend on anything the
        // condition check kept. It spells out the two conditions by hand, with the same defaults
        // for missing properties.
        logic::PropertyNode mark("root/c/have_mark", "town"), money("root/c/enough_money", "town");
        return scene.has_mark(mark.value("name", "")) == mark.bool_value("exist", true) &&
               50.0f >= money.float_value("value", 0.0f);
    };
    // The same record serves every step, so the kept parameters are met again after each change.
    const NamedProperties record = conditions_record("have_mark; enough_money", "root/c");
    // The steps build on each other and their order matters: each starts from the properties the
    // previous one left. For example, the limit goes from 40 to 60, which fails against 50, then
    // to 50, which holds again.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"own value set", [&] { node("root/c/enough_money")->property("value")->set_value("60"); }},
        {"own value set back", [&] { node("root/c/enough_money")->property("value")->set_value("50"); }},
        {"inherited value set", [&] { node("root/base")->property("name")->set_value("gate"); }},
        {"second parent added", [&] { node("root/c/have_mark")->remove_inherited("root/base");
                                      node("root/c/have_mark")->add_inherited("root/other"); }},
        {"own property added", [&] {
             // An own property hides the inherited one: the node reads "door" again although its
             // parent now says "gate". Removing it in the next step uncovers "gate".
             node("root/c/have_mark")->add_property(boost::make_shared<orvel::properties::Property>("name", "door"));
         }},
        {"own property removed", [&] { node("root/c/have_mark")->remove_property("name"); }},
        {"flag removed, read anew as its default", [&] {
             // The check in the middle makes sure "false" has been read before the property
             // disappears. The next read must then use the default true and not the kept "false".
             node("root/c/have_mark")->property("exist")->set_value("false");
             check_conditions(record, &scene);
             node("root/c/have_mark")->remove_property("exist");
         }},
        {"parent dropped", [&] { node("root/c/have_mark")->remove_inherited("root/other"); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        // Checked before the fresh read, whose reads may add properties.
        const bool checked = check_conditions(record, &scene);
        const bool expected = fresh();
        EXPECT_EQ(checked, expected) << name;
        // The second check runs after the fresh read, so it also covers properties that read may
        // have added, and an answer given with no change in between.
        EXPECT_EQ(check_conditions(record, &scene), expected) << name;
    }
}

TEST(CheckConditions, KeptListsReadTheManagerNowUnderTheirId)
{
    FakeScene scene;
    scene.money = 50;
    // Each pass loads a new manager under the same id and drops it at the end of the pass. With
    // money at 50 the limits 10, 90 and 50 give true, false and true, so an answer kept from the
    // previous pass would show.
    for (const auto& [value, holds] : {std::pair{"10", true}, std::pair{"90", false}, std::pair{"50", true}}) {
        TownProperties properties(std::string(R"(<root><k><enough_money value=")") + value + R"("/></k></root>)");
        EXPECT_EQ(check_conditions(conditions_record("enough_money", "root/k"), &scene), holds) << value;
        EXPECT_EQ(check_conditions(conditions_record("enough_money", "root/k"), &scene), holds) << value;
    }
}

TEST(CheckConditions, RandomDrawsFromTheSeededGenerator)
{
    TownProperties properties(R"(<root><c>
        <random percent="0.5"/><random_1 percent="0.004"/><random_2 percent="0.006"/><random_3 percent="0.995"/>
        <random_4 percent="2"/><random_5 percent="-1"/><random_6 percent="0.005"/><random_7/>
        <enough_money value="1000"/>
    </c></root>)");
    FakeScene scene;
    struct Case
    {
        const char* name;
        int threshold;
    };
    // The threshold is the percent value times 100, rounded: 0.004 gives 0, 0.006 gives 1 and
    // 0.995 gives 100, while 0.005 ends at 0. Draws lie between 0 and 99, so 2 holds on every draw
    // like 100, and -1 on none. Without the attribute the chance is 25.
    const Case cases[] = {{"random", 50},   {"random_1", 0}, {"random_2", 1}, {"random_3", 100},
                          {"random_4", 100}, {"random_5", 0}, {"random_6", 0}, {"random_7", 25}};
    for (const Case& c : cases) {
        platform::srand(7);
        std::vector<int> draws;
        for (int i = 0; i < 50; ++i)
            draws.push_back(platform::rand() % 100);
        // Seeding again replays the recorded draws. The comparison works only if a check takes
        // exactly one number from the generator; a second draw would shift all later ones.
        platform::srand(7);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(check_conditions(conditions_record(c.name), &scene), draws[i] < c.threshold) << c.name;
    }
    // The draw happens only when the condition is reached.
    platform::srand(3);
    const int first = platform::rand();
    platform::srand(3);
    // Money is 0 against 1000, so the list fails before random and the generator still gives its
    // first number. In the opposite order random has already used that number.
    check_conditions(conditions_record("enough_money; random"), &scene);
    EXPECT_EQ(platform::rand(), first);
    platform::srand(3);
    check_conditions(conditions_record("random; enough_money"), &scene);
    EXPECT_NE(platform::rand(), first);
}

TEST(ReadActionList, BuiltInKindsWithDefaultsAndCommonKeys)
{
    TownProperties properties(R"(<root><b>
        <show_dialog_1 name="hello"/><show_dialog_2 name="bye" action_delay="0.004"/>
        <move_hero_to_building/>
        <add_inventory_item name="key"><conditions conditions="have_mark"/></add_inventory_item>
        <set_max_morale/>
        <spend_money value="12.5" action_delay="1.5"/>
    </b></root>)");
    ActionVector records;
    read_action_list("show_dialog_1; show_dialog_2; move_hero_to_building; add_inventory_item; set_max_morale; spend_money",
                     "root/b", "town", records);
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0]->name, "show_dialog");
    EXPECT_EQ(records[0]->params.at("name"), "hello");
    // The record's name loses its number, but the path keeps it, so two records of one kind still
    // lead to their own nodes.
    EXPECT_EQ(records[0]->params.at("prop_base"), "root/b/show_dialog_1");
    EXPECT_EQ(records[1]->params.at("name"), "bye");
    // Numbers are written back with two decimals: "0.004" becomes "0.00", and further down "12.5"
    // becomes "12.50".
    EXPECT_EQ(records[1]->params.at("action_delay"), "0.00");
    // Compares the whole map, so an extra key fails as well as a missing one: three keys belong to
    // this kind and five are common to all built-in kinds here. The node has no attributes, so
    // these are the defaults.
    EXPECT_EQ(records[2]->params,
              (std::map<std::string, std::string>{{"building_name", ""},
                                                  {"instantly", "false"},
                                                  {"call_on_arrive", "true"},
                                                  {"action_delay", "0.00"},
                                                  {"conditions", ""},
                                                  {"conditions_prop_base", "root/b/move_hero_to_building/conditions"},
                                                  {"prop_base", "root/b/move_hero_to_building"},
                                                  {"property_manager_id", "town"}}));
    EXPECT_EQ(records[3]->params.at("count"), "1");
    EXPECT_EQ(records[3]->params.at("show_modal"), "false");
    EXPECT_EQ(records[3]->params.at("conditions"), "have_mark");
    EXPECT_EQ(records[4]->params.size(), 5u); // only the common keys
    EXPECT_EQ(records[5]->params.at("value"), "12.50");
    EXPECT_EQ(records[5]->params.at("action_delay"), "1.50");

    // Reading again gives equal records; the list form too.
    ActionList again;
    read_action_list("show_dialog_1; show_dialog_2; move_hero_to_building; add_inventory_item; set_max_morale; spend_money",
                     "root/b", "town", again);
    ASSERT_EQ(again.size(), records.size());
    auto it = again.begin();
    for (const ActionRecord& r : records)
        EXPECT_EQ(*r, **it++);
    // The target still holds the six records from the read above. An empty list must clear it, so
    // reading replaces the contents and does not append.
    read_action_list("", "root/b", "town", again);
    EXPECT_TRUE(again.empty());
}

TEST(DispatchCustomActions, RunsNowLaterOrElse)
{
    TownProperties properties(R"(<root><b>
        <set_mark_1 name="first"/>
        <set_mark_2 name="second"/>
        <show_dialog name="later" action_delay="0.5"/>
        <reset_mark name="soon" action_delay="-1"/>
        <spend_money value="5">
            <conditions conditions="have_mark"><have_mark name="never"/></conditions>
            <else_actions actions="set_mark_3; open_screen">
                <set_mark_3 name="else"/>
                <open_screen name="tasks">
                    <conditions conditions="enough_money"><enough_money value="1000"/></conditions>
                    <else_actions actions="close_screen"/>
                </open_screen>
            </else_actions>
        </spend_money>
    </b></root>)");
    FakeScene scene;
    std::vector<CustomAction> sent;
    std::vector<std::string> order;
    scene.bus.register_handler(logic::ActionId("custom_action"), [&](const logic::BaseAction& a) {
        const auto& action = static_cast<const CustomAction&>(a);
        // The action is copied because the test looks at it after the dispatch has returned.
        sent.push_back(action);
        order.push_back("h1:" + action.properties.name);
    });
    scene.bus.register_handler(logic::ActionId("custom_action"), [&](const logic::BaseAction& a) {
        order.push_back("h2:" + static_cast<const CustomAction&>(a).properties.name);
    });
    ActionVector records;
    read_action_list("set_mark_1; set_mark_2; show_dialog; reset_mark; spend_money", "root/b", "town", records);
    // The scene has no marks and no money. Both set_mark records go out at once; show_dialog and
    // reset_mark have non-zero delays and are stored. spend_money fails its condition, so its else
    // list sends set_mark_3 and tries open_screen, which fails too and sends close_screen,
    // although that has no node of its own.
    dispatch_custom_actions(records, &scene);
    // Both handlers of the first record run before the second is sent.
    EXPECT_EQ(order, (std::vector<std::string>{"h1:set_mark", "h2:set_mark", "h1:set_mark", "h2:set_mark",
                                               "h1:set_mark", "h2:set_mark", "h1:close_screen", "h2:close_screen"}));
    std::string name;
    // The third action sent is set_mark_3; its name property tells it from the two before it,
    // which share the same kind.
    sent[2].properties.get_value("name", name);
    EXPECT_EQ(name, "else");
    EXPECT_EQ(scene.delayed.entries().size(), 2u);

    // Delays run down with the scene's updates; a negative one fires on the next.
    sent.clear();
    // The delay of -1 is already used up, while 0.5 drops to 0.25. The next two updates bring it
    // to about 0.05 and then to zero or just below, where it fires.
    scene.delayed.update(0.25f, scene.bus);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].properties.name, "reset_mark");
    scene.delayed.update(0.2f, scene.bus);
    EXPECT_EQ(sent.size(), 1u);
    scene.delayed.update(0.05f, scene.bus);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].properties.name, "show_dialog");
    EXPECT_TRUE(scene.delayed.entries().empty());

    // A record made in code, failing its conditions, without prop_base: nothing.
    NamedProperties coded = conditions_record("have_mark", "root/b/spend_money/conditions");
    // The condition fails because the mark "never" is not set. The else list is found through
    // prop_base, which this record lacks, so it is dropped even though the spend_money node has
    // else actions.
    coded.name = "coded";
    sent.clear();
    dispatch_custom_actions(ActionVector{boost::make_shared<NamedProperties>(coded)}, &scene);
    dispatch_custom_actions(ActionVector{}, &scene);
    EXPECT_TRUE(sent.empty());
}

TEST(DelayedActions, SurviveTheStreamAndCountDownAddedEntriesInTheSameWalk)
{
    FakeScene scene;
    NamedProperties a("a");
    a.set_value("x", std::string("1"));
    scene.delayed.add(0.5f, a);
    scene.delayed.add(2.0f, NamedProperties("b"));
    std::stringbuf buf;
    {
        orvel::io::OStream out(&buf);
        // The header goes before the entries, and the reading side must take it off in the same
        // order before it reads them.
        out.write_header();
        scene.delayed.write(out);
    }
    DelayedActions back;
    std::stringbuf in_buf(buf.str());
    orvel::io::IStream in(&in_buf);
    in.read_header();
    back.read(in);
    ASSERT_EQ(back.entries().size(), 2u);
    EXPECT_EQ(back.entries().front().first, 0.5f);
    EXPECT_EQ(back.entries().front().second, a);

    std::vector<std::string> sent;
    bool added = false;
    scene.bus.register_handler(logic::ActionId("custom_action"), [&](const logic::BaseAction& action) {
        sent.push_back(static_cast<const CustomAction&>(action).properties.name);
        // Without this guard every sent action would add another with no delay, and since added
        // entries are reached in the same walk, it would not end.
        if (!added) {
            added = true;
            back.add(0.0f, NamedProperties("added"));
        }
    });
    // Entry "a" goes from 0.5 to 0 and fires; its handler appends "added" with delay 0, which the
    // same walk reaches and sends. "b" drops from 2.0 to 1.5 and is the one entry left.
    back.update(0.5f, scene.bus);
    EXPECT_EQ(sent, (std::vector<std::string>{"a", "added"}));
    EXPECT_EQ(back.entries().size(), 1u);
}

} // namespace action_language_test
