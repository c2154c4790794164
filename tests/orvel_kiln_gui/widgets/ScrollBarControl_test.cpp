/*
 * Checks a scroll bar against a small stand-alone content object that it reads and moves through a
 * callback interface. Pointer events, wheel events, timed updates and direct scroll calls all end
 * in set_content_position, and the tests read the stored position back. Content moves to negative
 * y as it scrolls, so an offset of 300 is stored as -300. The content is attached and one update
 * run before the thumb position means anything, which the Bar helper takes care of.
 */
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"

#include <gtest/gtest.h>

#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/widgets/ImagePushButton.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

namespace {

using controls_test::Pointer;
using orvel::kiln::ScrollBarControl;
using orvel::math::Dimensions2;
using orvel::math::Point2;

// A content area at (100, 0) of the view's size.
class Content : public ScrollBarControl::ScrollCallback
{
public:
    // With content 1000 and view 200, as in most tests here, the offset can run from 0 to 800 and
    // y from 0 to -800.
    Content(int content, int view) : content_(content), view_(view) {}
    Point2<int> content_position() override { return position; }
    Dimensions2<int> content_dimensions() override { return {50, content_}; }
    Dimensions2<int> view_dimensions() override { return {50, view_}; }
    // Stores what it is given without clamping, so a value out of range would show up in the
    // tests.
    void set_content_position(const Point2<int>& p) override { position = p; }
    // The right and bottom edges are excluded. The area stays put while the content scrolls, as
    // position plays no part in it.
    bool inside(const Point2<int>& p) override { return p.x >= 100 && p.x < 150 && p.y >= 0 && p.y < view_; }
    // Public so that a test can preset it before building a Bar and read it afterwards.
    Point2<int> position{0, 0};

private:
    int content_;
    int view_;
};

// A vertical bar 16 wide and 216 high: arrows of 16 x 16 at 0 and 200, a
// thumb of 16 x 16, so start 16 and track 168.
struct Bar
{
    // The bar keeps using the content after this returns, so the content must outlive it; the
    // tests declare it first for that reason.
    explicit Bar(Content& content) : bar(ScrollBarControl::vertical)
    {
        bar.set_default_images();
        bar.set_dimensions({16, 216});
        bar.set_scrollable(&content);
        // A zero-length update makes the bar read the content and place its thumb, with no time
        // passing. The track is 216 less three times 16, which is 168.
        bar.on_update(0.0f);
    }
    ScrollBarControl bar;
};

TEST(ScrollBar, ThumbPlacementDragAndScrollTo)
{
    Content content(1000, 200);
    content.position = {0, -400};
    Bar b(content);
    // Three 16 x 16 pictures in a column: two arrows and the thumb.
    EXPECT_EQ(b.bar.preferred_dimensions(), Dimensions2<int>(16, 48));
    EXPECT_EQ(b.bar.second_arrow().position(), Point2<int>(0, 200));
    // Offset 400 of 800 is half the range: 168 * 0.5 + 0.5 truncates to 84, so the thumb sits at
    // 100.
    EXPECT_EQ(b.bar.thumb().position().y, 16 + int(168 * 0.5 + 0.5));

    // Drag the thumb to the end of the track.
    Pointer pointer;
    // Grabs the thumb 3 pixels below its top edge, at y = 103.
    const int y = b.bar.thumb().position().y + 3;
    pointer.move({&b.bar}, 5, y);
    pointer.press({&b.bar});
    pointer.move({&b.bar}, 5, y + 500);
    // The cursor goes far past the end, but the thumb stops at 16 + 168 = 184 and the content at
    // 200 - 1000 = -800.
    EXPECT_EQ(b.bar.thumb().position().y, 184);
    EXPECT_EQ(content.position.y, -800);
    pointer.move({&b.bar}, 5, -500);
    EXPECT_EQ(content.position.y, 0);
    pointer.release({&b.bar});
    pointer.move({&b.bar}, 5, 100);
    EXPECT_EQ(content.position.y, 0); // no longer dragging

    // scroll_to takes a positive offset and clamps it to 0 to 800 before negating it.
    b.bar.scroll_to(-5);
    EXPECT_EQ(content.position.y, 0);
    b.bar.scroll_to(5000);
    EXPECT_EQ(content.position.y, -800);
    b.bar.scroll_to(300);
    EXPECT_EQ(content.position.y, -300);
    // With offset 300 and a view of 200 the visible range is 300 to 499; 500 is already outside.
    EXPECT_TRUE(b.bar.is_offset_visible(300));
    EXPECT_TRUE(b.bar.is_offset_visible(499));
    EXPECT_FALSE(b.bar.is_offset_visible(500));
    EXPECT_FALSE(b.bar.is_offset_visible(299));
}

TEST(ScrollBar, HeldArrowAutoRepeatTimeline)
{
    Content content(1000, 200);
    Bar b(content);
    Pointer pointer;
    // Events go to the arrow itself. It starts at y = 200, so 205 is over it.
    pointer.move({&b.bar.second_arrow()}, 5, 205);
    pointer.press({&b.bar.second_arrow()});
    // (seconds of the update, content y afterwards)
    const std::pair<float, int> timeline[] = {
        {0.01f, -20},  // at once
        {0.3f, -20},   // 0.2 s left
        {0.19f, -20},  // 0.01 s left
        {0.02f, -60},  // delay over: two steps
        {0.05f, -60},
        {0.06f, -100}, // each further 0.1 s: two steps
        {0.1f, -140},
    };
    int i = 0;
    for (const auto& [dt, expected] : timeline) {
        b.bar.on_update(dt);
        EXPECT_EQ(content.position.y, expected) << "update " << i++;
    }
    pointer.release({&b.bar.second_arrow()});
    // Each of these updates is longer than the repeat interval, so a button still held would move
    // the content.
    b.bar.on_update(0.2f);
    b.bar.on_update(0.2f);
    EXPECT_EQ(content.position.y, -140);

    // The first arrow scrolls back towards the start.
    pointer.move({&b.bar.first_arrow()}, 5, 5);
    pointer.press({&b.bar.first_arrow()});
    b.bar.on_update(0.01f);
    // A new press begins again with one immediate step: -140 + 20 = -120.
    EXPECT_EQ(content.position.y, -120);
}

TEST(ScrollBar, WheelAndContentDrag)
{
    Content content(1000, 200);
    content.position = {0, -400};
    Bar b(content);
    Pointer pointer;
    pointer.move({&b.bar}, 120, 50); // over the content
    // Each 120 of wheel movement is one step of 20 pixels, so 240 moves the content from -400 to
    // -360.
    controls_test::dispatch({&b.bar}, orvel::kiln::WheelEvent(pointer.input, 240));
    EXPECT_EQ(content.position.y, -360);
    orvel::kiln::WheelEvent small(pointer.input, 60);
    // 60 is less than a full step. The bar still claims the event but moves nothing.
    EXPECT_TRUE(bool(b.bar.handle(small)));
    EXPECT_EQ(content.position.y, -360);
    pointer.move({&b.bar}, 500, 500); // neither bar nor content
    EXPECT_FALSE(bool(b.bar.handle(orvel::kiln::WheelEvent(pointer.input, 120))));

    // Content drag: 20 pixels per 5 pixels of cursor movement.
    pointer.move({&b.bar}, 120, 50);
    pointer.press({&b.bar});
    pointer.move({&b.bar}, 120, 54); // too slow
    EXPECT_EQ(content.position.y, -360);
    pointer.move({&b.bar}, 120, 64);
    EXPECT_EQ(content.position.y, -320);
    // From 64 up to 44 is 20 pixels, or four lots of 5, so the content moves by 4 * 20 from -320
    // to -400. The distance counts from the last cursor position, not from the press.
    pointer.move({&b.bar}, 120, 44);
    EXPECT_EQ(content.position.y, -400);
    pointer.release({&b.bar});
}

TEST(ScrollBar, SmallContentStaysAtTheStart)
{
    // The content is shorter than the view, so the only valid offset is 0 and neither direction
    // can scroll.
    Content content(100, 200);
    content.position = {0, -30};
    Bar b(content);
    EXPECT_EQ(content.position.y, 0); // corrected on the update
    EXPECT_EQ(b.bar.thumb().position().y, 16);
    b.bar.scroll_by(0, -3, true);
    EXPECT_EQ(content.position.y, 0);
    b.bar.scroll_by(0, 3, true);
    EXPECT_EQ(content.position.y, 0);

    // Without a callback the bar is inert.
    ScrollBarControl inert(ScrollBarControl::horizontal);
    Pointer pointer;
    EXPECT_FALSE(bool(inert.handle(orvel::kiln::WheelEvent(pointer.input, 120))));
    inert.on_update(0.1f);
    // The preferred size comes from the images, so it is empty until the default ones are set.
    EXPECT_EQ(inert.preferred_dimensions(), Dimensions2<int>(0, 0));
    inert.set_default_images();
    EXPECT_EQ(inert.preferred_dimensions(), Dimensions2<int>(48, 16));
    EXPECT_EQ(ScrollBarControl(7).preferred_dimensions(), Dimensions2<int>(0, 0));
}

TEST(ScrollBar, DefaultImagesAndDisabling)
{
    Content content(1000, 200);
    Bar b(content);
    auto up = b.bar.first_arrow().normal_image();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->GetWidth(), 16);
    EXPECT_EQ(uint32_t(up->GetPixel(1, 1).ToInt()), 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(up->GetPixel(15, 15).ToInt()), 0xFF404040u);
    EXPECT_EQ(uint32_t(up->GetPixel(7, 6).ToInt()), 0xFF000000u); // tip
    // Three rows below the tip and three columns to its left: the arrow widens by one column on
    // each row.
    EXPECT_EQ(uint32_t(up->GetPixel(4, 9).ToInt()), 0xFF000000u);
    auto pressed = b.bar.first_arrow().selected_image();
    EXPECT_EQ(uint32_t(pressed->GetPixel(8, 7).ToInt()), 0xFF000000u); // tip shifted by 1
    EXPECT_EQ(uint32_t(pressed->GetPixel(0, 0).ToInt()), 0xFF808080u);
    auto off = b.bar.first_arrow().disabled_image();
    EXPECT_EQ(uint32_t(off->GetPixel(1, 1).ToInt()), 0xFFD4D0C8u); // no border

    // Disabling the bar passes on to the thumb and both arrows, and enabling it reaches the thumb
    // again.
    b.bar.disable();
    EXPECT_FALSE(b.bar.thumb().enabled());
    EXPECT_FALSE(b.bar.first_arrow().enabled());
    EXPECT_FALSE(b.bar.second_arrow().enabled());
    b.bar.set_enabled(true);
    EXPECT_TRUE(b.bar.thumb().enabled());
}

} // namespace
