// The town's passer-by with a seeded generator: idle times in hundredths of
// their range, the walk from one configured point to another on a "tower"
// vehicle other than the hero's, dusk and the hidden town, points and
// vehicles that cannot make a walk, the saved block and copies.
#include "ash_hollow/characters/AHPopulationSceneObject.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "ash_hollow/characters/WalkTown.h"

#include "game/logic/CustomAction.h"
#include "game/logic/GameScreenActions.h"
#include "orvel/Exception.h"

#include "win/debug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace ash_hollow_test;
using orvel::kiln_game::ash_hollow::AHPopulationSceneObject;

// Takes the walking town's description and puts the given attributes on its population element. If
// a vehicles text is given, it replaces the whole vehicles element; otherwise the town keeps its
// own.
std::string population_town_xml(const std::string& attributes, const std::string& vehicles = "")
{
    std::string xml = walk_town_xml();
    // The searched text is 13 characters long. If it were missing, find would give npos and
    // replace would throw, so a changed base description cannot go unnoticed.
    xml.replace(xml.find("<population/>"), 13, "<population " + attributes + "/>");
    if (!vehicles.empty()) {
        // The opening tag is searched without its closing bracket because it may carry attributes.
        // The 11 added below is the length of the closing tag, so the cut includes it.
        const std::size_t from = xml.find("<vehicles");
        const std::size_t to = xml.find("</vehicles>") + 11;
        xml.replace(from, to - from, vehicles);
    }
    return xml;
}

class PopulationTown
{
public:
    explicit PopulationTown(const std::string& attributes, const std::string& vehicles = "")
        : walk(population_town_xml(attributes, vehicles))
    {
        // Seeded before the character joins the scene, so its random choices are the same on each
        // run.
        platform::srand(11);
        walk.scene->add_object(people);
    }
    void hide_city(bool hide)
    {
        walk.running.session->dispatcher().dispatch(
            orvel::kiln_game::sun_vale::HideCityAction(orvel::kiln_game::logic::ActionId("hide_city"), hide));
    }
    // The record's name says what is switched, such as enable_dusk, and its value travels as the
    // text true or false.
    void enable(const std::string& name, bool on)
    {
        orvel::kiln_game::NamedProperties record(name);
        record.set_value("enable", on ? "true" : "false");
        walk.running.session->dispatcher().dispatch(orvel::kiln_game::sun_vale::CustomAction(record));
    }
    // The renderable may still be null, for instance before the character has joined a scene, and
    // that counts as not shown.
    bool shown() const { return people->subject_renderable() && people->subject_renderable()->is_visible(); }
    // Updates until the idle time has run out (and a walk may have begun).
    void wait_idle()
    {
        // The short first step lets a waiting time be drawn if none is running. The second step is
        // exactly as long as the time then left, so the wait ends in that update, whatever was
        // drawn.
        people->on_update(0.01f);
        const float idle = people->idle_timer();
        people->on_update(idle);
    }

    // Declared before the character, so the town is destroyed after the fixture's pointer to it
    // has been released.
    WalkTown walk;
    boost::shared_ptr<AHPopulationSceneObject> people = boost::make_shared<AHPopulationSceneObject>();
};

// With a probability of 1 a due walk is not left to chance, so tests can expect one as soon as the
// idle time ends.
const char* const population_always = R"(probability="1" min_idle_time="10" max_idle_time="20" points="l; r; u; d")";

TEST(Population, IdleTimesComeInHundredthsOfTheirRange)
{
    PopulationTown t(population_always);
    EXPECT_FALSE(t.shown()) << "hidden when ready";
    EXPECT_EQ(t.people->points(), (std::vector<std::string>{"l", "r", "u", "d"}));
    std::set<float> waits;
    // Forty seeds, each with a new character, give a sample of first waits; a single seed would
    // show only one value.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        platform::srand(seed);
        auto fresh = boost::make_shared<AHPopulationSceneObject>();
        t.walk.scene->add_object(fresh);
        EXPECT_FALSE(fresh->started());
        // A step of zero length starts the character and draws the wait without using any of it
        // up, so the timer holds the full drawn value.
        fresh->on_update(0);
        EXPECT_TRUE(fresh->started());
        const float wait = fresh->idle_timer();
        EXPECT_GE(wait, 10.0f);
        EXPECT_LE(wait, 20.0f);
        // The range from 10 to 20 is 10 seconds wide, so a hundredth of it is 0.1 s. A wait such
        // as 13.7 gives 137 when multiplied by ten, a whole number apart from float error.
        EXPECT_NEAR(wait * 10, std::round(wait * 10), 1e-3) << "steps of 0.1 s";
        waits.insert(wait);
        // Removed again so that the scene holds no more than one of these extra characters at a
        // time.
        t.walk.scene->remove_object(fresh.get());
    }
    EXPECT_GT(waits.size(), 10u);
}

TEST(Population, ADueWalkPlacesTheCharacterAtAPointAndSendsItToAnother)
{
    PopulationTown t(population_always);
    t.wait_idle();
    AHPopulationSceneObject& people = *t.people;
    ASSERT_FALSE(people.target().empty());
    EXPECT_TRUE(t.shown());
    EXPECT_EQ(people.current_vehicle_group(), "tower");
    EXPECT_TRUE(people.current_vehicle() == "broom" || people.current_vehicle() == "carpet");
    const std::string start = people.subject_walker().current_point();
    EXPECT_NE(start, people.target());
    // The point names are single letters, so one search in the joined string covers all four.
    EXPECT_NE(std::string("lrud").find(start), std::string::npos) << "placed at a listed point";
    EXPECT_FALSE(people.subject_walker().is_stopped());
    // The pointer cast gives null for any other renderable type, so this checks the concrete
    // class.
    EXPECT_TRUE(dynamic_cast<orvel::kiln_game::ash_hollow::AHSubjectRenderable*>(
        people.subject_renderable().get()));

    // The target's name is emptied on arrival and so serves as the end condition; the bound of 100
    // half-second steps stops a walk that does not arrive.
    for (int i = 0; i < 100 && !people.target().empty(); ++i)
        people.on_update(0.5f);
    EXPECT_TRUE(people.target().empty()) << "arrived";
    EXPECT_FALSE(t.shown());
    // No update runs between the arrival and this check, so the new wait was drawn in the same
    // step that ended the walk.
    EXPECT_GE(people.idle_timer(), 10.0f) << "a new idle time";
}

TEST(Population, ADuskStopsNewWalksAndLetsARunningOneFinish)
{
    // Either action sets the same dusk state, so both go through the same sequence.
    for (const char* name : {"enable_dusk", "enable_blood_dusk"}) {
        PopulationTown t(population_always);
        t.enable(name, true);
        EXPECT_TRUE(t.people->dusk());
        t.wait_idle();
        EXPECT_TRUE(t.people->target().empty()) << name;
        EXPECT_FALSE(t.shown());
        t.enable(name, false);
        t.wait_idle();
        ASSERT_FALSE(t.people->target().empty()) << name;
        // Dusk falls again while the walk is under way. It only keeps new walks from starting, so
        // the target must still be reached.
        t.enable(name, true);
        for (int i = 0; i < 100 && !t.people->target().empty(); ++i)
            t.people->on_update(0.5f);
        EXPECT_TRUE(t.people->target().empty()) << "the running walk finished";
    }
}

TEST(Population, WhileTheTownIsHiddenNoIdleTimeIsDrawn)
{
    PopulationTown t(population_always);
    t.hide_city(true);
    // A whole second passes, yet the timer stays at zero because drawing a wait is put off while
    // the town is hidden.
    t.people->on_update(1.0f);
    EXPECT_FLOAT_EQ(t.people->idle_timer(), 0.0f);
    t.hide_city(false);
    t.people->on_update(0.0f);
    EXPECT_GE(t.people->idle_timer(), 10.0f);
    // A walk that falls due while hidden still starts.
    t.hide_city(true);
    // The wait was drawn while the town was visible; it runs out during the hiding, which blocks
    // only the drawing of a new one.
    t.people->on_update(t.people->idle_timer());
    EXPECT_FALSE(t.people->target().empty());
}

TEST(Population, TheHerosOwnTowerVehicleIsNeverChosen)
{
    PopulationTown t(population_always);
    const auto& vehicles = *t.walk.vehicles;
    // The last two arguments are the hero's vehicle group and vehicle, so tower and broom leave
    // only the carpet.
    EXPECT_EQ(AHPopulationSceneObject::eligible_vehicles(vehicles, "tower", "broom"),
              std::vector<std::string>{"carpet"});
    // The name alone does not exclude a vehicle: a broom of the hero's in the road group is a
    // different one from the tower's broom.
    EXPECT_EQ(AHPopulationSceneObject::eligible_vehicles(vehicles, "road", "broom"),
              (std::vector<std::string>{"broom", "carpet"}));
    EXPECT_EQ(AHPopulationSceneObject::eligible_vehicles(vehicles, "", ""),
              (std::vector<std::string>{"broom", "carpet"}));
}

TEST(Population, TheShuffleSwapsEachPositionWithARandomEarlierOne)
{
    // The raw numbers are recorded first and the generator is seeded again below, so the shuffle
    // consumes exactly the same ones.
    platform::srand(3);
    std::vector<int> draws;
    for (int i = 0; i < 3; ++i)
        draws.push_back(platform::rand());
    std::vector<std::string> expected{"a", "b", "c", "d"};
    // Position i swaps with draw % (i + 1), which lies between 0 and i, so an element may also
    // stay where it is. With a draw of 7 at i = 2, 7 % 3 = 1 and positions 2 and 1 change places.
    // Four names need three draws.
    for (std::size_t i = 1; i < 4; ++i)
        std::swap(expected[i], expected[static_cast<std::size_t>(draws[i - 1]) % (i + 1)]);
    platform::srand(3);
    std::vector<std::string> names{"a", "b", "c", "d"};
    AHPopulationSceneObject::shuffle(names);
    EXPECT_EQ(names, expected);
}

TEST(Population, WithoutTwoUsablePointsOrAVehicleNoWalkStarts)
{
    struct Case
    {
        const char* attributes;
        const char* vehicles;
    };
    // The first case has a single usable point name, and the last has two points but only a road
    // group, so no tower vehicle. Equal minimum and maximum times make each wait exactly 1.
    const Case cases[] = {
        {R"(probability="1" min_idle_time="1" max_idle_time="1" points="l; ; ")", ""},
        {R"(probability="1" min_idle_time="1" max_idle_time="1" points="")", ""},
        {R"(probability="1" min_idle_time="1" max_idle_time="1" points="l; r")",
         R"(<vehicles groups="road"><road vehicles="cart"><cart speed="50"/></road></vehicles>)"},
    };
    for (const Case& c : cases) {
        PopulationTown t(c.attributes, c.vehicles);
        for (int i = 0; i < 5; ++i)
            t.wait_idle();
        EXPECT_TRUE(t.people->target().empty()) << c.attributes << c.vehicles;
        EXPECT_FALSE(t.shown()) << c.attributes << c.vehicles;
        // A failed attempt must draw a new wait in the same step; otherwise the timer would stand
        // at zero here.
        EXPECT_FLOAT_EQ(t.people->idle_timer(), 1.0f) << "a new idle time after each attempt";
    }
    // Empty names are skipped: two usable points make a walk between them.
    PopulationTown t(R"(probability="1" min_idle_time="1" max_idle_time="1" points="; l; ; r;")");
    t.wait_idle();
    EXPECT_TRUE(t.people->target() == "l" || t.people->target() == "r");
}

TEST(Population, TheBlockKeepsTheFlagsAndALoadedWalkerStaysHidden)
{
    PopulationTown t(population_always);
    // Dusk is switched on and one update is run so that both saved flags are true and stand out
    // from their initial state.
    t.enable("enable_dusk", true);
    t.people->on_update(0);
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { t.people->write(out); });
    const std::size_t header = logic_test::saved([](orvel::io::OStream&) {}).size();
    // The block starts right after the stream's header with its version, here 0; the two flags are
    // its last two bytes.
    EXPECT_EQ(bytes.substr(header, 4), raw32(0));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\1\1", 2));

    auto loaded = boost::make_shared<AHPopulationSceneObject>();
    {
        logic_test::LoadStream load(bytes);
        loaded->read(load.in);
    }
    EXPECT_TRUE(loaded->started());
    EXPECT_TRUE(loaded->dusk());
    // The original leaves first, so the loaded character takes its place instead of joining it.
    t.walk.scene->remove_object(t.people.get());
    t.walk.scene->add_object(loaded);
    EXPECT_FALSE(loaded->subject_renderable()->is_visible());

    std::string newer = bytes;
    // Only the version is changed and the rest stays valid, so the refusal can have no other
    // cause.
    newer.replace(header, 4, raw32(1));
    logic_test::LoadStream load(newer);
    AHPopulationSceneObject read;
    EXPECT_THROW(read.read(load.in), orvel::io::IOVersionException);
}

TEST(Population, ACopyIsANewCharacterWithItsOwnHandlers)
{
    PopulationTown t(population_always);
    // The original is in the middle of a walk when it is copied, so there is a target and a
    // visible renderable that the copy must not take over.
    t.wait_idle();
    ASSERT_TRUE(t.shown());
    auto copy = boost::make_shared<AHPopulationSceneObject>(*t.people);
    EXPECT_FALSE(copy->subject_renderable()) << "not the original's renderable";
    EXPECT_TRUE(copy->target().empty());
    // With the original out of the scene and the fixture's pointer dropped, the dusk below can
    // reach the copy only through handlers of its own.
    t.walk.scene->remove_object(t.people.get());
    t.people.reset();
    t.walk.scene->add_object(copy);
    t.enable("enable_dusk", true);
    EXPECT_TRUE(copy->dusk());
    EXPECT_FALSE(copy->subject_renderable()->is_visible());
}

} // namespace
