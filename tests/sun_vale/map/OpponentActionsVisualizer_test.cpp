// The task-race rivals on the map: the pace rules as a table, a new
// record's idle wait, moves without pictures on day 0 of a scene with a
// tutorial, trips with their level and layer, an unreachable target asked
// once until the ways or the blocked points change, the saved block, the
// trip renderable's route and head, and the duel's spell icon fade and hit
// test.

#include "sun_vale/tasks/TasksTown.h"

#include "game/gui/screens/GameActions.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/gui/ways/SubjectWay.h"
#include "game/gui/ways/CreateSubjectWay.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/duel/OpponentSpellIconRenderable.h"
#include "sun_vale/map/OpponentActionsVisualizerSceneObject.h"
#include "sun_vale/map/OpponentPace.h"
#include "sun_vale/map/OpponentSubjectRenderable.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TutorialSceneObject.h"
#include "win/debug.h"
#include "game_logic/LogicTestHelpers.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <optional>

namespace sun_vale_test {

namespace {

using Kind = sv::OpponentPaceDecision::Kind;

// Every row gets a fresh state and is decided once. The call both returns a decision and moves
// state.tasks_done forward, so the two are checked together. The rows follow the order of the
// rules: a is the pace over days, b catches up with the hero, c follows the hero one task at a
// time, and d reports that the idle wait is over.
TEST(OpponentPace, RulesInOrder)
{
    // `task` is a zero-based index, so it is one less than the new done count: done 3 goes with
    // task 2. Kind::task with no index means the count ran past the end of the list, as with 2
    // tasks and a count of 9.
    struct Case
    {
        const char* what;
        std::uint32_t tasks;
        std::uint32_t complete;
        float elapsed;
        std::uint32_t rank;
        float duration;
        std::uint32_t done_before;
        float idle_until;
        Kind kind;
        std::optional<std::uint32_t> task;
        std::uint32_t done_after;
    };
    // The idle rows sit on both sides of this value: 9.99 is over, while 10.0 itself is not, so
    // the comparison is strict. Rows with 99 keep rule d out of play.
    const float now = 10.0f;
    // For rule a, K is elapsed / duration * tasks, cut to a whole number: 2.99 / 4 * 4 gives 2.
    // With 8 tasks, 5 complete and RANK 2, rule b brings the count to 5 - 2 = 3. With 4 complete
    // it would give 2, which is already reached, so rule c adds one instead. The rows with no
    // elapsed days and duration 0 show that rule a adds nothing there.
    const Case cases[] = {
        // a: 4 tasks in 4 days, 3 days gone: K = 3.
        {"pace jumps to K", 4, 0, 3.0f, 1, 4.0f, 1, 99, Kind::task, 2u, 3},
        {"pace already counted", 4, 0, 3.0f, 1, 4.0f, 3, 99, Kind::none, std::nullopt, 3},
        {"pace beyond the list", 2, 0, 9.0f, 1, 2.0f, 0, 99, Kind::task, std::nullopt, 9},
        {"K truncates toward zero", 4, 0, 2.99f, 1, 4.0f, 0, 99, Kind::task, 1u, 2},
        // b: RANK 2, H 5, done 2, K <= 2.
        {"hero more than RANK ahead", 8, 5, 0.0f, 2, 0.0f, 2, 99, Kind::task, 2u, 3},
        {"hero exactly RANK ahead", 8, 4, 0.0f, 2, 0.0f, 2, 99, Kind::task, 2u, 3},
        // All complete: b never applies, and c needs a pace ahead of 1.0.
        {"all complete: no catch-up", 5, 5, 0.0f, 2, 0.0f, 0, 99, Kind::none, std::nullopt, 0},
        {"rank 0 catches up fully", 4, 2, 0.0f, 0, 0.0f, 0, 99, Kind::task, 1u, 2},
        // c: DUR 0 gives pace 1, ahead of the hero's H / T.
        {"follows one task", 4, 1, 0.0f, 1, 0.0f, 0, 99, Kind::task, 0u, 1},
        {"follows up to one past the hero", 4, 1, 0.0f, 1, 0.0f, 1, 99, Kind::task, 1u, 2},
        {"stops two past the hero", 4, 1, 0.0f, 1, 0.0f, 2, 99, Kind::none, std::nullopt, 2},
        {"hero has nothing done", 4, 0, 0.0f, 1, 0.0f, 0, 99, Kind::none, std::nullopt, 0},
        {"hero ahead of the pace", 4, 2, 1.0f, 1, 8.0f, 2, 99, Kind::none, std::nullopt, 2},
        {"c past the list keeps counting", 2, 2, 0.0f, 1, 0.0f, 2, 99, Kind::none, std::nullopt, 2},
        // d
        {"idle over", 4, 0, 0.0f, 1, 0.0f, 0, 9.99f, Kind::idle, std::nullopt, 0},
        {"idle not over at now", 4, 0, 0.0f, 1, 0.0f, 0, 10.0f, Kind::none, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        sv::OpponentState state;
        state.tasks_done = c.done_before;
        state.idle_until = c.idle_until;
        sv::OpponentPaceFacts facts;
        facts.task_count = c.tasks;
        facts.complete_count = c.complete;
        // The hero's share of the list, which rule c compares with the pace. The guard avoids a
        // division by zero and counts an empty list as finished.
        facts.progress = c.tasks ? float(c.complete) / float(c.tasks) : 1.0f;
        facts.elapsed = c.elapsed;
        facts.now = now;
        facts.rank = c.rank;
        facts.duration = c.duration;
        const sv::OpponentPaceDecision decision = sv::decide_opponent_pace(state, facts);
        EXPECT_EQ(decision.kind, c.kind) << c.what;
        EXPECT_EQ(decision.task, c.task) << c.what;
        EXPECT_EQ(state.tasks_done, c.done_after) << c.what;
    }
    // The pace is elapsed / duration, and a duration of 0 counts as a full pace instead of
    // dividing. The expected values are exact in binary, so plain equality works.
    EXPECT_EQ(sv::opponent_pace_progress(1.0f, 4.0f), 0.25f);
    EXPECT_EQ(sv::opponent_pace_progress(4.0f, 4.0f), 1.0f);
    EXPECT_EQ(sv::opponent_pace_progress(0.0f, 0.0f), 1.0f);
}

// p_far has no link: "island" is out of reach until the test links it.
const char* const visualizer_town_xml = R"(
<subject_points names="p_hall; p_mill; p_tavern; p_home; p_far">
    <p_hall position="0; 50" dimensions="0; 0" linked_points="p_mill"/>
    <p_mill position="100; 50" dimensions="0; 0" linked_points="p_hall; p_tavern"/>
    <p_tavern position="200; 50" dimensions="0; 0" linked_points="p_mill; p_home"/>
    <p_home position="300; 50" dimensions="0; 0" linked_points="p_tavern"/>
    <p_far position="900; 50" dimensions="0; 0"/>
</subject_points>
<objects>
    <ratusha object_type="building" subject_point="p_hall"/>
    <mill object_type="building" subject_point="p_mill"/>
    <taverna object_type="building" subject_point="p_tavern"/>
    <dom object_type="building" subject_point="p_home"/>
    <island object_type="building" subject_point="p_far"/>
</objects>
<opponents opponents="ann"/>
<vehicles groups="road"><road vehicles="cart"><cart speed="100"/></road></vehicles>
<tasks><race><tasks tasks="visit_building; visit_building_2; visit_building_3; visit_building_4"
    opponent_days_1="0">
    <visit_building building_name="mill"/><visit_building_2 building_name="taverna"/>
    <visit_building_3 building_name="island"/><visit_building_4 building_name="ratusha"/>
</tasks></race></tasks>)";

// One picture for each building of the town above, then the two that the renderable tests need:
// the duel spell's icon and the hero's transport icon.
const std::vector<std::string> visualizer_pictures{"ratusha", "mill", "taverna", "dom", "island",
                                                   "spells/duel/fire", "subjects/hero/transport_icon"};

// A town with the race task set active and a log of the trips put on screen. Tests overwrite the
// rival's record, complete tasks for the hero, run one update and look at the record, the trip log
// and the visualizer's own map of trips. The handler captures `this`, so a copy of the struct
// would still log into the first one.
struct VisualizerTown
{
    VisualizerTown() : town(visualizer_town_xml, 0, visualizer_pictures)
    {
        // The pointer stays null if the scene has no visualizer, hence the assert at the start of
        // the tests. It doesn't own the object, so it is valid only while the object lives.
        for (const auto& entry : town.scene->objects()) {
            if (auto* found = dynamic_cast<sv::OpponentActionsVisualizerSceneObject*>(entry.get()))
                visualizer = found;
        }
        // Registered before the task set is activated, so a trip announced from then on is logged.
        town.session->dispatcher().register_handler(
            orvel::kiln_game::logic::ActionId("add_renderable"), [this](const orvel::kiln_game::logic::BaseAction& a) {
                // The cast is unchecked and relies on this action id carrying an
                // AddRenderableEvent.
                const auto& added = static_cast<const orvel::kiln_game::AddRenderableEvent&>(a);
                // Both lists grow together, so the same index in each belongs to the same trip.
                added_trips.push_back(added.renderable);
                added_places.emplace_back(added.group, added.layer);
            });
        town.tasks().activate_task_set("race");
    }
    // The first update: the hero starts its day (a new day).
    void start() { town.update(); }
    // Completes the first `count` current tasks.
    void complete(std::size_t count)
    {
        // Counting starts at the front each time: complete(3) after complete(2) finishes just one
        // more task. A count larger than the list stops at its end.
        const auto& list = town.tasks().current_tasks();
        for (std::size_t i = 0; i < count && i < list.size(); ++i)
            list[i]->set_complete(true);
    }
    // at() throws when there is no record yet, so an update with current tasks must come first.
    // The result refers to the live record, and tests write through it.
    sv::OpponentState& ann() { return visualizer->states.at("ann"); }

    // Declared first and so destroyed last, after the logged trips have been released.
    TasksTown town;
    sv::OpponentActionsVisualizerSceneObject* visualizer = nullptr;
    std::vector<boost::shared_ptr<orvel::kiln_game::BaseRenderable>> added_trips;
    std::vector<std::pair<std::int32_t, std::int32_t>> added_places;
};

TEST(OpponentActionsVisualizer, NewRecordsAndTheIdleWait)
{
    VisualizerTown v;
    ASSERT_TRUE(v.visualizer) << "the builder adds the visualizer";
    ASSERT_EQ(v.town.tasks().current_tasks().size(), 4u);
    // Both the wait and the starting building are random, so several seeds are tried. Clearing the
    // states makes the next update create the record anew.
    for (unsigned seed : {1u, 7u, 12345u}) {
        platform::srand(seed);
        v.visualizer->states.clear();
        v.town.scene->days = 3;
        // A full store of time units means nothing of the day is used, so the game time is exactly
        // 3.0 and the wait must end one to two days later.
        v.town.hero().params.time_units = v.town.hero().params.max_time_units;
        v.town.update();
        const sv::OpponentState& ann = v.ann();
        EXPECT_EQ(ann.task_set, "race");
        EXPECT_EQ(ann.moved_at, 3.0f);
        EXPECT_GE(ann.idle_until, 4.0f);
        EXPECT_LE(ann.idle_until, 5.0f);
        // Steps of 0.01 day.
        const float wait = (ann.idle_until - 4.0f) * 100.0f;
        // An idle_until of 4.37, for example, gives 37 steps; the tolerance covers only float
        // rounding.
        EXPECT_NEAR(wait, std::round(wait), 1e-3f) << seed;
        EXPECT_NE(ann.building, "dom") << "the home is never a random building";
        EXPECT_FALSE(ann.building.empty());
    }
    // Half of the hero's day used: NOW has the half day.
    v.town.hero().params.time_units = v.town.hero().params.max_time_units / 2;
    // Day 3 plus the used half of the day.
    EXPECT_EQ(sv::OpponentActionsVisualizerSceneObject::game_time(*v.town.scene), 3.5f);
}

TEST(OpponentActionsVisualizer, DayZeroWithATutorialMovesWithoutPictures)
{
    VisualizerTown v;
    ASSERT_TRUE(v.visualizer);
    v.start();
    ASSERT_TRUE(v.town.scene->tutorial) << "the tutorial waits for input, so it stays";
    v.town.scene->days = 0;
    // The new record's building is random, so the record is set by hand to make the move
    // predictable. The far idle_until keeps the idle rule from acting.
    v.ann().building = "ratusha";
    v.ann().tasks_done = 0;
    v.ann().idle_until = 99;
    // The hero two tasks ahead of a rank-1 rival: it catches up to one
    // behind, the first task's building.
    v.complete(2);
    v.town.update();
    EXPECT_EQ(v.ann().building, "mill");
    EXPECT_EQ(v.ann().tasks_done, 1u);
    // The record moved to the mill, yet nothing was announced or kept as a trip.
    EXPECT_TRUE(v.added_trips.empty());
    EXPECT_TRUE(v.visualizer->renderables.empty());

    // From day 1 on the trip is shown: render group 0, layer 0, level 999.
    v.town.scene->days = 1;
    // Three complete less rank 1 gives a count of 2, so the rival goes to the second task's
    // building.
    v.complete(3);
    v.town.update();
    EXPECT_EQ(v.ann().building, "taverna");
    EXPECT_EQ(v.ann().tasks_done, 2u);
    ASSERT_EQ(v.added_trips.size(), 1u);
    EXPECT_EQ(v.added_places.front(), (std::pair<std::int32_t, std::int32_t>(0, 0)));
    EXPECT_EQ(v.added_trips.front()->deep_level(), 999);
    ASSERT_EQ(v.visualizer->renderables.count("ann"), 1u);
    const auto trip = v.visualizer->renderables.at("ann");
    EXPECT_EQ(v.added_trips.front(), trip);
    EXPECT_EQ(trip->path().size(), 2u) << "p_mill to p_tavern";
    EXPECT_EQ(trip->path().position(1), (orvel::math::Point2<int>(200, 50)));
    ASSERT_TRUE(trip->transport_icon()) << "the hero's transport icon";
    EXPECT_EQ(trip->transport_icon()->GetWidth(), 4);
    // While the trip is on screen nothing is decided for the rival.
    v.ann().tasks_done = 0;
    v.town.update();
    EXPECT_EQ(v.ann().tasks_done, 0u);
    // The hero has no vehicle the catalogue knows: the trip ends at its
    // first update, and the rival is considered again from the next update.
    trip->update(0.1f);
    EXPECT_TRUE(trip->is_dead());
    // This update only drops the dead trip. The decision waits for the update after it, which is
    // why the count is still 0 here and 2 there.
    v.town.update();
    EXPECT_TRUE(v.visualizer->renderables.empty());
    EXPECT_EQ(v.ann().tasks_done, 0u);
    v.town.update();
    EXPECT_EQ(v.ann().tasks_done, 2u) << "caught up again, already at that building";
    EXPECT_EQ(v.added_trips.size(), 1u);
}

// The counterpart of the test above: the same day 0, but with no tutorial in the scene, shows the
// trip. So the move without pictures needs both conditions.
TEST(OpponentActionsVisualizer, WithoutATutorialDayZeroShowsTheTrip)
{
    VisualizerTown v;
    ASSERT_TRUE(v.visualizer);
    // Removing the object also clears the scene's tutorial pointer, as the next assert checks.
    v.town.scene->remove_object(v.town.scene->tutorial.get());
    ASSERT_FALSE(v.town.scene->tutorial);
    v.start();
    v.town.scene->days = 0;
    v.ann().building = "ratusha";
    v.ann().idle_until = 99;
    v.complete(2);
    v.town.update();
    EXPECT_EQ(v.ann().building, "mill");
    EXPECT_EQ(v.added_trips.size(), 1u);
}

TEST(OpponentActionsVisualizer, AnUnreachableTargetIsAskedAgainOnlyAfterAChange)
{
    VisualizerTown v;
    ASSERT_TRUE(v.visualizer);
    v.town.scene->remove_object(v.town.scene->tutorial.get());
    v.town.scene->days = 1;
    v.town.update();
    // Two tasks done, the rival at the second's building: the third is on
    // the island.
    v.ann().building = "taverna";
    // With two tasks complete and rank 1, rule b asks for a count of 1, which is already passed.
    // Rule c then picks index 2, the building on the island.
    v.ann().tasks_done = 2;
    v.ann().idle_until = 99;
    v.complete(2);
    // Earlier updates may have searched too, so the counts below are relative to this one.
    const std::uint64_t before = v.visualizer->route_searches();
    v.town.update();
    EXPECT_EQ(v.visualizer->route_searches(), before + 1);
    EXPECT_EQ(v.ann().building, "taverna");
    EXPECT_EQ(v.ann().tasks_done, 3u) << "the count stays even without a move";
    // Rule c gives no further task now (done 3 > H 2), so raise H: the
    // rival wants the island again every update.
    v.ann().tasks_done = 2;
    // Each decision raises the count to 3, which would stop rule c. Putting it back to 2 before
    // every update makes the rival want the island each time, while the hero's count stays at 2.
    for (int i = 0; i < 50; ++i) {
        v.ann().tasks_done = 2;
        v.town.update();
    }
    EXPECT_EQ(v.visualizer->route_searches(), before + 1) << "the failure is kept";
    // A change of the blocked points asks again.
    v.town.scene->task_characters.insert("p_hall");
    v.ann().tasks_done = 2;
    v.town.update();
    EXPECT_EQ(v.visualizer->route_searches(), before + 2);
    // A new link reaches the island.
    v.town.scene->current_ways()->link("p_home", "p_far");
    v.ann().tasks_done = 2;
    v.town.update();
    EXPECT_EQ(v.visualizer->route_searches(), before + 3);
    EXPECT_EQ(v.ann().building, "island");
    ASSERT_EQ(v.visualizer->renderables.count("ann"), 1u);
    EXPECT_EQ(v.visualizer->renderables.at("ann")->path().size(), 3u);
}

TEST(OpponentActionsVisualizer, NoCurrentTasksDoesNothing)
{
    // Built without VisualizerTown, because that activates a task set. With no current tasks the
    // update must not even create a record.
    TasksTown town(visualizer_town_xml, 0, visualizer_pictures);
    sv::OpponentActionsVisualizerSceneObject* visualizer = nullptr;
    for (const auto& entry : town.scene->objects())
        if (auto* found = dynamic_cast<sv::OpponentActionsVisualizerSceneObject*>(entry.get()))
            visualizer = found;
    ASSERT_TRUE(visualizer);
    town.update();
    EXPECT_TRUE(visualizer->states.empty());
}

TEST(OpponentActionsVisualizer, SavedBlockRoundTrips)
{
    auto object = boost::make_shared<sv::OpponentActionsVisualizerSceneObject>();
    // The fields are building, task set, tasks done, moved_at and idle_until. The times are exact
    // in binary, so they can be compared for equality after the round trip.
    object->states["ann"] = sv::OpponentState{"mill", "race", 3, 2.5f, 4.25f};
    object->states["bob"] = sv::OpponentState{"", "", 0, 0.0f, 1.0f};
    const std::string bytes = logic_test::saved_shared(object);
    logic_test::LoadStream load(bytes);
    const auto read = load.read_shared<sv::OpponentActionsVisualizerSceneObject>();
    ASSERT_TRUE(read) << "made again by its class name";
    ASSERT_EQ(read->states.size(), 2u);
    const sv::OpponentState& ann = read->states.at("ann");
    EXPECT_EQ(ann.building, "mill");
    EXPECT_EQ(ann.task_set, "race");
    EXPECT_EQ(ann.tasks_done, 3u);
    EXPECT_EQ(ann.moved_at, 2.5f);
    EXPECT_EQ(ann.idle_until, 4.25f);
    EXPECT_EQ(read->states.at("bob").idle_until, 1.0f);

    // The block's layout: both versions, the count, then the entries.
    const std::string block = logic_test::saved([&](orvel::io::OStream& out) { object->write(out); });
    std::stringbuf buf(block);
    orvel::io::IStream in(&buf);
    // The header stands before the block's own data and has to be consumed first, or the words
    // below would be read from the wrong place.
    in.read_header();
    // Starts at a value the block doesn't hold, so a read that left it untouched would fail the
    // first check.
    std::int32_t word = -1;
    in.read_raw32(word);
    EXPECT_EQ(word, 0);
    in.read_raw32(word);
    EXPECT_EQ(word, 0);
    in.read_raw32(word);
    EXPECT_EQ(word, 2);
    std::string name;
    in.read_string(name);
    EXPECT_EQ(name, "ann");

    // A block cut inside the second entry keeps the first; reading empties
    // what was there before.
    auto cut = boost::make_shared<sv::OpponentActionsVisualizerSceneObject>();
    // An entry that is not in the stream, to show that read() replaces the states and doesn't
    // merge into them.
    cut->states["old"] = sv::OpponentState{};
    std::stringbuf short_buf(block.substr(0, block.size() - 6));
    orvel::io::IStream short_in(&short_buf);
    short_in.read_header();
    cut->read(short_in);
    EXPECT_EQ(cut->states.count("old"), 0u);
    EXPECT_EQ(cut->states.count("ann"), 1u);
    // A half-read entry is not added, so a short block leaves only complete records.
    EXPECT_EQ(cut->states.count("bob"), 0u);
}

TEST(OpponentSubjectRenderable, WalksAtTheHerosVehicleSpeedAndDrawsTheIconCentred)
{
    VisualizerTown v;
    ASSERT_TRUE(v.visualizer);
    v.town.scene->remove_object(v.town.scene->tutorial.get());
    // This pair names the cart in the town's vehicle catalogue, whose speed is 100. Without a
    // known vehicle the trip would end at its first update.
    v.town.hero().vehicle = {"road", "cart"};
    v.town.scene->days = 1;
    v.town.update();
    // Set after the update, since that is what creates the record. From the mill with a count of
    // 1, rule c gives the second task, so the route runs from x 100 to x 200.
    v.ann().building = "mill";
    v.ann().idle_until = 99;
    v.complete(2);
    v.ann().tasks_done = 1;
    v.town.update();
    ASSERT_EQ(v.visualizer->renderables.count("ann"), 1u);
    const auto trip = v.visualizer->renderables.at("ann");
    ASSERT_FALSE(trip->walker().is_finished());
    // Half a second at 100 px/s covers 50 px of the way.
    trip->update(0.5f);
    float x = 0;
    float y = 0;
    trip->walker().position(x, y);
    EXPECT_FLOAT_EQ(x, 150.0f) << "100 px/s from the mill's point toward the tavern's";
    EXPECT_FLOAT_EQ(y, 50.0f);
    Kiln::MemoryImage target;
    target.Create(300, 100);
    // Pixels that are not drawn must read as 0 for the checks below.
    target.ClearBits();
    {
        Kiln::Graphics graphics(&target);
        trip->draw(&graphics);
    }
    // Rows are 300 pixels long, the target's width, and the mask drops the alpha byte so that only
    // colour counts.
    const auto at = [&](int px, int py) { return target.GetBits()[py * 300 + px] & 0xffffffu; };
    // Centred on (150, 50), the icon covers 148 to 151 on both axes; 147 and 152 are the first
    // columns outside it.
    EXPECT_NE(at(148, 48), 0u) << "the 4 x 4 icon's corner at the centre minus half its size";
    EXPECT_NE(at(151, 51), 0u);
    EXPECT_EQ(at(147, 48), 0u);
    EXPECT_EQ(at(152, 51), 0u);
    // The route's end: finished, then dead at the next update.
    trip->update(1.0f);
    EXPECT_TRUE(trip->walker().is_finished());
    EXPECT_FALSE(trip->is_dead());
    trip->update(0.1f);
    EXPECT_TRUE(trip->is_dead());
}

TEST(OpponentSubjectRenderable, HeadScale)
{
    auto head = boost::make_shared<Kiln::MemoryImage>();
    head->Create(41, 30);
    // Compares pointers: no new picture is made at this scale.
    EXPECT_EQ(sv::OpponentSubjectRenderable::scaled_head(head, 1.0f), head) << "exactly 1 keeps the picture";
    const auto half = sv::OpponentSubjectRenderable::scaled_head(head, 0.5f);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->GetWidth(), 21) << "20.5 rounds to 21";
    EXPECT_EQ(half->GetHeight(), 15);
    // A missing head gives no picture and is not an error.
    EXPECT_FALSE(sv::OpponentSubjectRenderable::scaled_head({}, 0.5f));
}

TEST(OpponentSpellIconRenderable, FadeAndHitTest)
{
    VisualizerTown v;
    sv::OpponentSpellIconRenderable fire("fire", *v.town.scene, 2.0f);
    ASSERT_TRUE(fire.image) << "spells/duel/fire of the scene resources";
    // The hit box is the picture's size times the scale. At scale 2 it ends just before 8, as for
    // a picture 4 wide.
    EXPECT_TRUE(fire.inside({7, 7}));
    EXPECT_FALSE(fire.inside({8, 0}));
    sv::OpponentSpellIconRenderable missing("no_such_spell", *v.town.scene, 0.5f);
    EXPECT_FALSE(missing.image);
    EXPECT_FALSE(missing.inside({0, 0})) << "no picture is never hit";
    EXPECT_TRUE(missing.shown);
    EXPECT_EQ(missing.alpha, 0.0f);
    EXPECT_EQ(missing.scale, 0.5f);

    auto picture = boost::make_shared<Kiln::MemoryImage>();
    // 40 pixels at scale 0.5 make a box of 20, so from 100 the last point hit is 119. The left and
    // top edges belong to the box, the right and bottom ones don't.
    picture->Create(40, 40);
    missing.image = picture;
    missing.x = 100;
    missing.y = 100;
    struct Hit
    {
        orvel::math::Point2<int> point;
        bool inside;
    };
    for (const Hit& hit : {Hit{{100, 100}, true}, Hit{{119, 119}, true}, Hit{{120, 100}, false},
                           Hit{{100, 120}, false}, Hit{{99, 100}, false}})
        EXPECT_EQ(missing.inside(hit.point), hit.inside) << hit.point.x << "," << hit.point.y;

    // Fades in over one second and stays at 1.
    missing.update(0.6f);
    EXPECT_FLOAT_EQ(missing.alpha, 0.6f);
    // 0.6 + 0.6 would be 1.2; the value is held at 1.
    missing.update(0.6f);
    EXPECT_EQ(missing.alpha, 1.0f);
    // From 0.4 with shown cleared: 0 after 0.4 s, then stays.
    missing.alpha = 0.4f;
    missing.shown = false;
    // Four steps of 0.1 may leave a tiny rest from float rounding, hence the tolerance. The extra
    // update afterwards must bring it to exactly 0.
    for (int i = 0; i < 4; ++i)
        missing.update(0.1f);
    EXPECT_NEAR(missing.alpha, 0.0f, 1e-6f);
    missing.update(0.1f);
    EXPECT_EQ(missing.alpha, 0.0f);
}

} // namespace

} // namespace sun_vale_test
