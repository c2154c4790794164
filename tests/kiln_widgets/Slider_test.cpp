/*
 * Drives a slider with synthetic mouse calls and checks its value, thumb position, cursor, reports
 * to a listener and drawn pixels. Most tests build the slider through the fixture, which places it
 * in a widget manager backed by a fake application. The recorded calls and cursors pile up, so a
 * test clears them before the step it wants to judge. Several tests run once per orientation with
 * the same numbers.
 */
#include "kiln/widgets/Slider.h"

#include "kiln_widgets/WidgetTestSupport.h"

#include "kiln/widgets/SliderListener.h"
#include "kiln/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Kiln::Slider;

class RecordingSliderListener : public Kiln::SliderListener
{
public:
    void SliderValueChanged(int id, double value) override { calls.emplace_back(id, value); }
    std::vector<std::pair<int, double>> calls;
};

boost::shared_ptr<Kiln::MemoryImage> SolidImage(int width, int height, uint32_t color)
{
    boost::shared_ptr<Kiln::MemoryImage> image(new Kiln::MemoryImage());
    image->Create(width, height);
    uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = color;
    image->MarkBitsChanged();
    return image;
}

// Three cells of 4 pixels, start red, middle green, end blue, stacked when
// vertical.
boost::shared_ptr<Kiln::MemoryImage> TrackImage(bool horizontal)
{
    // Dividing the coordinate by 4 picks the cell: pixel 3 gives 0 (red), pixel 4 gives 1 (green),
    // pixel 11 gives 2 (blue).
    const uint32_t cells[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    boost::shared_ptr<Kiln::MemoryImage> image(new Kiln::MemoryImage());
    image->Create(horizontal ? 12 : 4, horizontal ? 4 : 12);
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            bits[y * image->GetWidth() + x] = cells[(horizontal ? x : y) / 4];
    image->MarkBitsChanged();
    return image;
}

class SliderTest : public testing::Test
{
protected:
    // A track 110 long with a thumb 10 long: 100 pixels of travel.
    Slider& Make(bool horizontal)
    {
        // Deletes the previous slider while it is still a child of the manager, so this relies on
        // a deleted widget leaving the tree by itself.
        slider.reset(new Slider(TrackImage(horizontal), SolidImage(10, 10, 0xFFFFFFFFu), 5, &listener));
        slider->mHorizontal = horizontal;
        slider->SetBounds(0, 0, horizontal ? 110 : 10, horizontal ? 10 : 110);
        manager.AddChild(slider.get());
        return *slider;
    }
    // The coordinate along the track, the other one in the middle.
    static std::pair<int, int> At(bool horizontal, int along)
    {
        return horizontal ? std::make_pair(along, 5) : std::make_pair(5, along);
    }

    widget_test::FakeApp app;
    Kiln::WidgetManager manager{&app};
    RecordingSliderListener listener;
    // Declared after the manager and the listener, so it is destroyed while both still exist.
    std::unique_ptr<Slider> slider;
};

TEST_F(SliderTest, ClickOnTheTrackSetsTheValueAndReportsItOnRelease)
{
    for (bool horizontal : {true, false}) {
        Slider& s = Make(horizontal);
        // The travel is now 110, but a press off the thumb divides by the full length: 30 / 120 =
        // 0.25.
        s.SetBounds(0, 0, horizontal ? 120 : 10, horizontal ? 10 : 120);
        const auto quarter = At(horizontal, 30);
        s.MousePressedCount(quarter.first, quarter.second, 1);
        EXPECT_DOUBLE_EQ(s.mValue, 0.25) << horizontal;
        EXPECT_TRUE(listener.calls.empty());
        s.MouseReleasedCount(quarter.first, quarter.second, 1);
        ASSERT_EQ(listener.calls.size(), 1u);
        EXPECT_EQ(listener.calls[0].first, 5);
        EXPECT_DOUBLE_EQ(listener.calls[0].second, s.mValue);
        listener.calls.clear();
        // Any button jumps, and the thumb follows the value.
        const auto end = At(horizontal, 119);
        s.MousePressedCount(end.first, end.second, -1);
        EXPECT_NEAR(s.mValue, 119.0 / 120, 1e-12);
        // 119 / 120 of the 110 pixels of travel is 109.08, so the thumb starts at 109.
        EXPECT_EQ(horizontal ? s.ThumbX() : s.ThumbY(), 109);
        EXPECT_EQ(horizontal ? s.ThumbY() : s.ThumbX(), 0);
        s.MouseReleasedCount(end.first, end.second, -1);
        listener.calls.clear();
    }
}

TEST_F(SliderTest, DraggingTheThumbReportsEachNewValue)
{
    for (bool horizontal : {true, false}) {
        Slider& s = Make(horizontal);
        // Setting the value from code sends no report. The thumb now covers 50 to 59.
        s.SetValue(0.5);
        EXPECT_TRUE(listener.calls.empty());
        // Grab the thumb 3 pixels into it; it keeps that offset.
        const auto grab = At(horizontal, 53);
        s.MousePressedCount(grab.first, grab.second, 1);
        EXPECT_TRUE(s.mDragging);
        EXPECT_EQ(app.cursorKinds.back(), 2);
        EXPECT_DOUBLE_EQ(s.mValue, 0.5);
        struct Step
        {
            int along;
            double value;
            bool reported;
        };
        // The value is (along - 3) / 100, clamped to 0 and 1: 78 gives 0.75, and 500 gives 4.97,
        // cut to 1. A report is due only if the clamped value changed, so 600 after 500 sends
        // none.
        const Step steps[] = {
            {78, 0.75, true}, {78, 0.75, false}, {500, 1.0, true}, {600, 1.0, false},
            {-50, 0.0, true}, {-60, 0.0, false}, {13, 0.1, true},
        };
        for (const Step& step : steps) {
            listener.calls.clear();
            const auto to = At(horizontal, step.along);
            s.MouseDragged(to.first, to.second);
            EXPECT_NEAR(s.mValue, step.value, 1e-12) << step.along;
            EXPECT_EQ(listener.calls.size(), step.reported ? 1u : 0u) << step.along;
        }
        // Leaving while dragging keeps the dragging cursor; release resets it.
        app.cursorKinds.clear();
        s.MouseLeft();
        EXPECT_TRUE(app.cursorKinds.empty());
        listener.calls.clear();
        // The release point does not move the thumb: the last dragged value, 0.1, is reported once
        // more although it did not change.
        s.MouseReleasedCount(0, 0, 1);
        EXPECT_FALSE(s.mDragging);
        EXPECT_EQ(app.cursorKinds, std::vector<int>{0});
        ASSERT_EQ(listener.calls.size(), 1u);
        EXPECT_NEAR(listener.calls[0].second, 0.1, 1e-12);
        listener.calls.clear();
    }
}

TEST_F(SliderTest, PointerOverTheThumbShowsTheDraggingCursor)
{
    Slider& s = Make(true);
    // The thumb covers 20 to 29, so 19 and 30 are just outside. A repeated move over it sets the
    // same cursor again.
    s.SetValue(0.2);
    s.MouseMoved(19, 5);
    s.MouseMoved(20, 5);
    s.MouseMoved(29, 0);
    s.MouseMoved(30, 5);
    s.MouseLeft();
    EXPECT_EQ(app.cursorKinds, (std::vector<int>{0, 2, 2, 0, 0}));
}

TEST_F(SliderTest, ValueIsClampedAndNeverNotANumber)
{
    Slider& s = Make(true);
    // Comparisons with NaN are false, so a clamp of plain comparisons could let it through. It
    // follows 7, which leaves 1, so the expected 0 is not a leftover.
    const double values[][2] = {{-0.5, 0}, {0.3, 0.3}, {7, 1}, {std::nan(""), 0}};
    for (const auto& v : values) {
        s.SetValue(v[0]);
        EXPECT_DOUBLE_EQ(s.mValue, v[1]);
    }
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(SliderTest, TracksWithoutTravelNeverDivideByZero)
{
    // A thumb as long as (or longer than) the track: dragging cannot move it.
    for (int length : {10, 8, 0}) {
        for (bool horizontal : {true, false}) {
            Slider& s = Make(horizontal);
            s.SetBounds(0, 0, horizontal ? length : 10, horizontal ? 10 : length);
            s.SetValue(0.25);
            // The travel is 0, -2 or -10. The press must land on the thumb, since a press on the
            // track would set the value itself.
            const auto grab = At(horizontal, std::max(length / 2, 0));
            s.MousePressedCount(grab.first, grab.second, 1);
            const auto to = At(horizontal, 40);
            s.MouseDragged(to.first, to.second);
            EXPECT_DOUBLE_EQ(s.mValue, 0.25) << length << " " << horizontal;
            s.MouseReleasedCount(to.first, to.second, 1);
            listener.calls.clear();
        }
    }
    // A slider of no size ignores clicks off the thumb.
    Slider& s = Make(true);
    s.SetBounds(0, 0, 0, 0);
    s.SetValue(0.5);
    // Both presses lie beyond the 10 pixel thumb, where the value would otherwise be the position
    // divided by a length of 0.
    s.MousePressedCount(30, 3, 1);
    s.MousePressedCount(-30, 3, 1);
    EXPECT_DOUBLE_EQ(s.mValue, 0.5);
}

TEST_F(SliderTest, WithoutAThumbImageTheMouseDoesNothing)
{
    Slider s(TrackImage(true), nullptr, 1, &listener);
    s.SetBounds(0, 0, 110, 10);
    s.MousePressedCount(50, 5, 1);
    s.MouseDragged(60, 5);
    s.MouseReleasedCount(60, 5, 1);
    s.MouseMoved(60, 5);
    EXPECT_DOUBLE_EQ(s.mValue, 0);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(SliderTest, DrawsCapsRepeatedMiddleAndThumb)
{
    // Blending may round a channel down by one: compare the strong channels.
    const auto kind = [](uint32_t p) {
        // Packs the strong channels into three bits, so white is 7 and a blank pixel 0.
        return (((p >> 16) & 0xFF) > 0x80 ? 4 : 0) | (((p >> 8) & 0xFF) > 0x80 ? 2 : 0) | ((p & 0xFF) > 0x80 ? 1 : 0);
    };
    const int red = 4, green = 2, blue = 1, white = 7, none = 0;
    for (bool horizontal : {true, false}) {
        Slider& s = Make(horizontal);
        // 30 long so that the middle is cut short: cells at 4, 8, .., 24.
        s.SetBounds(0, 0, horizontal ? 30 : 4, horizontal ? 10 : 30);
        // The travel is 28, so 0.5 puts the thumb at 14. Across, it sits at (10 - 2) / 2 = 4 or (4
        // - 2) / 2 = 1, clear of the row and column probed for the track.
        s.mThumbImage = SolidImage(2, 2, 0xFFFFFFFFu);
        s.SetValue(0.5);
        Kiln::MemoryImage image;
        image.Create(30, 30);
        {
            Kiln::Graphics g(&image);
            s.Draw(g);
        }
        auto along = [&](int i) {
            // Horizontal: the track's row 3 (y0 = 3); vertical: column 0.
            const int x = horizontal ? i : 0;
            const int y = horizontal ? 3 : i;
            return kind(image.GetBits()[y * 30 + x]);
        };
        EXPECT_EQ(along(0), red) << horizontal;
        EXPECT_EQ(along(3), red);
        EXPECT_EQ(along(4), green);
        EXPECT_EQ(along(25), green);
        EXPECT_EQ(along(26), blue);
        EXPECT_EQ(along(29), blue);
        // The thumb at 14 along the track, centred across it.
        const int tx = horizontal ? 14 : 1;
        const int ty = horizontal ? 4 : 14;
        EXPECT_EQ(kind(image.GetBits()[ty * 30 + tx]), white);
        if (horizontal) {
            // The track fills rows 3 to 6, so row 8 stays blank.
            EXPECT_EQ(kind(image.GetBits()[8 * 30 + 0]), none);
        }
    }
    // Track images too small to hold three cells draw no track.
    Slider& s = Make(true);
    // A third of 2 pixels is 0 in integer arithmetic. The thumb covers 0 to 9 and cannot hide the
    // probe at 50.
    s.mTrackImage = SolidImage(2, 4, 0xFFFF0000u);
    Kiln::MemoryImage image;
    image.Create(110, 10);
    Kiln::Graphics g(&image);
    s.Draw(g);
    EXPECT_EQ(kind(image.GetBits()[3 * 110 + 50]), none);
    s.mHorizontal = false;
    s.mTrackImage = SolidImage(4, 2, 0xFFFF0000u);
    // No pixel is checked here: the call only has to return with a cell height of 0.
    s.Draw(g);
}

} // namespace
