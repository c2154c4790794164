// The building screen's pop-ups: where the info tooltip stands, and the two
// helps sliding in from above and out again.
#include "ash_hollow/screens/building/BuildingHelpTooltips.h"

#include "ash_hollow/screens/NoMoneyHelpControl.h"
#include "ash_hollow/screens/RequirementsControl.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using orvel::math::Box2;
using orvel::math::Point2;

// The high start speed lets a slide end well within the ten updates of 0.1 seconds that the tests
// play. The info tooltip's design is empty, so its box comes out exactly as large as its content.
const char* const design = R"(<root>
    <common><tooltips><info/></tooltips>
      <arrive_controllers><requirements start_speed="100000"/></arrive_controllers></common>
    <gui><help_no_money_control><desc position="0; 0" dimensions="200; 20"/>
      <goto position="0; 40" dimensions="80; 20"/></help_no_money_control></gui>
</root>)";
const char* const texts =
    R"(<root><gui><help_no_money_control desc="Not enough money." goto="Earn some"/></gui></root>)";

// A bare control with nothing but a size, since placement depends on the content's dimensions
// alone.
boost::shared_ptr<orvel::kiln::Control> content_of(int width, int height)
{
    auto content = boost::make_shared<orvel::kiln::Control>();
    content->set_dimensions({width, height});
    return content;
}

// The layer is declared before the helps because they take it when they are built. It gets its
// size only in the constructor body, so the helps cannot count on its dimensions during their own
// construction.
struct Helps
{
    Helps() { layer->set_dimensions({1024, 768}); }

    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign screens{design, texts};
    boost::shared_ptr<orvel::kiln::Control> layer = boost::make_shared<orvel::kiln::Control>();
    ah::BuildingHelpTooltips helps{town.scene.get(), layer};
};

// The anchor's x is the same in each case, so a case varies only the anchor's y and the content's
// height. The expected box is given as left, top, right and bottom.
struct PlacementCase
{
    int anchor_y;
    int height;
    Box2<int> expected;
};

class InfoTooltipPlacement : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(InfoTooltipPlacement, StandsLeftOfTheDesignPointInsideTheZone)
{
    Helps h;
    const PlacementCase& c = GetParam();
    // The right edge lands at 512 for the anchor x of 777, and the content's width of 200 puts the
    // left edge at 312. The anchor's y decides only the vertical place.
    const Box2<int> placed = h.helps.set_tooltip_info(content_of(200, c.height), {777, c.anchor_y});
    EXPECT_EQ(placed, c.expected);
    ASSERT_TRUE(h.helps.info_tooltip());
    EXPECT_EQ(h.helps.info_tooltip()->position(), (Point2<int>{c.expected.x1, c.expected.y1}));
    EXPECT_EQ(h.helps.info_tooltip()->parent(), h.layer.get());
}

// The zone runs from 90 down to 570. A top of 300 fits and is kept, and 50 is moved down to 90. At
// 500 a height of 100 would end at 600, so the top moves up to 470. A height of 600 gives 570 -
// 600 = -30, above the zone's top.
INSTANTIATE_TEST_SUITE_P(BuildingTooltipZone, InfoTooltipPlacement,
                         testing::Values(PlacementCase{300, 100, {312, 300, 512, 400}},
                                         PlacementCase{50, 100, {312, 90, 512, 190}},
                                         PlacementCase{500, 100, {312, 470, 512, 570}},
                                         // Taller than the zone: the bottom rule wins.
                                         PlacementCase{50, 600, {312, -30, 512, 570}}));

TEST(BuildingInfoTooltip, EmptyContentOrClosingClearsTheTooltipAndAnswersNothing)
{
    Helps h;
    auto content = content_of(200, 100);
    h.helps.set_tooltip_info(content, {0, 300});
    ASSERT_TRUE(h.helps.info_tooltip());
    // A weak pointer watches the tooltip without keeping it alive, so its expiry proves that
    // neither the helps nor the layer still holds it.
    boost::weak_ptr<orvel::kiln::Tooltip> shown = h.helps.info_tooltip();
    EXPECT_EQ(h.helps.set_tooltip_info({}, {0, 300}), Box2<int>());
    EXPECT_FALSE(h.helps.info_tooltip());
    // Released, so it has left the layer with its content.
    EXPECT_TRUE(shown.expired());
    // The test still owns the content, which outlives its tooltip and must not be left pointing at
    // a destroyed parent.
    EXPECT_EQ(content->parent(), nullptr);

    h.helps.set_tooltip_info(content_of(200, 100), {0, 300});
    h.helps.set_closing(true);
    // While closing, valid content is refused as well, and the tooltip already standing is cleared
    // instead of being kept.
    EXPECT_EQ(h.helps.set_tooltip_info(content_of(200, 100), {0, 300}), Box2<int>());
    EXPECT_FALSE(h.helps.info_tooltip());
}

TEST(BuildingInfoTooltip, ANewTooltipReplacesTheOldOneOnTheLayer)
{
    Helps h;
    h.helps.set_tooltip_info(content_of(200, 100), {0, 300});
    boost::weak_ptr<orvel::kiln::Tooltip> first = h.helps.info_tooltip();
    h.helps.set_tooltip_info(content_of(100, 50), {0, 300});
    // The first tooltip expires only if the layer lets go of it too, not just the helps.
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(h.helps.info_tooltip()->parent(), h.layer.get());
}

// Default data is enough for the tests that look only at the sliding and not at what is required.
boost::shared_ptr<ah::RequirementsControl> requirement(const orvel::kiln_game::logic::BaseScene* scene)
{
    orvel::kiln_game::sun_vale::RequirementData data;
    return boost::make_shared<ah::RequirementsControl>(scene, data);
}

TEST(BuildingRequirementsHelp, SlidesInFromAboveAndASecondShowReplacesTheFirst)
{
    Helps h;
    // The place is handed over as a callback and has to be set before the show, which takes the
    // slide's target from it.
    h.helps.set_requirements_position([] { return Point2<int>{40, 60}; });
    h.helps.show_requirements(requirement(h.town.scene.get()));
    const auto first = h.helps.requirements_tooltip();
    ASSERT_TRUE(first);
    const int height = first->dimensions().height;
    // A top of minus its own height puts the bottom edge at 0, just out of sight above the layer.
    // Only y changes during the slide; x is already the final 40.
    EXPECT_EQ(first->position(), (Point2<int>{40, -height}));
    const auto* record = h.helps.mover().record(ah::BuildingHelpTooltips::requirements_name);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->shown, (Point2<int>{40, 60}));
    EXPECT_EQ(record->hidden, (Point2<int>{40, -height}));
    for (int i = 0; i < 10; ++i)
        h.helps.on_update(0.1f);
    EXPECT_EQ(first->position(), (Point2<int>{40, 60}));

    h.helps.show_requirements(requirement(h.town.scene.get()));
    // The test still holds the first tooltip, so the new one cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(h.helps.requirements_tooltip(), first);
    EXPECT_EQ(h.helps.requirements_tooltip()->position(), (Point2<int>{40, -height}));
    // The mover keeps one record per name and must now follow the new tooltip, or updates would go
    // on moving the old one. It holds the control weakly, hence the lock.
    EXPECT_EQ(h.helps.mover().record(ah::BuildingHelpTooltips::requirements_name)->control.lock(),
              h.helps.requirements_tooltip());
}

TEST(BuildingRequirementsHelp, AnEmptyControlKeepsTheTooltipAndSlidesItOut)
{
    Helps h;
    h.helps.set_requirements_position([] { return Point2<int>{40, 60}; });
    h.helps.show_requirements(requirement(h.town.scene.get()));
    for (int i = 0; i < 10; ++i)
        h.helps.on_update(0.1f);
    const auto shown = h.helps.requirements_tooltip();
    // Here an empty control means "slide out", unlike the info tooltip, which is dropped at once.
    // The same object stays on the layer above the visible area.
    h.helps.show_requirements({});
    EXPECT_EQ(h.helps.requirements_tooltip(), shown);
    for (int i = 0; i < 10; ++i)
        h.helps.on_update(0.1f);
    EXPECT_EQ(shown->position(), (Point2<int>{40, -shown->dimensions().height}));
    EXPECT_EQ(shown->parent(), h.layer.get());
}

TEST(BuildingRequirementsHelp, ItsGoButtonReachesTheScreenAndAPressSlidesItOut)
{
    Helps h;
    std::vector<std::string> gone;
    h.helps.set_go_to_requirement([&](orvel::kiln_game::sun_vale::RequirementData data) { gone.push_back(data.name); });
    orvel::kiln_game::sun_vale::RequirementData data;
    data.name = "strength";
    auto control = boost::make_shared<ah::RequirementsControl>(h.town.scene.get(), data);
    h.helps.show_requirements(control);
    for (int i = 0; i < 10; ++i)
        h.helps.on_update(0.1f);
    // Checked before the call, so that a callback nobody connected ends the test here instead of
    // being invoked.
    ASSERT_TRUE(control->impl().on_goto);
    control->impl().on_goto(data);
    EXPECT_EQ(gone, (std::vector<std::string>{"strength"}));
    ASSERT_TRUE(control->impl().on_click);
    control->impl().on_click();
    // Either state is accepted, because the test does not depend on whether the slide out has
    // already finished.
    EXPECT_TRUE(h.helps.mover().is_hiding(ah::BuildingHelpTooltips::requirements_name) ||
                h.helps.mover().is_hidden(ah::BuildingHelpTooltips::requirements_name));
}

TEST(BuildingNoMoneyHelp, ItsGoButtonReachesTheScreenAndBothHelpsStand)
{
    Helps h;
    int gone = 0;
    h.helps.set_go_to_job_building([&] { ++gone; });
    h.helps.show_requirements(requirement(h.town.scene.get()));
    // The two helps are kept under separate names in the mover, so showing this one leaves the
    // requirements tooltip standing.
    h.helps.show_no_money_help();
    ASSERT_TRUE(h.helps.no_money_tooltip());
    EXPECT_TRUE(h.helps.requirements_tooltip());
    EXPECT_TRUE(h.helps.mover().is_showing(ah::BuildingHelpTooltips::no_money_name) ||
                h.helps.mover().is_shown(ah::BuildingHelpTooltips::no_money_name));
    // The tooltip hands out its content as a general control; the cast gives null if it holds
    // anything other than the no-money help.
    auto* help = dynamic_cast<ah::NoMoneyHelpControl*>(h.helps.no_money_tooltip()->content());
    ASSERT_TRUE(help);
    help->impl().on_goto();
    EXPECT_EQ(gone, 1);

    boost::weak_ptr<orvel::kiln::Tooltip> no_money = h.helps.no_money_tooltip();
    boost::weak_ptr<orvel::kiln::Tooltip> requirements = h.helps.requirements_tooltip();
    // Both tooltips go at once, with no slide and no further update. The weak pointers taken above
    // show that nothing else keeps them alive.
    h.helps.drop_all();
    EXPECT_TRUE(no_money.expired());
    EXPECT_TRUE(requirements.expired());
}

} // namespace
