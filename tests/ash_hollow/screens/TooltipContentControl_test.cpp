// The pop-ups' content: its extent over its children, text spots placed by
// their design, and the framed info tooltip recipe.
#include "ash_hollow/screens/TooltipContentControl.h"

#include "kiln/fonts/TextSpot.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
using orvel::kiln::Control;

// Makes a bare control with a fixed place and size, so the expected extents follow from plain
// sums.
boost::shared_ptr<Control> child_at(int x, int y, int width, int height)
{
    auto child = boost::make_shared<Control>();
    child->set_position({x, y});
    child->set_dimensions({width, height});
    return child;
}

struct ExtentCase
{
    // Each entry is x, y, width and height, in the order in which child_at takes them.
    std::vector<std::array<int, 4>> children;
    orvel::math::Dimensions2<int> expected;
};

class TooltipContentExtent : public testing::TestWithParam<ExtentCase>
{
};

// The children go in with a zero offset, so their own places alone decide the extent.
TEST_P(TooltipContentExtent, ReachesTheFarthestEdges)
{
    auto content = boost::make_shared<ah::TooltipContentControl>();
    for (const auto& c : GetParam().children)
        content->add_control({0, 0}, child_at(c[0], c[1], c[2], c[3]));
    EXPECT_EQ(content->dimensions(), GetParam().expected);
    EXPECT_EQ(content->children().size(), GetParam().children.size());
}

// The extent is the largest right edge by the largest bottom edge, and these may come from
// different children. In the last case the right edges are -30 + 40 = 10 and 5 + 10 = 15, the
// bottom edges -10 + 20 = 10 and 0 + 5 = 5, which gives 15 by 10.
INSTANTIATE_TEST_SUITE_P(Children, TooltipContentExtent,
                         testing::Values(ExtentCase{{{10, 5, 100, 20}}, {110, 25}},
                                         ExtentCase{{{0, 0, 200, 10}, {0, 10, 50, 30}}, {200, 40}},
                                         // Negative places do not widen the content to the left.
                                         ExtentCase{{{-30, -10, 40, 20}, {5, 0, 10, 5}}, {15, 10}}));

// The offset is added to the child's own place, 4 + 30 = 34, and the extent is measured after the
// shift: 3 + 10 = 13 by 34 + 10 = 44.
TEST(TooltipContent, AnOffsetShiftsTheChildAndTheChildJoinsTheTree)
{
    auto content = boost::make_shared<ah::TooltipContentControl>();
    auto child = child_at(3, 4, 10, 10);
    content->add_control({0, 30}, child);
    EXPECT_EQ(child->position(), (orvel::math::Point2<int>{3, 34}));
    EXPECT_EQ(child->parent(), content.get());
    EXPECT_EQ(content->dimensions(), (orvel::math::Dimensions2<int>{13, 44}));
}

// The frame image named here has to match the picture that the info tooltip test puts into its
// level folder.
const char* const tip_design = R"(<root>
    <tip><line position="12; 8" dimensions="90; 16"/></tip>
    <common><tooltips><info frame_image="frame"/></tooltips></common>
</root>)";
const char* const tip_texts = R"(<root><tip line="Hello"/></root>)";

TEST(TooltipContent, ATextSpotStandsWhereItsDesignPutItShiftedByTheOffset)
{
    sun_vale_test::ScreensDesign design(tip_design, tip_texts);
    // The first path gives the place and size, the second the attribute with the text. The design
    // object must exist before this, as it supplies both.
    auto prop = boost::make_shared<orvel::kiln::TextSpotProp>(
        nullptr, "root/tip/line", "root/tip/@line", "common_property_manager_id", "lang_property_manager_id");
    auto content = boost::make_shared<ah::TooltipContentControl>();
    content->add_text_spot({0, 30}, prop);
    ASSERT_EQ(content->children().size(), 1u);
    const auto& wrapper = content->children().front();
    // The wrapper carries the whole shift, 8 + 30 = 38, while the spot inside goes to 0; 0. If the
    // spot kept its place as well, the text would be moved twice. The extent is 12 + 90 = 102 by
    // 38 + 16 = 54.
    EXPECT_EQ(wrapper->position(), (orvel::math::Point2<int>{12, 38}));
    EXPECT_EQ(wrapper->dimensions(), (orvel::math::Dimensions2<int>{90, 16}));
    EXPECT_EQ(prop->spot()->position(), (orvel::math::Point2<int>{0, 0}));
    EXPECT_EQ(content->dimensions(), (orvel::math::Dimensions2<int>{102, 54}));
}

TEST(TooltipContent, TheInfoTooltipTakesTheFrameFromTheSceneAndTheContent)
{
    // The picture is supplied while the town is set up, so the scene can find it when the tooltip
    // asks for its frame.
    sun_vale_test::HeroTown town("", "", "", [] {
        sun_vale_test::LevelFolder::picture("main", "frame", sun_vale_test::solid(30, 30));
    });
    sun_vale_test::ScreensDesign design(tip_design, tip_texts);
    auto content = boost::make_shared<ah::TooltipContentControl>();
    content->add_control({0, 0}, child_at(0, 0, 40, 20));
    const auto tooltip = ah::make_info_tooltip(content, *town.scene);
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(tooltip->content(), content.get());
    EXPECT_TRUE(tooltip->frame());
}

// The design names no frame, and the content is empty as well; a tooltip must still come back and
// hold that content.
TEST(TooltipContent, WithoutAFrameImageTheTooltipStillHoldsTheContent)
{
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design("<root/>", "<root/>");
    auto content = boost::make_shared<ah::TooltipContentControl>();
    const auto tooltip = ah::make_info_tooltip(content, *town.scene);
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(tooltip->content(), content.get());
}

} // namespace
