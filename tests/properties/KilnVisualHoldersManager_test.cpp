#include "properties/KilnVisualHoldersManager.h"

#include <gtest/gtest.h>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "properties/RectanglePropertyHolderBase.h"

#include "windows.h"
#include "win/cursor_info.h"

namespace {

using namespace orvel::kiln;

class Holder : public RectanglePropertyHolderBase
{
public:
    Holder(int x, int y, int w, int h, bool visible = true) : x_(x), y_(y), w_(w), h_(h), visible_(visible) {}
    void dimensions(int& width, int& height) const override
    {
        width = w_;
        height = h_;
    }
    void absolute_position(int& x, int& y) const override
    {
        x = x_;
        y = y_;
    }
    bool is_visible() const override { return visible_; }

private:
    int x_, y_, w_, h_;
    bool visible_;
};

TEST(KilnVisualHoldersManager, HolderAtPicksTheLastVisibleHolderUnderThePoint)
{
    KilnVisualHoldersManager manager;
    KilnVisualHoldersManager::Impl& impl = manager.impl();
    EXPECT_EQ(impl.holder_at(0, 0), nullptr);
    Holder below(10, 10, 100, 50);
    Holder above(50, 30, 100, 50);
    Holder hidden(0, 0, 400, 400, false);
    impl.add_holder(&below);
    impl.add_holder(&above);
    impl.add_holder(&hidden);
    struct Case
    {
        int x, y;
        RectanglePropertyHolderBase* expected;
    };
    const Case cases[] = {
        {60, 40, &above},   // both: the later one wins
        {20, 20, &below},   // only the first
        {10, 10, &below},   // top-left corner is inside
        {109, 59, &above},  // inside the second only
        {149, 79, &above},  // its last pixel
        {150, 40, nullptr}, // x = px + w is outside
        {60, 80, nullptr},  // y = py + h is outside
        {5, 5, nullptr},    // only the hidden holder is there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(impl.holder_at(c.x, c.y), c.expected);
    }
    impl.remove_holder(&above);
    EXPECT_EQ(impl.holder_at(60, 40), &below);
}

TEST(KilnVisualHoldersManager, ActiveOnlyWhenInstalledAndShown)
{
    app_test::ClockApp app;
    auto manager = std::make_unique<KilnVisualHoldersManager>();
    manager->show();
    EXPECT_TRUE(manager->is_active());
    // Not installed: nobody sees it as active.
    EXPECT_FALSE(visual_holders_manager_active());
    EXPECT_EQ(visual_holders_manager(), nullptr);

    set_visual_holders_manager(manager.get());
    EXPECT_TRUE(visual_holders_manager_active());
    Kiln::Widget* widget = manager->impl().widget.get();
    ASSERT_EQ(widget->mParent, app.mWidgetManager.get());
    EXPECT_EQ(widget->mWidth, app.mWidth);
    EXPECT_EQ(widget->mHeight, app.mHeight);

    manager->hide();
    EXPECT_FALSE(visual_holders_manager_active());
    EXPECT_EQ(widget->mParent, nullptr);
    EXPECT_TRUE(app.mWidgetManager->mChildren.empty());

    set_visual_holders_manager(nullptr);
    release_visual_holders_manager(std::move(manager));
    EXPECT_EQ(manager, nullptr);
}

TEST(KilnVisualHoldersManager, CursorTakenAndGivenBack)
{
    app_test::ClockApp app;
    app.SetCustomCursorsEnabled(true);
    app.SetCursorKind(5);
    CURSORINFO before{};
    before.cbSize = sizeof before;
    ASSERT_TRUE(GetCursorInfo(&before));

    KilnVisualHoldersManager manager;
    manager.impl().take_cursor();
    EXPECT_EQ(app.GetCursorKind(), 0);
    EXPECT_FALSE(app.mCustomCursors);
    CURSORINFO during{};
    during.cbSize = sizeof during;
    ASSERT_TRUE(GetCursorInfo(&during));
    EXPECT_TRUE(during.flags & CURSOR_SHOWING);

    manager.impl().give_back_cursor();
    EXPECT_EQ(app.GetCursorKind(), 5);
    EXPECT_TRUE(app.mCustomCursors);
    // The display count is back where it was.
    CURSORINFO after{};
    after.cbSize = sizeof after;
    ASSERT_TRUE(GetCursorInfo(&after));
    EXPECT_EQ(after.flags, before.flags);
}

TEST(KilnVisualHoldersManager, HighlightFillsAndOutlinesAndKeepsTheColour)
{
    Kiln::MemoryImage image;
    image.Create(40, 40);
    Kiln::Graphics graphics(&image);
    graphics.BeginDraw();
    graphics.SetColor(Kiln::Color(1, 2, 3, 255));
    Holder holder(5, 6, 20, 10);
    draw_holder_highlight(graphics, holder);
    graphics.EndDraw();
    EXPECT_EQ(graphics.GetColor().mRed, 1);
    EXPECT_EQ(graphics.GetColor().mBlue, 3);
    const uint32_t* bits = image.GetBits();
    ASSERT_NE(bits, nullptr);
    auto at = [&](int x, int y) { return bits[y * 40 + x]; };
    // Outline of the 19 x 9 rectangle in opaque blue.
    EXPECT_EQ(at(5, 6) & 0x00FFFFFF, 0x0000FFu);
    EXPECT_EQ(at(5, 6) >> 24, 255u);
    // Inside: the faint fill, translucent.
    EXPECT_NE(at(10, 10), 0u);
    EXPECT_LT(at(10, 10) >> 24, 255u);
    // Outside the rectangle and past its last column nothing changed.
    EXPECT_EQ(at(2, 2), 0u);
    EXPECT_EQ(at(30, 10), 0u);
}

} // namespace
