// The home on the map: its picture follows the upgrade level and changes on
// "home_upgrade", its saved block, the disabled-function tooltip and the
// builder's "home" type.

#include "sun_vale/hero/HeroTown.h"

#include "game/core/ActionDispatcher.h"
#include "orvel_kiln_gui/text/StaticText.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/home/HomeSceneObject.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
using sun_vale_test::HeroTown;
using sun_vale_test::LevelFolder;
using sun_vale_test::solid;

// The three widths differ (8, 6 and 5), so picture_width() alone tells which file was chosen. The
// picture of level 1 is "cottage_2", so its suffix is one above the level number, and no file is
// written for level 2.
void home_test_pictures()
{
    LevelFolder::picture("main", "cottage", solid(8, 8));
    LevelFolder::picture("main", "locked_buildings/cottage", solid(6, 6));
    LevelFolder::picture("main", "home_upgrades/cottage_2", solid(5, 3));
}

// Level 0 has two items and levels 1 and 2 one each: buying a and b leads to level 1, then buying
// c leads to level 2.
const char* const home_test_more = R"(<home><upgrades>
    <level_0 upgrade_items="a; b"/><level_1 upgrade_items="c"/><level_2 upgrade_items="d"/>
</upgrades></home>)";

struct HomeTestTown
{
    HomeTestTown(bool enabled = true)
        : town("", std::string("<cottage subject_point=\"point_1\" enabled=\"") + (enabled ? "true" : "false") +
                       "\"/>",
               home_test_more, home_test_pictures)
    {
        // Both objects are in the scene before update() runs, so the tests can check the picture
        // straight after construction.
        town.scene->add_object(upgrade);
        town.scene->add_object(home);
        town.update();
    }
    int picture_width() const
    {
        // A missing renderable, one of another kind and one without an image all give -1, which
        // matches none of the test pictures.
        auto* picture = dynamic_cast<sv::ImageSceneObjectRenderable*>(home->renderable().get());
        return picture ? picture->image() ? picture->dimensions().width : -1 : -1;
    }

    // Members are built in this order and destroyed in reverse, so the town outlives the two
    // pointers held here.
    HeroTown town;
    boost::shared_ptr<sv::SVHomeUpgradeSceneObject> upgrade = boost::make_shared<sv::SVHomeUpgradeSceneObject>();
    boost::shared_ptr<sv::HomeSceneObject> home = boost::make_shared<sv::HomeSceneObject>("cottage");
};

TEST(Home, PictureFollowsTheUpgradeLevel)
{
    HomeTestTown test;
    EXPECT_EQ(test.town.scene->home_upgrade, test.upgrade);
    EXPECT_EQ(test.picture_width(), 8);
    // A purchase that leaves the level dispatches nothing; the picture stays.
    EXPECT_FALSE(test.upgrade->buy_item("a"));
    EXPECT_EQ(test.picture_width(), 8);
    EXPECT_TRUE(test.upgrade->buy_item("b"));
    // The level is already 1 here, yet the old picture stays: the home looks at the level again
    // only when "home_upgrade" is dispatched.
    EXPECT_EQ(test.picture_width(), 8);
    test.town.send("home_upgrade");
    EXPECT_EQ(test.picture_width(), 5);
    // Level 2 has no picture: no renderable, no fall back to the building's.
    EXPECT_TRUE(test.upgrade->buy_item("c"));
    test.town.send("home_upgrade");
    EXPECT_FALSE(test.home->renderable());
}

TEST(Home, ALockedHomeShowsTheLockedPictureOnlyAtLevelZero)
{
    HomeTestTown test(false);
    EXPECT_EQ(test.picture_width(), 6);
    test.upgrade->buy_item("a");
    test.upgrade->buy_item("b");
    test.town.send("home_upgrade");
    // The building is still disabled, but from level 1 on the upgrade picture (5 wide) takes the
    // place of the locked one (6 wide).
    EXPECT_EQ(test.picture_width(), 5);
}

TEST(Home, NoUpgradeHandlerWhileInactive)
{
    HomeTestTown test;
    test.home->deactivate();
    test.upgrade->buy_item("a");
    test.upgrade->buy_item("b");
    // The level is 1 and its picture exists, so a handler still registered would bring back a
    // 5-wide picture.
    test.town.send("home_upgrade");
    EXPECT_FALSE(test.home->renderable());
}

// The second layer's home-upgrade object is not the first layer's kind.
class HomeTestOtherUpgrade : public sv::HomeUpgradeSceneObject
{
};

TEST(Home, AnotherUpgradeKindIsRefused)
{
    HeroTown town("", "", "", home_test_pictures);
    town.scene->add_object(boost::make_shared<HomeTestOtherUpgrade>());
    // The scene accepts any object of the base kind, so the mismatch shows only in this cast,
    // which throws instead of returning null.
    EXPECT_THROW(sv::to_sv_home_upgrade(town.scene->home_upgrade), std::bad_cast);
}

TEST(Home, SavedBlockReadsAnyVersion)
{
    sv::HomeSceneObject home("cottage");
    for (const std::int32_t version : {0, 5, -1}) {
        const std::string changed = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(version);
            // The qualified call writes just the building's part, so the version word in front of
            // it is the one chosen by the loop.
            home.BuildingSceneObject::write(out);
        });
        sv::HomeSceneObject back;
        logic_test::LoadStream load(changed);
        EXPECT_NO_THROW(back.read(load.in)) << version;
        EXPECT_EQ(back.name(), "cottage");
    }
}

TEST(Home, DisabledFunctionTooltipWrapsAt512)
{
    HeroTown town;
    const auto tooltip = sv::make_disabled_function_tooltip("kitchen", *town.scene);
    ASSERT_TRUE(tooltip);
    auto* text = dynamic_cast<orvel::kiln::StaticText*>(tooltip->content());
    ASSERT_TRUE(text);
    // The width is checked as an upper bound because a short text may be narrower than the wrap
    // width.
    EXPECT_LE(text->dimensions().width, 512);
}

TEST(Home, PopModalStateIsDispatched)
{
    HeroTown town;
    int popped = 0;
    town.running.session->dispatcher().register_handler(
        orvel::kiln_game::logic::ActionId("pop_modal_state"),
        [&](const orvel::kiln_game::logic::BaseAction&) { ++popped; });
    sv::dispatch_pop_modal_state(town.running.session->dispatcher());
    // The count is checked without a town update in between, so the action has to reach its
    // handlers during the call itself.
    EXPECT_EQ(popped, 1);
}

} // namespace
