/*
 * Checks how widgets are kept in a tree and walked: the order of children, the update and draw
 * passes, the spread of dirty marks and the Tab links, along with helpers for colours, digits and
 * hit areas. Widgets write what happens to them into a shared log, so the walk tests compare lists
 * of strings in exact order, while the drawing tests read pixels from an image in memory. The
 * trees hold widgets that live on the stack and so must not delete them.
 */
#include "kiln_widgets/WidgetTestSupport.h"

#include "kiln/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kiln;
using widget_test::FakeApp;
using widget_test::Log;
using widget_test::LogWidget;

namespace {

std::vector<std::string> Names(const WidgetContainer& container)
{
    std::vector<std::string> names;
    // The cast is unchecked, so every child must be a LogWidget.
    for (Widget* w : container.Children())
        names.push_back(static_cast<LogWidget*>(w)->name);
    return names;
}

uint32_t PixelAt(MemoryImage& image, int x, int y)
{
    // Pixels lie row by row without padding; x and y are not checked and must be inside the image.
    return image.GetBits()[size_t(y) * size_t(image.GetWidth()) + size_t(x)];
}

void ClearDirty(WidgetContainer& c)
{
    // Written directly, so that clearing one widget marks no other. With the whole subtree
    // cleared, a later mark comes from the step under test.
    c.mDirty = false;
    for (Widget* w : c.Children())
        ClearDirty(*w);
}

} // namespace

TEST(WidgetContainer, ChildrenStayInZOrderWithRequestedPositionsAmongEquals)
{
    Widget root;
    LogWidget a("a", nullptr), b("b", nullptr), c("c", nullptr), d("d", nullptr);
    Log moves;
    a.log = b.log = c.log = d.log = &moves;
    // The z orders are set before adding: b is added after c yet lands before it, and adding b
    // twice leaves one entry.
    c.mZOrder = 10;
    b.mZOrder = 5;
    root.AddChild(&a);
    root.AddChild(&c);
    root.AddChild(&b);
    root.AddChild(&b);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"a", "b", "c"}));

    struct Move
    {
        std::function<void()> op;
        std::vector<std::string> order;
    };
    // Each step starts from the order the previous one left. Moves cannot cross z orders: c, asked
    // to go to the start, stays last because it is alone with z order 10.
    const Move moveTable[] = {
        {[&] { root.MoveChildToEnd(&b); }, {"a", "b", "c"}},
        {[&] { root.MoveChildToStart(&c); }, {"a", "b", "c"}},
        {[&] { root.AddChild(&d); }, {"a", "d", "b", "c"}},
        {[&] { root.MoveChildToStart(&d); }, {"d", "a", "b", "c"}},
        {[&] { root.MoveChildBefore(&d, &b); }, {"a", "d", "b", "c"}},
        {[&] { root.MoveChildAfter(&a, &d); }, {"d", "a", "b", "c"}},
        {[&] { root.MoveChildAfter(&a, nullptr); }, {"d", "a", "b", "c"}},
    };
    for (size_t i = 0; i < std::size(moveTable); ++i) {
        moveTable[i].op();
        EXPECT_EQ(Names(root), moveTable[i].order) << "step " << i;
    }
    // One entry per move call, even for the three that changed nothing; adding d made none.
    EXPECT_EQ(moves,
              (std::vector<std::string>{"b:order", "c:order", "d:order", "d:order", "a:order", "a:order"}));

    LogWidget stranger("x", nullptr);
    root.RemoveChild(&stranger);
    EXPECT_EQ(root.Children().size(), 4u);
    root.RemoveChild(&d);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(d.Parent(), nullptr);

    // A widget moved to a second parent leaves the first.
    Widget other;
    other.AddChild(&a);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(a.Parent(), &other);
    other.RemoveChild(&a);
}

TEST(WidgetContainer, UpdateWalkSurvivesRemovalsAndRunsEachWidgetOncePerFrame)
{
    FakeApp app;
    WidgetManager manager(&app);
    Log log;
    LogWidget a("a", &log), b("b", &log), c("c", &log), skipped("s", &log);
    LogWidget inner("i", &log);
    b.AddChild(&inner);
    // The first argument adds flags and the second removes them, so this widget gets no updates.
    skipped.mWidgetFlagsMod = WidgetFlagsMod(0, WIDGET_UPDATE);
    manager.AddChild(&a);
    manager.AddChild(&b);
    manager.AddChild(&c);
    manager.AddChild(&skipped);
    // a leaves the list during its own update, and b removes c before the walk gets there. The
    // walk must still go on to b and must not touch c.
    a.onUpdate = [&] { manager.RemoveChild(&a); };
    b.onUpdate = [&] { manager.RemoveChild(&c); };

    manager.UpdateFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"a:prepare", "a:update", "b:prepare", "i:prepare", "b:update",
                                             "i:prepare", "i:update"}));
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"b", "s"}));

    log.clear();
    b.onUpdate = nullptr;
    // The half frame and the full frame together bring one update per widget: the count of b goes
    // from 1 to 2.
    manager.UpdateFrameFraction(0.5f);
    manager.UpdateFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"i:prepare", "b:update", "i:update"}))
        << "a widget's update prepares its children every time";
    EXPECT_EQ(b.UpdateCount(), 2);
    EXPECT_EQ(skipped.UpdateCount(), 0);
}

TEST(WidgetContainer, DrawsInListOrderClippedToEachParent)
{
    FakeApp app;
    WidgetManager manager(&app);
    MemoryImage screen;
    screen.Create(40, 30);
    manager.SetScreenImage(&screen);
    Log log;
    // The child starts at 10 + 15 = 25 and 5 + 15 = 20 on the screen. The parent ends at 29 and
    // 24, so only 5 by 5 pixels of the child remain.
    LogWidget parent("p", &log, 10, 5, 20, 20), child("c", &log, 15, 15, 10, 10),
        top("t", &log, 0, 0, 12, 12), hidden("h", &log, 0, 0, 40, 30);
    parent.fill = Color(255, 0, 0);
    child.fill = Color(0, 255, 0);
    top.fill = Color(0, 0, 255);
    hidden.fill = Color(255, 255, 255);
    hidden.mVisible = false;
    parent.AddChild(&child);
    manager.AddChild(&parent);
    manager.AddChild(&top);
    manager.AddChild(&hidden);

    EXPECT_TRUE(manager.DrawToScreen());
    EXPECT_EQ(log, (std::vector<std::string>{"p:prepare", "c:prepare", "p:draw", "c:prepare", "c:draw",
                                             "t:prepare", "t:draw"}))
        << "a parent prepares its children before it is drawn";
    struct Probe
    {
        int x, y;
        uint32_t pixel;
    };
    const Probe probes[] = {
        {11, 6, 0xFF0000FF},  // the top widget covers the parent's corner
        {20, 10, 0xFFFF0000}, // the parent
        {27, 22, 0xFF00FF00}, // the child inside its parent
        {32, 22, 0x00000000}, // the child beyond its parent's right edge is clipped
        {35, 2, 0x00000000},  // the hidden widget drew nothing
    };
    for (const Probe& p : probes)
        EXPECT_EQ(PixelAt(screen, p.x, p.y), p.pixel) << p.x << "," << p.y;
    EXPECT_FALSE(parent.IsDirty());
    EXPECT_FALSE(child.IsDirty());
}

TEST(WidgetContainer, DirtyMarksReachWhatDrawsAboveAndTheOpaqueWidgetBelow)
{
    FakeApp app;
    WidgetManager manager(&app);
    manager.SetMouseMapping(Rect(0, 0, 40, 30), Rect(0, 0, 40, 30));
    // mid covers 5 to 14 on both axes, wholly inside cover (0 to 19) and partly under top (8 to
    // 17); far touches none of the three.
    LogWidget back("back", nullptr, 0, 0, 40, 30), cover("cover", nullptr, 0, 0, 20, 20),
        mid("mid", nullptr, 5, 5, 10, 10), top("top", nullptr, 8, 8, 10, 10),
        far("far", nullptr, 30, 20, 5, 5);
    for (LogWidget* w : {&back, &cover, &mid, &top, &far})
        manager.AddChild(w);

    ClearDirty(manager);
    mid.MarkDirty();
    EXPECT_TRUE(mid.IsDirty());
    EXPECT_TRUE(top.IsDirty()) << "drawn above and overlapping";
    EXPECT_FALSE(far.IsDirty());
    EXPECT_FALSE(cover.IsDirty());
    EXPECT_TRUE(manager.UpdateFrame()) << "the frame reports the manager's own flag";

    ClearDirty(manager);
    mid.SetVisible(false);
    EXPECT_TRUE(cover.IsDirty()) << "the opaque widget below redraws the uncovered area";
    EXPECT_FALSE(back.IsDirty()) << "and nothing below that one";
    EXPECT_TRUE(top.IsDirty());
    EXPECT_FALSE(far.IsDirty());

    // Without the cover the background redraws, and with it what lies on it.
    manager.RemoveChild(&cover);
    ClearDirty(manager);
    mid.SetVisible(true);
    mid.SetVisible(false);
    EXPECT_TRUE(back.IsDirty());
    EXPECT_TRUE(far.IsDirty());
    manager.AddChild(&cover);
    // Adding puts cover last among equals; left there it would lie above mid instead of below it.
    manager.MoveChildAfter(&cover, &back);

    // A translucent widget marked dirty redraws what lies below it too.
    ClearDirty(manager);
    mid.SetVisible(true);
    // Showing mid leaves marks of its own, which must go before the translucent case is judged.
    ClearDirty(manager);
    mid.mHasAlpha = true;
    mid.MarkDirty();
    EXPECT_TRUE(cover.IsDirty());
    EXPECT_FALSE(back.IsDirty());

    ClearDirty(manager);
    far.MarkAllDirty();
    EXPECT_TRUE(far.IsDirty());
    EXPECT_FALSE(mid.IsDirty());
}

TEST(WidgetContainer, IsBelowFollowsThePreOrderWalk)
{
    Widget root;
    LogWidget p("p", nullptr), c("c", nullptr), t("t", nullptr), stray("x", nullptr);
    p.AddChild(&c);
    root.AddChild(&p);
    root.AddChild(&t);
    // The walk visits p, c, t, and the widget met first is the lower one. A widget outside the
    // tree is not met, so it counts as above those inside.
    EXPECT_TRUE(root.IsBelow(&c, &t));
    EXPECT_FALSE(root.IsBelow(&t, &c));
    EXPECT_TRUE(root.IsBelow(&p, &c));
    EXPECT_TRUE(root.IsBelow(&t, &stray));
    EXPECT_FALSE(root.IsBelow(&stray, &t));
}

TEST(Widget, TabMovesTheFocusAlongItsLinks)
{
    FakeApp app;
    WidgetManager manager(&app);
    Log log;
    LogWidget a("a", &log), b("b", &log), c("c", &log);
    for (LogWidget* w : {&a, &b, &c})
        manager.AddChild(w);
    a.mTabNext = &b;
    b.mTabNext = &c;
    b.mTabPrev = &a;

    struct Step
    {
        bool shift;
        LogWidget* focusAfter;
    };
    manager.SetFocus(&a);
    // c has no link in either direction, so the last two steps leave the focus on it.
    const Step steps[] = {{false, &b}, {false, &c}, {false, &c}, {true, &c}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (steps[i].shift)
            manager.OnKeyDown(VK_SHIFT);
        manager.OnKeyDown(VK_TAB);
        manager.OnKeyUp(VK_TAB);
        // Shift must be up again before the next step, or its Tab would go backwards.
        if (steps[i].shift)
            manager.OnKeyUp(VK_SHIFT);
        EXPECT_EQ(manager.mFocusWidget, steps[i].focusAfter) << "step " << i;
    }
    manager.SetFocus(&b);
    manager.OnKeyDown(VK_SHIFT);
    manager.OnKeyDown(VK_TAB);
    EXPECT_EQ(manager.mFocusWidget, &a);
    EXPECT_TRUE(a.HasFocus());
    EXPECT_FALSE(b.HasFocus());
}

TEST(Widget, ColoursDigitsAndPointTests)
{
    LogWidget w("w", nullptr, 10, 20, 30, 40);
    const int rows[1][3] = {{1, 2, 3}};
    w.SetColorsRGB(rows, 1);
    // RGB rows get an alpha of 255. An index past the end reads as opaque black, or as the
    // fallback handed to ColorAt.
    EXPECT_EQ(w.StoredColor(0), Color(1, 2, 3, 255));
    EXPECT_EQ(w.StoredColor(1), Color(0, 0, 0, 255));
    EXPECT_EQ(w.ColorAt(1, Color(9, 9, 9, 9)), Color(9, 9, 9, 9));
    w.SetColorAt(3, Color(4, 5, 6, 7));
    EXPECT_EQ(w.mColors.size(), 4u);
    EXPECT_EQ(w.StoredColor(2), Color(0, 0, 0, 255));
    const int rgba[2][4] = {{1, 1, 1, 1}, {2, 2, 2, 2}};
    // The new rows replace the list, so its size drops from 4 to 2.
    w.SetColorsRGBA(rgba, 2);
    EXPECT_EQ(w.mColors.size(), 2u);
    EXPECT_EQ(w.StoredColor(1), Color(2, 2, 2, 2));

    // 0 still takes one digit. The last value is the largest 32 bit int, where a power of ten
    // counted up past it would overflow.
    const std::pair<int, int> digits[] = {{0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {2147483647, 10}};
    for (auto [n, count] : digits)
        EXPECT_EQ(w.DigitCount(n), count) << n;

    // The right and bottom edges are exclusive: 10 + 30 = 40 and 20 + 40 = 60 are already outside.
    EXPECT_TRUE(w.ContainsPoint(10, 20));
    EXPECT_TRUE(w.ContainsPoint(39, 59));
    EXPECT_FALSE(w.ContainsPoint(40, 59));
    EXPECT_FALSE(w.ContainsPoint(39, 60));
    w.mMouseInsetLeft = 2;
    w.mMouseInsetBottom = 5;
    EXPECT_EQ(w.InsetRect(), Rect(12, 20, 28, 35));
}

TEST(Widget, NumbersAreCutFromTheDigitStrip)
{
    MemoryImage strip;
    strip.Create(100, 2);
    // Red encodes the digit and blue the column within its cell, both as n * 20 + 10. The 10 puts
    // the value in mid-step, so dividing by 20 later tolerates small rounding.
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 2; ++y)
            strip.GetBits()[y * 100 + x] =
                0xFF000000u | uint32_t((x / 10) * 20 + 10) << 16 | uint32_t((x % 10) * 20 + 10);
    MemoryImage dest;
    dest.Create(40, 2);
    Graphics g(&dest);
    LogWidget w("w", nullptr);
    // With 10 pixel digits and 1 pixel between them, 305 begins its digits at 2, 13 and 24 and
    // ends at 33.
    w.DrawNumberFromStrip(g, 305, 2, 0, &strip, 1);
    auto digitAt = [&](int x) { return int((dest.GetBits()[x] >> 16) & 0xFF) / 20; };
    auto columnAt = [&](int x) { return int(dest.GetBits()[x] & 0xFF) / 20; };
    EXPECT_EQ(dest.GetBits()[1], 0u);
    EXPECT_EQ(digitAt(2), 3);
    EXPECT_EQ(columnAt(2), 0);
    EXPECT_EQ(digitAt(11), 3);
    EXPECT_EQ(dest.GetBits()[12], 0u) << "the spacing stays empty";
    EXPECT_EQ(digitAt(13), 0);
    EXPECT_EQ(digitAt(24), 5);
    EXPECT_EQ(columnAt(33), 9);
    EXPECT_EQ(dest.GetBits()[34], 0u);
}
