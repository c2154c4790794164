// The altar: the walk its move request starts, the visit on arrival with and
// without a callback, given-up visits and its saved block in versions 0-2.

#include "sun_vale/hero/HeroTown.h"

#include "sun_vale/home/AltarSceneObject.h"
#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::HeroTown;

// Fixture for the altar tests. The settings text gives the altar its subject point, point_3, and
// one town update follows the adding, before a test sends its first request. Requests go in
// through `move` as custom actions, while the tests call the altar's `on_update` directly, so that
// what the request does and what the arrival does can be checked apart.
struct AltarTestTown
{
    AltarTestTown() : town("", "<altar subject_point=\"point_3\"/>")
    {
        town.scene->add_object(altar);
        town.update();
    }
    // A null `instantly` leaves the key out of the request altogether, which is a different case
    // from sending "false".
    void move(const std::string& building, const char* instantly)
    {
        std::map<std::string, std::string> values{{"building_name", building}};
        if (instantly)
            values["instantly"] = instantly;
        town.custom("move_hero_to_building", values);
    }

    HeroTown town;
    // Built by its initializer before the constructor body runs, so `add_object` receives a live
    // altar.
    boost::shared_ptr<sv::AltarSceneObject> altar = boost::make_shared<sv::AltarSceneObject>();
};

TEST(Altar, AnInstantMoveIsCountedAtTheNextUpdate)
{
    AltarTestTown test;
    int visits = 0;
    test.altar->set_visit_callback([&] { ++visits; });
    test.move("altar", "true");
    EXPECT_EQ(test.altar->target_point(), "point_3");
    EXPECT_EQ(test.town.hero->subject_walker().current_point(), "point_3");
    // The hero already stands on point_3 here, but the request itself counts nothing; the altar
    // notices the arrival in `on_update`.
    EXPECT_EQ(visits, 0);
    test.altar->on_update(0.1f);
    EXPECT_EQ(visits, 1);
    EXPECT_TRUE(test.altar->complete());
    // An empty target means that no visit is pending any more.
    EXPECT_TRUE(test.altar->target_point().empty());
}

TEST(Altar, WithoutCallbackTheArrivalOnlyClearsTheTarget)
{
    AltarTestTown test;
    test.move("altar", "true");
    test.altar->on_update(0.1f);
    EXPECT_TRUE(test.altar->target_point().empty());
    // The same arrival with a callback set makes the altar complete; reaching the point is not
    // enough.
    EXPECT_FALSE(test.altar->complete());
}

TEST(Altar, AnotherBuildingGivesTheVisitUpAndAMissingFlagChangesNothing)
{
    AltarTestTown test;
    int visits = 0;
    test.altar->set_visit_callback([&] { ++visits; });
    test.move("altar", "false");
    EXPECT_EQ(test.altar->target_point(), "point_3");
    // Without the flag the request is ignored as a whole, even though it names another building.
    test.move("mill", nullptr);
    EXPECT_EQ(test.altar->target_point(), "point_3");
    test.move("mill", "false");
    EXPECT_TRUE(test.altar->target_point().empty());
    // The hero is then put on point_3 by the walker and not by a request for the altar. With no
    // target pending, standing on the right point must not count as a visit.
    test.move("mill", "true");
    test.town.hero->subject_walker().go_to_point("point_3", true);
    test.altar->on_update(0.1f);
    EXPECT_EQ(visits, 0);
}

TEST(Altar, TheTooltipGoesOnLeaveAndOnDeactivation)
{
    AltarTestTown test;
    // The town may have attached controls of its own, so the tooltip is measured as one more than
    // this count.
    const std::size_t attached = test.town.attached.size();
    test.altar->on_over();
    EXPECT_TRUE(test.altar->tooltip_shown());
    EXPECT_EQ(test.town.attached.size(), attached + 1);
    test.altar->on_leave();
    EXPECT_FALSE(test.altar->tooltip_shown());
    test.altar->on_over();
    test.altar->deactivate();
    EXPECT_FALSE(test.altar->tooltip_shown());
}

TEST(Altar, AClickWalksTheHeroThere)
{
    AltarTestTown test;
    test.altar->on_click({0, 0});
    EXPECT_EQ(test.altar->target_point(), "point_3");
    // The click sends the same request that `move` sends, and the altar picks its target from that
    // request.
    EXPECT_EQ(test.town.count("custom:move_hero_to_building"), 1u);
}

TEST(Altar, SavedBlocksOfEveryVersionRead)
{
    sv::AltarSceneObject source;
    for (const int version : {0, 1, 2}) {
        // Builds each old layout by hand: version number, base block and target point, then the
        // complete flag from version 1 on, and two floats and two flags from version 2 on. A
        // version 0 block ends after "point_9", so its altar must come back not complete.
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t(version));
            // The qualified call bypasses the virtual override and writes just the base part; a
            // plain `write` would put a whole current block inside the old one.
            source.MaterialSceneObject::write(out);
            out.write_string("point_9");
            if (version >= 1)
                out.write_bool(true);
            if (version >= 2) {
                out.write_float(1.0f);
                out.write_float(0.2f);
                out.write_bool(false);
                out.write_bool(false);
            }
        });
        sv::AltarSceneObject back;
        logic_test::LoadStream load(bytes);
        back.read(load.in);
        EXPECT_EQ(back.target_point(), "point_9") << version;
        EXPECT_EQ(back.complete(), version >= 1) << version;
        EXPECT_EQ(back.name(), "altar");
    }
    // What the altar writes reads back.
    AltarTestTown test;
    test.altar->set_visit_callback([] {});
    test.move("altar", "true");
    // This update counts the visit, so the block saved below carries a complete flag that differs
    // from a new altar's.
    test.altar->on_update(0.1f);
    test.move("altar", "false");
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { test.altar->write(out); });
    sv::AltarSceneObject back;
    logic_test::LoadStream load(bytes);
    back.read(load.in);
    EXPECT_TRUE(back.complete());
}

} // namespace
