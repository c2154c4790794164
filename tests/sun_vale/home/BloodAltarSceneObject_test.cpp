// The blood altar: the cut point of the way, the listing of the way's
// points, the slow walk through the real walker with its drain, the speed
// given back when the walk ends and the refused newer block.

#include "sun_vale/hero/HeroTown.h"

#include <gtest/gtest.h>

#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectWay.h"
#include "game/gui/ways/WayWalkController.h"
#include "orvel/Exception.h"
#include "sun_vale/home/BloodAltarSceneObject.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
namespace gui = orvel::kiln_game::gui;

TEST(BloodAltar, CutIndexTable)
{
    // The index is the fraction of the last index, rounded down: 5 points at 0.74 give 0.74 * 4 =
    // 2.96, so 2. Fractions outside 0 to 1 act as the nearer end, so 1.5 gives 4 and -0.5 gives 0.
    // One point or none gives 0, so with an empty list the result is not a valid index.
    const struct
    {
        std::size_t count;
        float fraction;
        std::size_t index;
    } cases[] = {{5, 0.0f, 0}, {5, 1.0f, 4},  {5, 0.5f, 2}, {3, 0.5f, 1}, {5, 0.74f, 2},
                 {5, 1.5f, 4}, {5, -0.5f, 0}, {1, 1.0f, 0}, {0, 0.5f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(sv::BloodAltarSceneObject::cut_index(c.count, c.fraction), c.index)
            << c.count << " " << c.fraction;
}

TEST(BloodAltar, TheListingFollowsTheLinksFromTheFirstPoint)
{
    auto point = [](const char* name) { return boost::make_shared<gui::SubjectPoint>(name, "", "main"); };
    gui::SubjectWay way("w");
    way.set_start(point("a"));
    way.add_link("a", point("b"));
    way.add_link("b", point("c"));
    way.add_link("c", point("d"));
    // The start point is part of the listing, so a way of three links lists four points;
    // `cut_index` counts in points, not links.
    EXPECT_EQ(sv::BloodAltarSceneObject::way_points(way), (std::vector<std::string>{"a", "b", "c", "d"}));
}

// Fixture for the blood altar at point_3. Its `move` asks for a real walk, never an instant one,
// because the slowing, the drain and the cut point belong to the walk.
struct BloodAltarTown
{
    BloodAltarTown() : town("", "<blood_altar subject_point=\"point_3\"/>")
    {
        town.scene->add_object(altar);
        town.update();
    }
    void move(const std::string& building)
    {
        town.custom("move_hero_to_building", {{"building_name", building}, {"instantly", "false"}});
    }

    sun_vale_test::HeroTown town;
    boost::shared_ptr<sv::BloodAltarSceneObject> altar = boost::make_shared<sv::BloodAltarSceneObject>();
};

TEST(BloodAltar, AnotherBuildingEndsTheVisitAndRestoresTheSpeed)
{
    BloodAltarTown test;
    gui::WayWalkController& walker = test.town.hero->subject_walker();
    // This fixture sets no speed of its own, so the town's speed is noted as the value to come
    // back to.
    const float speed = walker.speed();
    // A fraction of 1 cuts at the last point, which leaves the target at the subject point itself.
    test.altar->way_stop_fraction = 1.0f;
    test.move("blood_altar");
    EXPECT_EQ(test.altar->target_point(), "point_3");
    test.move("mill");
    EXPECT_TRUE(test.altar->target_point().empty());
    EXPECT_FLOAT_EQ(walker.speed(), speed);
}

// The way point_1 - point_2 - point_3 lists three points: a half cuts the
// walk at point_2, the very next point of the hero's way.
struct BloodAltarWalk : BloodAltarTown
{
    // The numbers make the drain easy to follow. The altar slows the walker from 300 to 100, and
    // the way to point_2 is 100 long, so the walk takes one second and an update of 0.25 covers a
    // quarter of it.
    BloodAltarWalk()
    {
        walker.set_speed(300);
        town.hero->params.morale = 10;
        town.hero->params.magic_units = 6;
        altar->way_stop_fraction = 0.5f;
        // The callback holds `this`, so the fixture must stay where it was built for as long as
        // the altar can call it.
        altar->set_visit_callback([this] { ++visits; });
    }
    // The base class is built first, so the town and its hero exist when this reference is bound.
    gui::WayWalkController& walker = town.hero->subject_walker();
    int visits = 0;
};

TEST(BloodAltar, TheSlowWalkDrainsInProportionAndStopsAtTheCutPoint)
{
    BloodAltarWalk test;
    test.move("blood_altar");
    EXPECT_EQ(test.altar->target_point(), "point_2");
    EXPECT_FLOAT_EQ(test.walker.speed(), 100);
    ASSERT_TRUE(test.walker.way());
    EXPECT_FLOAT_EQ(test.walker.way()->length(), 100);
    EXPECT_FLOAT_EQ(test.walker.walked_distance(), 0);

    // The hero moves before the altar looks: a quarter, then a half.
    test.town.update(0.25f);
    // A quarter of the way is walked, so three quarters remain: 10 * 0.75 = 7.5 and 6 * 0.75 =
    // 4.5.
    EXPECT_FLOAT_EQ(test.town.hero->params.morale, 7.5f);
    EXPECT_FLOAT_EQ(test.town.hero->params.magic_units, 4.5f);
    test.town.update(0.25f);
    // The drain is reckoned from the values at the start of the walk, not from the last update: 10
    // * 0.5 = 5, while halving the 7.5 left before would give 3.75.
    EXPECT_FLOAT_EQ(test.town.hero->params.morale, 5);
    EXPECT_FLOAT_EQ(test.town.hero->params.magic_units, 3);
    EXPECT_EQ(test.visits, 0);

    test.town.update(0.5f);
    EXPECT_EQ(test.walker.current_point(), "point_2");
    EXPECT_EQ(test.visits, 1);
    EXPECT_TRUE(test.altar->target_point().empty());
    // The visit is counted, but without `run_to_end` the altar does not become complete.
    EXPECT_FALSE(test.altar->complete());
    EXPECT_FLOAT_EQ(test.walker.speed(), 300);
    // Whatever is left on arrival is only noted; the check is that later updates neither drain
    // more nor count the visit again.
    const float morale = test.town.hero->params.morale;
    test.town.update(0.5f);
    EXPECT_FLOAT_EQ(test.town.hero->params.morale, morale);
    EXPECT_EQ(test.visits, 1);
}

TEST(BloodAltar, TheLimitsAreAddedAndRunToEndCompletes)
{
    BloodAltarWalk test;
    test.altar->morale_limit = 2;
    test.altar->mana_limit = 1;
    test.altar->run_to_end = true;
    test.move("blood_altar");
    test.town.update(0.5f);
    // The limit is added on top of the share that is left, it is not a lower bound: 2 + 10 * 0.5 =
    // 7, and for the mana 1 + 6 * 0.5 = 4.
    EXPECT_FLOAT_EQ(test.town.hero->params.morale, 7);
    EXPECT_FLOAT_EQ(test.town.hero->params.magic_units, 4);
    test.town.update(0.5f);
    EXPECT_EQ(test.visits, 1);
    EXPECT_TRUE(test.altar->complete());
}

TEST(BloodAltar, ASecondRequestRestartsTheDrainWithoutSlowingAgain)
{
    BloodAltarWalk test;
    test.altar->way_stop_fraction = 1.0f;
    test.move("blood_altar");
    EXPECT_EQ(test.altar->target_point(), "point_3");
    test.town.update(0.5f);
    // The second request takes this value as its new start, so the drain that has already happened
    // is kept.
    const float morale = test.town.hero->params.morale;
    EXPECT_LT(morale, 10);
    test.move("blood_altar");
    // Still 100: slowing the already slowed walker again would give a third of 100, and the wrong
    // speed would be restored at the end.
    EXPECT_FLOAT_EQ(test.walker.speed(), 100);
    EXPECT_EQ(test.altar->target_point(), "point_3");
    // The new way starts at the point the hero left: the part of the
    // segment behind him counts as walked on it.
    test.town.update(0);
    ASSERT_TRUE(test.walker.way());
    EXPECT_FLOAT_EQ(test.town.hero->params.morale,
                    morale * (1 - test.walker.walked_distance() / test.walker.way()->length()));
    // The limit of 40 steps, ten seconds in all, lets a walk that never arrives fail the checks
    // below instead of hanging the test.
    for (int step = 0; step < 40 && test.visits == 0; ++step)
        test.town.update(0.25f);
    EXPECT_EQ(test.visits, 1);
    EXPECT_EQ(test.walker.current_point(), "point_3");
    EXPECT_FLOAT_EQ(test.walker.speed(), 300);
}

TEST(BloodAltar, AnInstantMoveGoesToTheSubjectPointWithoutDraining)
{
    BloodAltarWalk test;
    test.town.custom("move_hero_to_building", {{"building_name", "blood_altar"}, {"instantly", "true"}});
    // The fixture's fraction of 0.5 would cut a walk at point_2; an instant move ignores it.
    EXPECT_EQ(test.walker.current_point(), "point_3");
    EXPECT_FLOAT_EQ(test.walker.speed(), 300);
    test.town.update(0.1f);
    EXPECT_EQ(test.visits, 1);
    EXPECT_FLOAT_EQ(test.town.hero->params.morale, 10);
}

TEST(BloodAltar, BlocksNewerThanZeroAreRefused)
{
    sv::BloodAltarSceneObject source;
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { source.write(out); });
    sv::BloodAltarSceneObject back;
    logic_test::LoadStream load(bytes);
    EXPECT_NO_THROW(back.read(load.in));
    // This block holds nothing but its version number, so the refusal has to come before any other
    // field is read.
    const std::string newer =
        logic_test::saved([](orvel::io::OStream& out) { out.write_raw32(std::int32_t{1}); });
    logic_test::LoadStream newer_load(newer);
    // Written out instead of using EXPECT_THROW because the message is checked too; ADD_FAILURE is
    // reached only when the read returns without throwing.
    try {
        back.read(newer_load.in);
        ADD_FAILURE() << "version 1 read";
    } catch (const orvel::io::IOVersionException& e) {
        EXPECT_STREQ(e.what(), "Attempt to load a newer version (1) of io-block IO. The maximum supported "
                               "loadable version: 0");
    }
}

} // namespace
