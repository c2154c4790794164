/*
 * Feeds mouse, key and focus events straight into a widget manager and checks which widget or
 * input processor hears of them. The manager keeps pointers to the widget under the mouse, the one
 * holding the buttons, the one with the focus and the modal ones; many tests change the tree under
 * those pointers and require that they are cleared or handed back. Widgets and processor share one
 * log, so a comparison also fixes the order between them. It is usually cleared once a scene is
 * set up, so that only the step under test remains.
 */
#include "kiln_widgets/WidgetTestSupport.h"

#include "kiln/widgets/InputProcessorBase.h"
#include "kiln/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kiln;
using widget_test::FakeApp;
using widget_test::Log;
using widget_test::LogWidget;

namespace {

// The "ip:" prefix tells the processor's entries from those of the widgets. The log is only
// pointed to, so it must exist as long as events can arrive.
class LogProcessor : public InputProcessorBase
{
public:
    explicit LogProcessor(Log* eventLog) : log(eventLog) {}
    void mouse_moved(int x, int y) override { Add("moved " + LogWidget::Pt(x, y)); }
    void mouse_pressed(int x, int y, int code) override
    {
        Add("pressed " + LogWidget::Pt(x, y) + " " + N(code));
    }
    void mouse_released(int x, int y, int code) override
    {
        Add("released " + LogWidget::Pt(x, y) + " " + N(code));
    }
    void wheel(int delta) override { Add("wheel " + N(delta)); }
    void mouse_hover(int x, int y) override { Add("hover " + LogWidget::Pt(x, y)); }
    void mouse_left_window() override { Add("left"); }
    void key_released(int key) override { Add("keyup " + N(key)); }
    void key_pressed(int key) override { Add("keydown " + N(key)); }
    void character(wchar_t c) override { Add("char " + N(int(c))); }

    static std::string N(int n) { return std::to_string(n); }
    void Add(const std::string& s) { log->push_back("ip:" + s); }
    Log* log;
};

class WidgetManagerTest : public ::testing::Test
{
protected:
    // Declared before the manager, which is built with its address and must be destroyed first.
    FakeApp app;
    WidgetManager manager{&app};
    Log log;
};

} // namespace

TEST_F(WidgetManagerTest, ModalWidgetShieldsWhatLiesBelowAndGivesTheFocusBack)
{
    LogWidget below("a", &log, 0, 0, 20, 20), dialog("d", &log, 30, 0, 10, 10);
    below.mWantsFocus = true;
    manager.AddChild(&below);
    manager.AddChild(&dialog);
    // The press gives below the focus because it asks for it. The full click leaves no button held
    // when the modal widget comes in.
    manager.OnMouseMove(5, 5);
    manager.OnMouseDown(5, 5, 1);
    manager.OnMouseUp(5, 5, 1);
    ASSERT_EQ(manager.mFocusWidget, &below);
    ASSERT_EQ(manager.mOverWidget, &below);

    log.clear();
    manager.PushModal(&dialog);
    // The shield takes away hover and focus at once, without waiting for the next mouse event.
    EXPECT_EQ(log, (std::vector<std::string>{"a:leave", "a:lostfocus"}));
    EXPECT_EQ(manager.mFocusWidget, nullptr);

    log.clear();
    manager.OnMouseDown(5, 5, 1);
    manager.OnMouseUp(5, 5, 1);
    EXPECT_TRUE(log.empty()) << log.front();
    manager.OnMouseDown(31, 1, 1);
    EXPECT_EQ(log.back(), "d:press 1,1 b0 c1");
    manager.OnMouseUp(31, 1, 1);

    log.clear();
    // below is not on the stack, so this call changes nothing and logs nothing; the focus returns
    // with the second pop.
    manager.PopModal(&below);
    EXPECT_EQ(manager.mModalWidget, &dialog) << "only the top of the stack is popped";
    manager.PopModal(&dialog);
    EXPECT_EQ(manager.mModalWidget, nullptr);
    EXPECT_EQ(manager.mFocusWidget, &below);
    EXPECT_EQ(log, (std::vector<std::string>{"a:gotfocus"}));
    EXPECT_TRUE(manager.mModalRecords.empty());

    // A modal widget that leaves the tree ends its shield; the record above
    // it is undone together with it.
    LogWidget second("e", &log, 0, 25, 5, 5);
    manager.AddChild(&second);
    manager.PushModal(&dialog);
    manager.PushModal(&second);
    manager.RemoveChild(&dialog);
    // Nothing had the focus when second was pushed, so below can only come back from the record of
    // dialog, which is undone in the same pop although dialog has already left the tree.
    manager.PopModal(&second);
    EXPECT_TRUE(manager.mModalRecords.empty());
    EXPECT_EQ(manager.mModalWidget, nullptr);
    EXPECT_EQ(manager.mFocusWidget, &below);
}

TEST_F(WidgetManagerTest, DragKeepsTheCaptureAndTracksHoverInAbsoluteCoordinates)
{
    // w starts at 5 + 10 = 15 on the screen, so 16,16 arrives as 1,1 and 50,50 as 35,35, well
    // outside its 10 by 10.
    LogWidget parent("p", nullptr, 5, 5, 30, 30), w("w", &log, 10, 10, 10, 10);
    parent.AddChild(&w);
    manager.AddChild(&parent);
    manager.OnMouseMove(16, 16);
    manager.OnMouseDown(16, 16, 1);
    EXPECT_TRUE(w.IsDown());
    // While the button is held the drag goes to w even outside its bounds. Only the hover follows
    // the pointer, and its leave or enter is logged after the drag.
    manager.OnMouseMove(50, 50);
    EXPECT_FALSE(w.IsOver());
    manager.OnMouseMove(17, 18);
    EXPECT_TRUE(w.IsOver());
    manager.OnMouseUp(17, 18, 1);
    EXPECT_FALSE(w.IsDown());
    EXPECT_EQ(manager.mLastDownWidget, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"w:enter", "w:move 1,1", "w:press 1,1 b0 c1", "w:drag 35,35",
                                             "w:leave", "w:drag 2,3", "w:enter", "w:release 2,3 b0 c1"}));
}

TEST_F(WidgetManagerTest, SecondButtonGoesToTheWidgetHoldingTheFirst)
{
    LogWidget w("w", &log, 0, 0, 10, 10), other("o", &log, 20, 0, 10, 10);
    manager.AddChild(&w);
    manager.AddChild(&other);
    manager.OnMouseDown(2, 2, 1);
    manager.OnMouseMove(22, 2);
    // The pointer is over other, but w holds the first button and so gets this press too, in its
    // own coordinates. Code -1 is logged as b1, and code 3 further down as b2.
    manager.OnMouseDown(22, 2, -1);
    manager.OnMouseUp(22, 2, -1);
    EXPECT_EQ(manager.mLastDownWidget, &w) << "the left button is still held";
    // The capture ends when the last held button is let go, not with the first release.
    manager.OnMouseUp(22, 2, 1);
    EXPECT_EQ(manager.mLastDownWidget, nullptr);
    manager.OnMouseDown(25, 5, 3);
    manager.OnMouseUp(25, 5, 3);
    // A press updates the hover first, whoever holds the buttons.
    EXPECT_EQ(log, (std::vector<std::string>{"w:enter", "w:move 2,2", "w:press 2,2 b0 c1", "w:drag 22,2",
                                             "w:leave", "o:enter", "o:move 2,2", "w:press 22,2 b1 c1",
                                             "w:release 22,2 b1 c1", "w:release 22,2 b0 c1", "o:move 5,5",
                                             "o:press 5,5 b2 c1", "o:release 5,5 b2 c1"}));
}

TEST_F(WidgetManagerTest, LosingTheWindowFocusReleasesKeysAndButtons)
{
    auto processor = boost::shared_ptr<LogProcessor>(new LogProcessor(&log));
    manager.SetInputProcessor(processor);
    LogWidget w("w", &log, 0, 0, 10, 10);
    manager.AddChild(&w);
    manager.SetFocus(&w);
    manager.OnMouseDown(3, 4, 1);
    // Pressed as 66 then 65 but released as 65 then 66: the releases go by key code, not by the
    // order of pressing.
    manager.OnKeyDown(66);
    manager.OnKeyDown(65);
    log.clear();
    manager.OnAppLostFocus();
    // The first call has already let go of everything, so neither this one nor the next adds an
    // entry.
    manager.OnAppLostFocus();
    manager.ReleaseHeldButtons();
    // For each key the widget hears before the processor. The button release reuses the last mouse
    // position, 3,4.
    EXPECT_EQ(log, (std::vector<std::string>{"w:keyup 65", "ip:keyup 65", "w:keyup 66", "ip:keyup 66",
                                             "w:lostfocus", "w:release 3,4 b0 c1"}));
    EXPECT_EQ(manager.mFocusWidget, &w) << "the focus widget stays";
    EXPECT_FALSE(manager.IsKeyDown(65));
    log.clear();
    manager.OnAppGotFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"w:gotfocus"}));
}

TEST_F(WidgetManagerTest, EventsReachTheFocusWidgetThenTheInputProcessor)
{
    auto processor = boost::shared_ptr<LogProcessor>(new LogProcessor(&log));
    manager.SetInputProcessor(processor);
    LogWidget w("w", &log, 0, 0, 10, 10), ctrlTab("t", &log);
    manager.AddChild(&w);
    manager.AddChild(&ctrlTab);
    manager.mCtrlTabWidget = &ctrlTab;
    manager.SetFocus(&w);
    log.clear();
    manager.OnMouseWheel(-2);
    manager.OnKeyChar(L'x');
    manager.OnKeyDown(VK_CONTROL);
    // With Control held, the Tab character goes to ctrlTab alone, past the focus widget and the
    // processor. The Tab release that follows had no matching press and leaves no entry.
    manager.OnKeyChar(wchar_t(VK_TAB));
    manager.OnKeyUp(VK_TAB);
    manager.OnKeyUp(VK_CONTROL);
    manager.OnMouseHover(4, 4);
    manager.OnMouseLeaveWindow();
    EXPECT_EQ(log, (std::vector<std::string>{"w:wheel -2", "ip:wheel -2", "w:char 120", "ip:char 120",
                                             "w:keydown 17", "ip:keydown 17", "t:char 9", "w:keyup 17",
                                             "ip:keyup 17", "ip:hover 4,4", "ip:left"}));
    // Both codes lie outside the range of virtual keys and are ignored, so 300 is not remembered
    // as down.
    manager.OnKeyDown(300);
    manager.OnKeyUp(-1);
    EXPECT_FALSE(manager.IsKeyDown(300));
}

TEST_F(WidgetManagerTest, DisabledWidgetsAreNeverHoverCaptureOrFocus)
{
    LogWidget w("w", &log, 0, 0, 10, 10);
    w.mShowFinger = true;
    w.mWantsFocus = true;
    manager.AddChild(&w);
    manager.OnMouseMove(5, 5);
    manager.OnMouseDown(5, 5, 1);
    log.clear();
    // Disabling lets go of everything at once: w gets its leave, a release at the last position
    // and the loss of focus.
    w.SetDisabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"w:leave", "w:release 5,5 b0 c1", "w:lostfocus"}));
    EXPECT_EQ(manager.mOverWidget, nullptr);
    EXPECT_EQ(manager.mLastDownWidget, nullptr);
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    // The user's own release still arrives later and must find no widget holding the button.
    manager.OnMouseUp(5, 5, 1);
    manager.OnMouseDown(5, 5, 1);
    manager.OnMouseUp(5, 5, 1);
    manager.SetFocus(&w);
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    log.clear();
    // Enabling looks up the hover again from the remembered position, so w is entered without a
    // mouse move.
    w.SetDisabled(false);
    EXPECT_EQ(log, (std::vector<std::string>{"w:enter", "w:move 5,5"}));
    // Cursor 1 goes with the hover over w, and 0 is the reset when the hover ends.
    EXPECT_EQ(app.cursorKinds, (std::vector<int>{1, 0, 1}));
}

TEST_F(WidgetManagerTest, RemovedAndDeletedWidgetsAreNeverReachedAgain)
{
    auto parent = std::make_unique<LogWidget>("p", nullptr, 0, 0, 20, 20);
    auto w = std::make_unique<LogWidget>("w", &log, 0, 0, 10, 10);
    w->mWantsFocus = true;
    parent->AddChild(w.get());
    manager.AddChild(parent.get());
    manager.OnMouseMove(5, 5);
    manager.OnMouseDown(5, 5, 1);
    // Together with the mouse calls above, these make each of the six pointers checked below aim
    // at w. As w is only a grandchild of the manager, removing its parent must clear pointers into
    // the whole subtree.
    manager.SetModalWidget(w.get(), WidgetFlagsMod());
    manager.SetFaderEffect(w.get(), boost::shared_ptr<WidgetsFaderEffect>());
    manager.mCtrlTabWidget = w.get();
    ASSERT_EQ(manager.mOverWidget, w.get());
    ASSERT_EQ(manager.mFocusWidget, w.get());
    ASSERT_EQ(manager.mLastDownWidget, w.get());

    log.clear();
    manager.RemoveChild(parent.get());
    EXPECT_EQ(log, (std::vector<std::string>{"w:leave", "w:release 5,5 b0 c1", "w:lostfocus"}));
    for (Widget* p : {manager.mOverWidget, manager.mFocusWidget, manager.mLastDownWidget,
                      manager.mModalWidget, manager.mEffectWidget, manager.mCtrlTabWidget})
        EXPECT_EQ(p, nullptr);
    // The manager is gone from the whole subtree, yet w stays a child of parent, so adding parent
    // again brings both back.
    EXPECT_EQ(w->Manager(), nullptr);
    EXPECT_EQ(parent->Manager(), nullptr);

    // Deleting a widget that is still in the tree takes it out first.
    manager.AddChild(parent.get());
    manager.OnMouseUp(5, 5, 1);
    manager.OnMouseMove(6, 6);
    manager.SetFocus(w.get());
    manager.PushModal(w.get());
    // This link points at the very widget about to be deleted.
    w->mTabNext = w.get();
    w.reset();
    EXPECT_TRUE(parent->Children().empty());
    EXPECT_EQ(manager.mOverWidget, nullptr);
    EXPECT_EQ(manager.mFocusWidget, nullptr);
    EXPECT_EQ(manager.mModalWidget, nullptr);
    // A pointer to w kept anywhere would now lead to freed memory. Mouse, key, update and draw
    // calls each get a turn to run into one.
    manager.OnMouseDown(6, 6, 1);
    manager.OnMouseMove(7, 7);
    manager.OnMouseUp(7, 7, 1);
    EXPECT_EQ(manager.mOverWidget, parent.get()) << "the pointer now rests on the parent";
    manager.OnKeyDown(VK_TAB);
    manager.UpdateFrame();
    manager.DrawToScreen();
    parent.reset();
    EXPECT_TRUE(manager.Children().empty());
    EXPECT_EQ(manager.mOverWidget, nullptr);
}

TEST_F(WidgetManagerTest, WidgetsOutliveTheirManagerDetached)
{
    LogWidget w("w", nullptr, 0, 0, 10, 10);
    {
        // Destroyed at the end of the block while w is still its child and has the focus.
        WidgetManager shortLived(&app);
        shortLived.AddChild(&w);
        shortLived.SetFocus(&w);
    }
    EXPECT_EQ(w.Parent(), nullptr);
    EXPECT_EQ(w.Manager(), nullptr);
    EXPECT_FALSE(w.HasFocus());
}

TEST_F(WidgetManagerTest, PopupClosesOnAPressOutsideIt)
{
    LogWidget back("b", &log, 0, 0, 40, 40), popup("u", &log, 10, 10, 10, 10);
    manager.AddChild(&back);
    manager.SetPopupWidget(&popup);
    EXPECT_TRUE(manager.HasChild(&popup));
    manager.OnMouseDown(12, 12, 1);
    manager.OnMouseUp(12, 12, 1);
    EXPECT_EQ(manager.mPopupWidget, &popup);
    // The press outside does two things: it closes and removes the popup, and it still reaches
    // back, which therefore gets the release as well.
    manager.OnMouseDown(30, 30, 1);
    manager.OnMouseUp(30, 30, 1);
    EXPECT_EQ(manager.mPopupWidget, nullptr);
    EXPECT_FALSE(manager.HasChild(&popup));
    EXPECT_EQ(log.back(), "b:release 30,30 b0 c1");
}

TEST_F(WidgetManagerTest, FindWidgetAtHonoursFlagsInsetsAndSeeThroughPoints)
{
    class Holed : public LogWidget
    {
    public:
        using LogWidget::LogWidget;
        // x is local, so columns 0 to 4 of the widget let the mouse through.
        bool IsPointVisible(int x, int) override { return x >= 5; }
    };
    LogWidget back("back", nullptr, 0, 0, 100, 100), group("group", nullptr, 10, 10, 50, 50),
        item("item", nullptr, 5, 5, 10, 10), inset("inset", nullptr, 70, 0, 20, 20);
    Holed holed("holed", nullptr, 40, 40, 20, 20);
    group.mMouseVisible = false;
    inset.mMouseInsetLeft = 10;
    group.AddChild(&item);
    // The casts give the list a single element type; a Holed pointer beside LogWidget pointers
    // would stop its deduction.
    for (LogWidget* w : {static_cast<LogWidget*>(&back), &group, static_cast<LogWidget*>(&holed), &inset})
        manager.AddChild(w);

    struct Case
    {
        int x, y;
        Widget* expected;
        int localX, localY;
    };
    // item starts at 10 + 5 = 15, so 16,17 becomes 1,2. The inset shuts off 70 to 79, but local
    // coordinates still count from the widget's edge: 85 gives 15, not 5.
    const Case cases[] = {
        {16, 17, &item, 1, 2},                          // nested, in the child's own coordinates
        {30, 30, &back, 30, 30},                        // the group itself cannot be found
        {41, 41, &back, 41, 41},                        // through the holed widget's transparent part
        {46, 41, &holed, 6, 1},  {75, 5, &back, 75, 5}, // inside the rectangle but left of the inset
        {85, 5, &inset, 15, 5},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a coordinate left unset fails.
        int lx = -1;
        int ly = -1;
        EXPECT_EQ(manager.FindWidgetAt(c.x, c.y, lx, ly), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(lx, c.localX);
        EXPECT_EQ(ly, c.localY);
    }
    int lx = 0;
    int ly = 0;
    // Taking the flag from group closes its whole subtree, item included, whereas clearing
    // mMouseVisible hid only group itself.
    group.mWidgetFlagsMod = WidgetFlagsMod(0, WIDGET_ALLOW_MOUSE);
    EXPECT_EQ(manager.FindWidgetAt(16, 17, lx, ly), &back);
    group.mWidgetFlagsMod = WidgetFlagsMod();
    // item and back come before holed in the walk and are shut off; inset comes after it and stays
    // reachable.
    manager.PushModal(&holed);
    EXPECT_EQ(manager.FindWidgetAt(16, 17, lx, ly), nullptr) << "below the modal widget";
    EXPECT_EQ(manager.FindWidgetAt(85, 5, lx, ly), &inset) << "above the modal widget";
}

TEST_F(WidgetManagerTest, MouseMappingScalesAndClamps)
{
    // The second rectangle is mapped onto the first: x becomes 10 + x * 800 / 400. The manager's
    // width is 800 plus the offset of 10 on both sides.
    manager.SetMouseMapping(Rect(10, 0, 800, 600), Rect(0, 0, 400, 300));
    EXPECT_EQ(manager.mWidth, 820);
    EXPECT_EQ(manager.mHeight, 600);
    struct Case
    {
        int x, y, mx, my;
    };
    // 400 maps to 810 and is cut to 799; -50 maps to -90 and is cut to 0.
    const Case cases[] = {{200, 150, 410, 300}, {400, 299, 799, 598}, {-50, -1, 0, 0}, {0, 0, 10, 0}};
    for (const Case& c : cases) {
        int x = c.x;
        int y = c.y;
        manager.MapMousePoint(x, y);
        EXPECT_EQ(x, c.mx) << c.x << "," << c.y;
        EXPECT_EQ(y, c.my) << c.x << "," << c.y;
    }
    // Before any mapping is set the point is only clamped, never divided by 0.
    WidgetManager fresh(&app);
    int x = 5;
    int y = 7;
    fresh.MapMousePoint(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(WidgetManagerTest, WalksUseTheUnderFlagsBelowTheModalWidget)
{
    LogWidget below("a", &log, 0, 0, 10, 10), modal("m", &log, 0, 0, 10, 10), above("b", &log, 20, 0, 10, 10);
    LogWidget inModal("i", &log, 0, 0, 5, 5);
    modal.AddChild(&inModal);
    for (LogWidget* w : {&below, &modal, &above}) {
        w->quiet = true;
        manager.AddChild(w);
    }
    inModal.quiet = true;
    // A first pass with logging off settles the dirty marks, so that a mark on below later on
    // comes from the modal flags.
    manager.UpdateFrame();
    manager.DrawToScreen();
    for (LogWidget* w : {&below, &modal, &above, &inModal}) {
        w->quiet = false;
        w->logPrepare = false;
    }

    // The flags apply to what lies below modal: it is marked dirty and loses update and draw. The
    // child of modal and the widget after it keep their normal flags.
    manager.PushModal(&modal, WidgetFlagsMod(WIDGET_MARK_DIRTY, WIDGET_UPDATE | WIDGET_DRAW));
    log.clear();
    manager.UpdateFrame();
    EXPECT_TRUE(below.IsDirty()) << "the under flags mark it dirty every pass";
    EXPECT_FALSE(above.IsDirty());
    manager.DrawToScreen();
    EXPECT_EQ(log,
              (std::vector<std::string>{"m:update", "i:update", "b:update", "m:draw", "i:draw", "b:draw"}));

    manager.PopModal(&modal);
    log.clear();
    manager.UpdateFrame();
    // Popping gives below its normal flags back, so it is updated again, and first.
    EXPECT_EQ(log.front(), "a:update");
}

TEST_F(WidgetManagerTest, MovingOrShowingAWidgetRefreshesTheHover)
{
    LogWidget w("w", &log, 50, 50, 10, 10);
    w.mShowFinger = true;
    manager.AddChild(&w);
    manager.OnMouseMove(5, 5);
    EXPECT_TRUE(log.empty());
    // The pointer still rests at 5,5, so moving the widget under it must refresh the hover without
    // any mouse event.
    w.SetPosition(0, 0);
    EXPECT_EQ(manager.mOverWidget, &w);
    w.SetVisible(false);
    EXPECT_EQ(manager.mOverWidget, nullptr);
    w.SetVisible(true);
    manager.OnMouseExit(5, 5);
    EXPECT_EQ(manager.mOverWidget, nullptr);
    // The new bounds contain 5,5 too, but after the exit that point no longer counts.
    w.SetBounds(1, 1, 10, 10);
    EXPECT_EQ(manager.mOverWidget, nullptr) << "the pointer is outside the window";
    EXPECT_EQ(log, (std::vector<std::string>{"w:enter", "w:move 5,5", "w:leave", "w:enter", "w:move 5,5",
                                             "w:leave"}));
    EXPECT_EQ(app.cursorKinds, (std::vector<int>{1, 0, 1, 0}));
}
