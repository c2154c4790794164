// Events walking the control trees of stacked screens through the kiln
// screen system, driven by the input processor as the widget manager calls
// it.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdint>

#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "orvel_kiln_gui/screens/ScreenControl.h"
#include "tests/orvel_kiln_gui/GuiTestSupport.h"
#include "webstats/WebStatistics.h"

namespace {

using namespace gui_test;
using orvel::kiln::Control;
using orvel::kiln::ScreenSystem;

// In a 64-bit build a 4-byte id would keep just half of the address, and two controls could end up
// with the same id.
static_assert(sizeof(orvel::kiln::ControlId) == sizeof(void*), "the handled mark holds a whole address");

// Records what each event's mark said when a control saw it.
class MarkControl : public LogControl
{
public:
    using LogControl::LogControl;
    // The mark is noted before the base class handles the event, so it shows what earlier controls
    // left, not this control's own answer.
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override
    {
        marks.push_back(event.handled());
        return LogControl::handle(event);
    }
    std::vector<orvel::kiln::ControlId> marks;
};

class DispatchTest : public testing::Test
{
protected:
    DispatchTest() : system(&app.widgets()) {}
    // Applies the push at once, so a screen pushed later lies above this one.
    boost::shared_ptr<LogScreen> push_screen(const std::string& name)
    {
        auto screen = boost::make_shared<LogScreen>(log, name);
        screen->control().set_dimensions({1280, 768});
        system.push(screen);
        system.calculate();
        return screen;
    }
    orvel::kiln::KilnInputProcessor& input() { return *system.input_processor(); }

    TestApp app;
    Log log;
    ScreenSystem system;
};

TEST_F(DispatchTest, ChildrenBeforeParentsTopScreenFirstAndTheMarkNamesTheFirstHandler)
{
    auto lower = push_screen("lower");
    MarkControl below(log, "below", &lower->control());
    auto upper = push_screen("upper");
    MarkControl outer(log, "outer", &upper->control());
    MarkControl inner(log, "inner", &outer);
    MarkControl sibling(log, "sibling", &upper->control());
    // Both would take the event, which shows that the first taker, the inner child, is the one
    // named.
    inner.handled = outer.handled = true;
    log.clear();

    orvel::kiln::SelectPressEvent event(system.input());
    EXPECT_TRUE(system.dispatch(event));
    // Siblings are visited from the last attached to the first. Controls reached after the event
    // was taken still see it, but log it as taken, which the next check picks out.
    EXPECT_EQ(only(log, ".handle"), (Log{"sibling.handle", "inner.handle"}));
    EXPECT_EQ(only(log, "(taken)"), (Log{"outer.handle (taken)", "below.handle (taken)"}));
    EXPECT_EQ(event.handled(), orvel::kiln::control_id(&inner));
    EXPECT_EQ(event.handled(), reinterpret_cast<std::uintptr_t>(&inner));
    // Every later control saw the full address, not a truncated one.
    ASSERT_EQ(outer.marks.size(), 1u);
    EXPECT_EQ(outer.marks[0], reinterpret_cast<std::uintptr_t>(&inner));
    EXPECT_EQ(below.marks[0], reinterpret_cast<std::uintptr_t>(&inner));
}

TEST_F(DispatchTest, HiddenAndDisabledSubtreesReceiveNothing)
{
    auto screen = push_screen("s");
    // The children below are themselves visible and enabled; it is the state of their parent that
    // must keep the event from them.
    LogControl hidden(log, "hidden", &screen->control());
    LogControl under_hidden(log, "under_hidden", &hidden);
    LogControl disabled(log, "disabled", &screen->control());
    LogControl under_disabled(log, "under_disabled", &disabled);
    LogControl shown(log, "shown", &screen->control());
    hidden.hide();
    disabled.disable();
    log.clear();
    input().mouse_moved(5, 5);
    EXPECT_EQ(only(log, ".handle"), (Log{"shown.handle"}));
}

TEST_F(DispatchTest, AControlDestroyedByAnEarlierHandlerIsSkipped)
{
    auto screen = push_screen("s");
    // Attached before the killer, so the walk reaches it after the killer has run.
    auto victim = std::make_unique<LogControl>(log, "victim", &screen->control());
    class Killer : public LogControl
    {
    public:
        Killer(Log& log, Control* parent, std::unique_ptr<LogControl>& target)
            : LogControl(log, "killer", parent), target_(target)
        {
        }
        orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override
        {
            // Destroys a sibling in the middle of the walk, so the dispatcher must notice that the
            // control is gone before calling it.
            target_.reset();
            return LogControl::handle(event);
        }

    private:
        // A reference to the test's own pointer: ownership stays there, and resetting it here
        // leaves it empty for the end of the test.
        std::unique_ptr<LogControl>& target_;
    } killer(log, &screen->control(), victim);
    log.clear();
    input().mouse_pressed(1, 1, 1);
    EXPECT_EQ(only(log, ".handle"), (Log{"killer.handle"}));
}

TEST_F(DispatchTest, EscapeAndEnterLeftoversReachTheTopScreenOnce)
{
    auto lower = push_screen("lower");
    auto screen = push_screen("top");
    LogControl idle(log, "idle", &screen->control());
    // The control refuses the events, which is what makes them leftovers for the screen.
    idle.handled = false;
    log.clear();
    input().key_pressed(27);
    // The release must not produce a second escape, and the lower screen must hear none of these.
    input().key_released(27);
    input().key_pressed(13);
    input().mouse_pressed(3, 3, 1);
    EXPECT_EQ(only(log, ".escape"), (Log{"top.escape"}));
    EXPECT_EQ(only(log, ".enter"), (Log{"top.enter"}));
    EXPECT_EQ(only(log, ".select"), (Log{"top.select"}));

    // A control that takes Escape keeps it from the screen.
    idle.handled = true;
    log.clear();
    input().key_pressed(27);
    EXPECT_TRUE(only(log, ".escape").empty());
}

TEST_F(DispatchTest, InputWhileCommandsAreQueuedReachesNoControlButReleasesFollow)
{
    auto screen = push_screen("s");
    LogControl target(log, "target", &screen->control());
    auto next = boost::make_shared<LogScreen>(log, "next");
    // A key and a button are held down before the push, so their releases are owed to the controls
    // afterwards.
    input().key_pressed(65);
    input().mouse_pressed(2, 2, 1);
    log.clear();

    // Queued, not yet applied. The five inputs that follow are held back until calculate.
    system.push(next);
    input().mouse_moved(4, 4);
    input().mouse_pressed(4, 4, 1);
    input().mouse_released(4, 4, 1);
    input().key_released(65);
    input().key_pressed(66);
    EXPECT_TRUE(only(log, ".handle").empty()) << "nothing is delivered while the push waits";
    EXPECT_TRUE(system.input().key_pressed(65)) << "the release has not been applied yet";
    EXPECT_FALSE(system.input().key_pressed(66));
    EXPECT_TRUE(input().has_deferred());

    // Runs the queued push first and then the held input. Of the five, the move and the two
    // presses reach no control; the two releases do, and the target gets them already taken.
    system.calculate();
    // The button release and the key release arrived after the commands ran;
    // the key states follow in order.
    // (The new top screen's control takes them first.)
    EXPECT_EQ(only(log, "target.handle (taken)"), (Log{"target.handle (taken)", "target.handle (taken)"}));
    EXPECT_FALSE(system.input().key_pressed(65));
    // The press of 66 was never handed to a control, but the key state must still record it, or a
    // later release would have no press to match.
    EXPECT_TRUE(system.input().key_pressed(66));
    EXPECT_FALSE(input().has_deferred());
    EXPECT_EQ(system.input().cursor_position(), orvel::math::Point2<int>(4, 4));
}

TEST_F(DispatchTest, SelectPressesOnAScreenWithALocationGoToTheStatistics)
{
    auto screen = push_screen("s");
    auto& screen_control = dynamic_cast<orvel::kiln::ScreenControl&>(screen->control());
    LogControl button(log, "button", &screen->control());
    button.handled = true;
    // Added to the cursor position in the record: 30 + 100 gives x=130 and 40 + 20 gives y=60.
    app.mGameAreaOffset = POINT{100, 20};
    // The statistics object is shared by the whole process and may hold events from earlier tests,
    // so the checks count from here.
    const size_t before = WebStatistics::instance().queued_events().size();
    input().mouse_moved(30, 40);
    input().mouse_pressed(30, 40, 1);
    EXPECT_EQ(WebStatistics::instance().queued_events().size(), before) << "no location, no record";

    screen_control.set_heatmap("menu", "main");
    input().mouse_pressed(30, 40, 1);
    // A press with button -1 adds no record, so the two presses here leave one.
    input().mouse_pressed(30, 40, -1);
    const std::vector<std::string> events = WebStatistics::instance().queued_events();
    // An ASSERT, because the next check reads the last element.
    ASSERT_EQ(events.size(), before + 1) << "one record per select press, even when a button takes it";
    EXPECT_NE(events.back().find("value=#heatmap&group=menu&location=main&x=130&y=60"), std::string::npos)
        << events.back();
}

} // namespace
