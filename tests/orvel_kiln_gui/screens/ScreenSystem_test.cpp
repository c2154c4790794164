/*
 * Checks the order in which a screen stack runs its queued commands and calls its hooks. Pushes
 * and pops only queue work; calculate applies the queue, activates the screen that ends up on top,
 * steps it and then updates the system. The logging screens and the logging system write to one
 * shared list, so a single comparison covers the order between them. The list is held by reference
 * and has to outlive them all.
 */
#include "orvel_kiln_gui/screens/ScreenSystem.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

#include "orvel_kiln_gui/screens/Screen.h"

// Named, not anonymous: the test program is built in unity batches, where
// another file's helpers of the same names share the batch.
namespace screen_system_test {

namespace {

using orvel::screens::Screen;
using orvel::screens::ScreenSystem;
using Log = std::vector<std::string>;

class Logged : public Screen
{
public:
    Logged(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void on_open() override { log_.push_back(name_ + ".open"); }
    void load_resources() override { log_.push_back(name_ + ".load"); }
    void unload_resources() override { log_.push_back(name_ + ".unload"); }
    void on_show() override { log_.push_back(name_ + ".show"); }
    void on_hide() override { log_.push_back(name_ + ".hide"); }
    void refresh_control() override { log_.push_back(name_ + ".refresh"); }
    void on_leave_top() override { log_.push_back(name_ + ".leave"); }
    // With pop_self set, the screen closes itself in the middle of its own step. This queues a pop
    // while calculate is running.
    void on_calculate() override
    {
        log_.push_back(name_ + ".calc");
        if (pop_self) {
            // Cleared before closing, so that a later step does not ask for a second pop.
            pop_self = false;
            close();
        }
    }
    bool pop_self = false;

private:
    Log& log_;
    std::string name_;
};

class LoggedSystem : public ScreenSystem
{
public:
    explicit LoggedSystem(Log& log) : log_(log) {}
    void on_screen_pushed(const ScreenPtr&) override { log_.push_back("sys.pushed"); }
    void on_screen_popped() override { log_.push_back("sys.popped"); }
    void on_commands_done() override { log_.push_back("sys.done"); }
    void update() override { log_.push_back("sys.update"); }
    void on_cleared() override { log_.push_back("sys.cleared"); }

private:
    Log& log_;
};

TEST(ScreenSystem, TwoPushesBeforeOneCalculateOpenOnlyTheTop)
{
    Log log;
    LoggedSystem system(log);
    auto a = boost::make_shared<Logged>(log, "A");
    auto b = boost::make_shared<Logged>(log, "B");
    system.push(a);
    EXPECT_EQ(a->system(), &system) << "the system is set at the push call";
    system.push(b);
    // Both pushes are still waiting: the stack stays empty until calculate, although each screen
    // already knows its system.
    EXPECT_TRUE(system.empty());
    EXPECT_TRUE(system.commands_pending());
    system.calculate();
    // A is loaded when its push runs, but B covers it in the same queue, so A is neither opened
    // nor shown. Only the screen left on top when the queue is empty gets open, show and refresh.
    EXPECT_EQ(log, (Log{"sys.pushed", "A.load", "sys.pushed", "B.load", "B.open", "B.show", "B.refresh", "sys.done",
                        "B.calc", "sys.update"}));
    log.clear();
    system.pop();
    system.calculate();
    // A gets its first open here, once B has been left, hidden and unloaded and the system has
    // heard of the pop.
    EXPECT_EQ(log, (Log{"B.leave", "B.hide", "B.unload", "sys.popped", "A.open", "A.show", "A.refresh", "sys.done",
                        "A.calc", "sys.update"}));
    EXPECT_EQ(b->system(), nullptr);
    EXPECT_TRUE(a->is_top());
}

TEST(ScreenSystem, CoveringDeactivatesAndHidesBeforeTheNewScreen)
{
    Log log;
    LoggedSystem system(log);
    auto a = boost::make_shared<Logged>(log, "A");
    auto b = boost::make_shared<Logged>(log, "B");
    system.push(a);
    system.calculate();
    log.clear();
    system.push(b);
    system.calculate();
    // A is not unloaded: a covered screen keeps its resources and stays open, so returning to it
    // needs no second load.
    EXPECT_EQ(log, (Log{"A.leave", "A.hide", "sys.pushed", "B.load", "B.open", "B.show", "B.refresh", "sys.done",
                        "B.calc", "sys.update"}));
    EXPECT_TRUE(a->opened());
    EXPECT_FALSE(a->shown());
    // Pushing A again moves it to the top, once.
    system.push(a);
    system.calculate();
    ASSERT_EQ(system.stack().size(), 2u);
    EXPECT_EQ(system.stack().back(), a);
    EXPECT_EQ(system.stack().front(), b);
}

TEST(ScreenSystem, PopsAimedElsewhereAndEmptyStacksAreIgnored)
{
    Log log;
    LoggedSystem system(log);
    auto a = boost::make_shared<Logged>(log, "A");
    auto b = boost::make_shared<Logged>(log, "B");
    // A pop on an empty stack must pass without effect and must not disturb the pushes that
    // follow.
    system.pop();
    system.calculate();
    system.push(a);
    system.push(b);
    system.calculate();
    // A names a screen that is not on top, so this pop is dropped and both screens stay.
    system.pop(a.get());
    system.calculate();
    EXPECT_EQ(system.stack().size(), 2u);
    system.pop_all();
    system.calculate();
    EXPECT_TRUE(system.empty());
    EXPECT_EQ(a->system(), nullptr);
}

TEST(ScreenSystem, APopQueuedInCalculateRunsInTheNextPassWithoutSteppingTwice)
{
    Log log;
    LoggedSystem system(log);
    auto a = boost::make_shared<Logged>(log, "A");
    auto b = boost::make_shared<Logged>(log, "B");
    system.push(a);
    // A is opened here, before B covers it, which is why the log below shows A again without an
    // open.
    system.calculate();
    system.push(b);
    system.calculate();
    // A is covered (not shown), B pops itself: A steps in the second pass.
    b->pop_self = true;
    log.clear();
    system.calculate();
    // One calculate call makes two passes. The pop B queued runs after the first update, then only
    // A is stepped; B is not stepped again, and the system updates once per pass.
    EXPECT_EQ(log, (Log{"B.calc", "sys.update", "B.leave", "B.hide", "B.unload", "sys.popped", "A.show", "A.refresh",
                        "sys.done", "A.calc", "sys.update"}));
}

TEST(ScreenSystem, ScreensShowsTheStackAfterTheQueueAndClearCallsNoHook)
{
    Log log;
    LoggedSystem system(log);
    auto a = boost::make_shared<Logged>(log, "A");
    auto b = boost::make_shared<Logged>(log, "B");
    auto c = boost::make_shared<Logged>(log, "C");
    system.push(a);
    system.calculate();
    system.push(b);
    system.pop();
    system.push(c);
    // The waiting commands are worked through on paper: {a}, then {a, b}, back to {a}, then {a,
    // c}.
    EXPECT_EQ(system.screens(), (ScreenSystem::Stack{a, c}));
    log.clear();
    // Drops the stack and the waiting commands together. A was on top, yet it gets no leave, hide
    // or unload call; only the system hears of it.
    system.clear();
    EXPECT_EQ(log, (Log{"sys.cleared"}));
    EXPECT_TRUE(system.empty());
    EXPECT_FALSE(system.commands_pending());
}

} // namespace

} // namespace screen_system_test
