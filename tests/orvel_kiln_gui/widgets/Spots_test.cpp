/*
 * Tests rectangular drawing areas and the controls built around them. A logging subclass shows
 * when geometry and drawing hooks run, and a recording image shows which copy, stretch or mirror
 * call an image area ends in. The later tests check that a control takes its size from its image,
 * that a control can hand its drawing to a function, and that a holder keeps an area in step with
 * position and size properties. Setters act at once, so the results are read straight after each
 * call.
 */
#include "kiln/fonts/BasicSpot.h"

#include <gtest/gtest.h>

#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/controls/FakeDrawingControl.h"
#include "orvel_kiln_gui/widgets/ImageSpot.h"
#include "orvel_kiln_gui/controls/PropertySpotHolder.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "kiln/widgets/Widget.h"
#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

namespace {

using controls_test::RecordingImage;
using controls_test::solid_image;
using orvel::kiln::BasicSpot;
using orvel::kiln::ImageSpot;
using orvel::math::Dimensions2;
using orvel::math::Point2;

// Logs hooks in the order they run, so a test can check both that a hook was called and that an
// unneeded one was not.
class LogSpot : public BasicSpot
{
public:
    void on_draw(Kiln::Graphics&) override { log.push_back("draw"); }
    void on_position_changed() override { log.push_back("moved"); }
    void on_dimensions_changed() override { log.push_back("resized"); }
    std::vector<std::string> log;
};

TEST(Spots, GeometryHooksFollowTheirRules)
{
    LogSpot spot;
    EXPECT_EQ(spot.rectangle().mWidth, 0);
    EXPECT_TRUE(spot.visible());
    // A position is announced even when unchanged, whereas set_dimensions and set_rectangle
    // compare first. A caller that repeats set_position therefore triggers the hook each time.
    spot.set_position({0, 0});        // same place: still told
    spot.set_dimensions({0, 0});      // same size: nothing
    spot.set_dimensions({10, 20});
    spot.set_rectangle(Kiln::Rect(5, 6, 10, 20)); // moves only
    spot.set_rectangle(Kiln::Rect(5, 6, 10, 20)); // nothing
    spot.set_rectangle(Kiln::Rect(5, 6, 11, 20)); // resizes only
    // When both change, the move is reported before the resize.
    spot.set_rectangle(Kiln::Rect(1, 1, 1, 1));   // both
    EXPECT_EQ(spot.log, (std::vector<std::string>{"moved", "resized", "moved", "resized", "moved", "resized"}));
    EXPECT_EQ(spot.dimensions(), Dimensions2<int>(1, 1));
    // LogSpot does not override step, so this is the base class's answer.
    EXPECT_FALSE(spot.step(0.5f));

    spot.log.clear();
    RecordingImage dest;
    dest.Create(8, 8);
    Kiln::Graphics g(&dest);
    spot.hide();
    // A hidden spot never reaches on_draw. The single log entry comes from the second call, which
    // also shows that the pointer overload leads to the same hook.
    spot.draw(g);
    spot.set_visible(true);
    spot.draw(&g);
    EXPECT_EQ(spot.log, (std::vector<std::string>{"draw"}));
}

struct DrawCase
{
    const char* name;
    int spot_w, spot_h, image_w, image_h;
    float scale;
    bool centered, mirror;
    const char* kind;
    // The expected rectangles. For a centred case only the right edge and the top are compared,
    // and not against all of these values.
    Kiln::Rect dest, src;
};

TEST(Spots, ImageSpotCropsScalesCentresAndMirrors)
{
    // Scaling keeps the centre of the unscaled image. In "half", 20 shrinks to 10, the offset is
    // (20 - 10) / 2 = 5, and (2, 3) becomes (7, 8). At scale 1 the image is cropped to the spot,
    // and an image smaller than the spot keeps its own size.
    const DrawCase cases[] = {
        {"crop", 10, 10, 20, 20, 1.0f, false, false, "blt", {2, 3, 10, 10}, {0, 0, 10, 10}},
        {"half", 10, 10, 20, 20, 0.5f, false, false, "stretch", {7, 8, 10, 10}, {0, 0, 20, 20}},
        {"centre", 25, 10, 30, 10, 1.0f, true, false, "blt", {0, 3, 25, 10}, {0, 0, 25, 10}},
        {"mirror", 10, 10, 4, 4, 1.0f, false, true, "mirror", {2, 3, 4, 4}, {0, 0, 4, 4}},
        // Offsets add 0.5 and truncate: -2 + 0.5 gives -1.
        {"double", 10, 10, 4, 4, 2.0f, false, true, "stretch_mirror", {1, 2, 8, 8}, {0, 0, 4, 4}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new target for each case starts with an empty log, so the single call counted below
        // belongs to this case.
        RecordingImage dest;
        dest.Create(64, 64);
        Kiln::Graphics g(&dest);
        ImageSpot spot;
        spot.set_rectangle(Kiln::Rect(2, 3, c.spot_w, c.spot_h));
        auto image = solid_image(c.image_w, c.image_h);
        spot.set_image(image);
        spot.set_scale(c.scale);
        spot.set_centered(c.centered);
        spot.set_mirror(c.mirror);
        spot.draw(g);
        ASSERT_EQ(dest.calls.size(), 1u);
        const auto& call = dest.calls[0];
        EXPECT_EQ(call.kind, c.kind);
        // A centred image wider than the spot starts left of it; the graphics
        // clips what falls outside, so compare the unclipped right edge.
        if (c.centered) {
            // (25 - 30) / 2 is -2.5, and adding 0.5 gives -2, so drawing starts at 2 - 2 = 0. The
            // image is cropped to the 25 columns of the spot.
            EXPECT_EQ(call.dest.mX + call.dest.mWidth, 2 - 2 + 25);
            EXPECT_EQ(call.dest.mY, c.dest.mY);
        } else {
            EXPECT_EQ(call.dest.mX, c.dest.mX);
            EXPECT_EQ(call.dest.mY, c.dest.mY);
            EXPECT_EQ(call.dest.mWidth, c.dest.mWidth);
            EXPECT_EQ(call.dest.mHeight, c.dest.mHeight);
            EXPECT_EQ(call.src.mWidth, c.src.mWidth);
            EXPECT_EQ(call.src.mHeight, c.src.mHeight);
        }
    }
}

TEST(Spots, ImageSpotTintsAndRestoresTheGraphics)
{
    RecordingImage dest;
    dest.Create(16, 16);
    Kiln::Graphics g(&dest);
    // An unusual colour, so a draw that failed to restore it would be noticed.
    g.SetColor(Kiln::Color(1, 2, 3, 4));
    ImageSpot spot;
    spot.set_dimensions({4, 4});
    EXPECT_EQ(spot.image_size(), Dimensions2<int>(0, 0));
    spot.draw(g); // no image: nothing
    EXPECT_TRUE(dest.calls.empty());
    spot.set_image(solid_image(4, 4, 0xFFFFFFFFu));
    spot.draw(g); // white: untinted, flag untouched
    EXPECT_FALSE(g.GetColorizeImages());
    // Any colour other than white tints the image, which needs the colour and the colorize flag of
    // the graphics for the duration of the draw. Both must be back as they were afterwards.
    spot.set_color(Kiln::Color(255, 0, 0, 255));
    spot.draw(g);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_EQ(g.GetColor().ToInt(), Kiln::Color(1, 2, 3, 4).ToInt());
    // One call from the white draw and one from the red; the draw without an image added none.
    ASSERT_EQ(dest.calls.size(), 2u);
    EXPECT_EQ(dest.GetPixel(1, 1).GetGreen(), 0); // tinted red
    EXPECT_GE(dest.GetPixel(1, 1).GetRed(), 250);

    // The stored source rectangle is for callers only.
    EXPECT_EQ(spot.source_rect().mWidth, 4);
    spot.set_source_rect(Kiln::Rect(1, 1, 2, 2));
    EXPECT_EQ(spot.source_rect().mX, 1);
    spot.clear_source_rect();
    EXPECT_EQ(spot.source_rect().mX, 0);
}

TEST(Spots, StaticImageSizesToItsImage)
{
    orvel::kiln::StaticImage image;
    image.set_dimensions({5, 6});
    // An empty image has no size to adopt, so the control keeps 5 x 6.
    image.set_image({});
    EXPECT_EQ(image.dimensions(), Dimensions2<int>(5, 6));
    image.set_image(solid_image(64, 32));
    EXPECT_EQ(image.dimensions(), Dimensions2<int>(64, 32));
    // The inner spot is resized together with the control; otherwise the image would be cropped to
    // the old size.
    EXPECT_EQ(image.spot().dimensions(), Dimensions2<int>(64, 32));
    EXPECT_EQ(image.image_size(), Dimensions2<int>(64, 32));
    EXPECT_TRUE(image.draws_content());
    // No skin: a name finds nothing, and the size stays.
    image.set_image_name("menu/missing");
    EXPECT_EQ(image.image_name(), "menu/missing");
    EXPECT_EQ(image.dimensions(), Dimensions2<int>(64, 32));
    // The failed lookup still drops the previous image, although the name and the size are kept.
    EXPECT_FALSE(image.image());

    RecordingImage dest;
    dest.Create(80, 40);
    Kiln::Graphics g(&dest);
    // The lookup above left no image, so one is set again before drawing.
    image.set_image(solid_image(64, 32));
    image.set_mirror(true);
    image.on_draw(&g);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].kind, "mirror");
}

TEST(Spots, FakeDrawingControlCallsItsFunctionAndIgnoresTheMouse)
{
    orvel::kiln::Control parent;
    orvel::kiln::FakeDrawingControl fake(&parent);
    EXPECT_EQ(fake.parent(), &parent);
    // Mouse input is switched off by default, through the mask of removed flags.
    EXPECT_TRUE(fake.widget()->mWidgetFlagsMod.mRemoveFlags & Kiln::WIDGET_ALLOW_MOUSE);
    fake.on_draw(nullptr); // no function: nothing
    int calls = 0;
    fake.set_draw_function([&calls](Kiln::Graphics*) { ++calls; });
    // The null graphics is harmless here because the function ignores its argument.
    fake.on_draw(nullptr);
    EXPECT_EQ(calls, 1);
    fake.set_mouse_transparent(false);
    // Turning the option off moves the flag from the removed mask to the added one, so both have
    // to be checked.
    EXPECT_FALSE(fake.widget()->mWidgetFlagsMod.mRemoveFlags & Kiln::WIDGET_ALLOW_MOUSE);
    EXPECT_TRUE(fake.widget()->mWidgetFlagsMod.mAddFlags & Kiln::WIDGET_ALLOW_MOUSE);
}

using SpotProperties = controls_test::PropertyFixture;

TEST_F(SpotProperties, SpotFollowsItsPropertiesUnlessSizeIsFixed)
{
    using orvel::properties::Property;
    orvel::properties::PropertyManager* lang = orvel::kiln::lang_property_manager();
    // The properties exist before the holders, so the holders must apply these values while being
    // constructed.
    auto node = lang->create_properties("dlg/spot");
    node->add_property(boost::shared_ptr<Property>(new Property("position", "3; 4")));
    node->add_property(boost::shared_ptr<Property>(new Property("dimensions", "30; 40")));

    orvel::kiln::Control control;
    control.set_position({100, 200});
    LogSpot free_spot, fixed_spot;
    // Set before the holder is built, to show that neither its construction nor a later property
    // change touches a fixed size.
    fixed_spot.set_dimensions({7, 7});
    // The holders write to the spots when a property changes, so the spots and the control are
    // declared first and outlive them.
    orvel::kiln::PropertySpotHolder free_holder(&free_spot, &control, "dlg/spot", false,
                                                orvel::kiln::kLangPropertyManagerId);
    orvel::kiln::PropertySpotHolder fixed_holder(&fixed_spot, &control, "dlg/spot", true,
                                                 orvel::kiln::kLangPropertyManagerId);
    EXPECT_EQ(free_spot.position(), Point2<int>(3, 4));
    EXPECT_EQ(free_spot.dimensions(), Dimensions2<int>(30, 40));
    EXPECT_EQ(fixed_spot.dimensions(), Dimensions2<int>(7, 7));
    // Changing a property is enough; nothing has to be called on the holders.
    node->property("dimensions")->set_value("11; 12");
    node->property("position")->set_value("5; 6");
    EXPECT_EQ(free_spot.dimensions(), Dimensions2<int>(11, 12));
    EXPECT_EQ(fixed_spot.dimensions(), Dimensions2<int>(7, 7));
    // A fixed size does not stop the position from following its property.
    EXPECT_EQ(fixed_spot.position(), Point2<int>(5, 6));
    // The spot's (5, 6) is relative to the control at (100, 200).
    EXPECT_EQ(free_holder.absolute_position(), Point2<int>(105, 206));
    // Not in any screen.
    EXPECT_FALSE(free_holder.visible());
}

} // namespace
