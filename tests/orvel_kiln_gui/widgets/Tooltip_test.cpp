/*
 * Checks how a tooltip sizes itself, mirrors, cuts its frame image into parts and leaves the
 * widget manager. The fixture writes borders and paddings as text properties under nodes such as
 * tt/border, and a tooltip built with the same prefix takes them from the language property
 * manager. Each tooltip has a prefix of its own, so values set for one do not reach another.
 * Drawing is judged by the frame's objects and by the calls a recording image receives.
 */
#include "orvel_kiln_gui/widgets/Tooltip.h"

#include <gtest/gtest.h>

#include "a3d/Animation.h"
#include "a3d/Object.h"
#include "kiln/graphics/Graphics.h"
#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"

namespace {

using orvel::kiln::Control;
using orvel::kiln::Tooltip;
using orvel::math::Dimensions2;
using orvel::math::Point2;

class TooltipTest : public controls_test::PropertyFixture
{
protected:
    // Creates the node on first use and changes an existing property in place instead of adding a
    // second one with the same key. A tooltip already built shows the new value in padding(),
    // which the flip test relies on.
    void set(const std::string& node, const std::string& key, const std::string& value)
    {
        orvel::properties::PropertyManager* manager = orvel::kiln::lang_property_manager();
        auto properties = manager->find_properties(node);
        if (!properties)
            properties = manager->create_properties(node);
        if (auto existing = properties->property(key))
            existing->set_value(value);
        else
            properties->add_property(
                boost::shared_ptr<orvel::properties::Property>(new orvel::properties::Property(key, value)));
    }
    void sides(const std::string& node, int l, int t, int r, int b)
    {
        set(node, "left", std::to_string(l));
        set(node, "top", std::to_string(t));
        set(node, "right", std::to_string(r));
        set(node, "bottom", std::to_string(b));
    }
    boost::shared_ptr<Control> content(int w, int h)
    {
        boost::shared_ptr<Control> c(new Control);
        c->set_dimensions({w, h});
        return c;
    }
};

TEST_F(TooltipTest, SizesFromPaddingsAndBorders)
{
    sides("tt/border", 10, 10, 10, 10);
    sides("tt/padding", 8, 6, 8, 6);
    auto inner = content(30, 20);
    Tooltip tip("tt", inner, orvel::kiln::kLangPropertyManagerId);
    // Paddings are added to the content: 8 + 30 + 8 = 46 wide and 6 + 20 + 6 = 32 high. The
    // borders, 20 in sum each way, are not added on top.
    EXPECT_EQ(tip.dimensions(), Dimensions2<int>(46, 32));
    EXPECT_EQ(inner->position(), Point2<int>(8, 6));
    EXPECT_EQ(inner->parent(), &tip);
    EXPECT_EQ(tip.needed_dimensions(), Dimensions2<int>(46, 32));

    // No padding properties yet: they default to the borders.
    sides("t2/border", 10, 10, 10, 10);
    Tooltip second("t2", content(30, 20), orvel::kiln::kLangPropertyManagerId);
    EXPECT_EQ(second.dimensions(), Dimensions2<int>(50, 40));
    EXPECT_EQ(orvel::kiln::lang_property_manager()->find_properties("t2/padding")->property("left")->value(), "10");

    // A content smaller than the borders.
    sides("t3/border", 12, 7, 9, 7);
    sides("t3/padding", 0, 0, 0, 0);
    Tooltip third("t3", content(2, 2), orvel::kiln::kLangPropertyManagerId);
    // The borders set the least size: content and zero paddings give only 2 by 2, so the result is
    // 12 + 9 = 21 by 7 + 7 = 14.
    EXPECT_EQ(third.dimensions(), Dimensions2<int>(21, 14));
}

TEST_F(TooltipTest, FlipsSwapPaddingsAndMirror)
{
    sides("tf/padding", 1, 2, 3, 4);
    Tooltip tip("tf", content(10, 10), orvel::kiln::kLangPropertyManagerId);
    tip.flip_horizontally();
    // The array runs left, top, right, bottom, so a horizontal flip swaps the first and third
    // values.
    EXPECT_EQ(tip.padding(), (std::array<int, 4>{3, 2, 1, 4}));
    // Changed while mirrored: stored on the other side.
    set("tf/padding", "left", "7");
    EXPECT_EQ(tip.padding(), (std::array<int, 4>{3, 2, 7, 4}));
    tip.flip_horizontally();
    EXPECT_EQ(tip.padding(), (std::array<int, 4>{7, 2, 3, 4}));
    tip.flip_vertically();
    EXPECT_EQ(tip.padding(), (std::array<int, 4>{7, 4, 3, 2}));
    EXPECT_EQ(tip.dimensions(), Dimensions2<int>(20, 16));

    // The mirror matrix flips y about the tooltip's centre.
    tip.set_frame_image(controls_test::solid_image(8, 8));
    tip.update_layout();
    float out[4];
    tip.mirror_matrix().transform(0, 0, 0, out);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    // Only the vertical flip is still on: x stays 0, while y = 0 lands on the full height of 16.
    EXPECT_FLOAT_EQ(out[1], 16.0f);
}

TEST_F(TooltipTest, PartsAreCutAndPlaced)
{
    sides("tp/border", 16, 12, 16, 12);
    sides("tp/padding", 0, 0, 0, 0);
    Tooltip tip("tp", orvel::kiln::kLangPropertyManagerId);
    tip.set_frame_image(controls_test::solid_image(64, 48));
    const Tooltip::Part& c = tip.part(Tooltip::center);
    // The borders leave 64 - 16 - 16 = 32 by 48 - 12 - 12 = 24 of the image for the centre, and
    // the right column starts at 64 - 16 = 48.
    EXPECT_FLOAT_EQ(c.x, 16);
    EXPECT_FLOAT_EQ(c.y, 12);
    EXPECT_FLOAT_EQ(c.width, 32);
    EXPECT_FLOAT_EQ(c.height, 24);
    EXPECT_FLOAT_EQ(tip.part(Tooltip::right_bottom).x, 48);
    ASSERT_TRUE(tip.frame());
    ASSERT_EQ(tip.frame()->objects.size(), 9u);
    EXPECT_EQ(tip.frame()->objects[4]->name(), "center");
    EXPECT_EQ(tip.frame()->objects[0]->mesh().indices, (std::vector<std::uint16_t>{0, 2, 1, 3, 5, 4}));

    auto inner = content(200, 100);
    tip.set_content(inner);
    EXPECT_EQ(tip.dimensions(), Dimensions2<int>(200, 100));
    tip.update_layout();
    std::vector<boost::shared_ptr<orvel::kiln::a3d::Object>> found;
    tip.frame()->find_objects("center", found);
    ASSERT_FALSE(found.empty());
    const auto& t = found.front()->transformation();
    // The centre part stretches over what the borders leave: 200 - 32 = 168 from 32 image pixels,
    // and 100 - 24 = 76 from 24. Scale and position are negative in y, so the middle of the
    // tooltip is (100, -50).
    EXPECT_FLOAT_EQ(t.scale.x, 168.0f / 32.0f);
    EXPECT_FLOAT_EQ(t.scale.y, -76.0f / 24.0f);
    EXPECT_FLOAT_EQ(t.position.x, 100.0f);
    EXPECT_FLOAT_EQ(t.position.y, -50.0f);

    controls_test::RecordingImage dest;
    dest.Create(220, 120);
    Kiln::Graphics g(&dest);
    tip.on_draw(&g);
    EXPECT_FALSE(dest.calls.empty());
}

TEST_F(TooltipTest, WithoutAFrameNothingOfItsOwnAndNoRefit)
{
    Tooltip tip("tn", orvel::kiln::kLangPropertyManagerId);
    auto inner = content(30, 20);
    tip.set_content(inner);
    // Taken before the content grows to 60 by 40: without a frame image, drawing must neither
    // paint nor adopt the content's new size.
    const Dimensions2<int> size = tip.dimensions();
    inner->set_dimensions({60, 40});
    controls_test::RecordingImage dest;
    dest.Create(64, 64);
    Kiln::Graphics g(&dest);
    tip.on_draw(&g);
    EXPECT_TRUE(dest.calls.empty());
    EXPECT_EQ(tip.dimensions(), size);
}

// A tooltip that goes takes down the manager's tooltip only when that is
// itself: one made and dropped inside another control (a screen building
// its next tooltip) leaves the shown one up.
TEST_F(TooltipTest, GoingTakesDownOnlyItsOwnTooltipWidget)
{
    gui_test::TestApp app;
    Kiln::WidgetManager& widgets = app.widgets();
    Tooltip shown("ts", content(10, 10), orvel::kiln::kLangPropertyManagerId);
    widgets.SetTooltipWidget(shown.widget());
    ASSERT_EQ(widgets.TooltipWidget(), shown.widget());
    {
        Control holder;
        widgets.AddChild(holder.widget());
        // Declared after the holder, so it is destroyed first, while still attached and under the
        // same manager as the shown tooltip.
        Tooltip other("to", content(10, 10), orvel::kiln::kLangPropertyManagerId);
        holder.attach(&other);
        ASSERT_EQ(other.widget()->Manager(), &widgets);
    }
    EXPECT_EQ(widgets.TooltipWidget(), shown.widget());
    EXPECT_EQ(shown.widget()->Manager(), &widgets);
    {
        // A tooltip that is the manager's own is taken down as it goes.
        Tooltip replaced("tr", content(10, 10), orvel::kiln::kLangPropertyManagerId);
        widgets.SetTooltipWidget(replaced.widget());
        // Setting another tooltip widget detaches the former one, which is not put back when the
        // replacement goes.
        EXPECT_EQ(shown.widget()->Manager(), nullptr);
    }
    EXPECT_EQ(widgets.TooltipWidget(), nullptr);
}

} // namespace
