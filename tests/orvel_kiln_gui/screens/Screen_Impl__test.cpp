/*
 * Runs the inner state object of a screen through sequences of operations and checks which hooks
 * the screen receives. Activating and deactivating call a hook only when the state really changes,
 * while calculate passes through each time. The overlay flag is separate from both and calls no
 * hook.
 */
#include "orvel_kiln_gui/screens/Screen.h"
#include "orvel_kiln_gui/screens/Screen_Impl_.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using orvel::screens::Screen;

namespace {

class CallLogScreen : public Screen
{
public:
    void refresh_control() override { calls.push_back("refresh"); }
    void on_leave_top() override { calls.push_back("deactivate"); }
    void on_calculate() override { calls.push_back("calculate"); }
    std::vector<std::string> calls;
};

} // namespace

TEST(Screen_Impl_, ActivationIsEdgeTriggeredAndCalculateAlwaysRuns)
{
    struct Case
    {
        const char* name;
        std::vector<std::function<void(orvel::screens::Screen_Impl_&)>> ops;
        std::vector<std::string> calls;
        bool activeAfter;
    };
    auto activate = [](orvel::screens::Screen_Impl_& s) { s.activate(); };
    auto deactivate = [](orvel::screens::Screen_Impl_& s) { s.deactivate(); };
    auto calculate = [](orvel::screens::Screen_Impl_& s) { s.calculate(); };
    auto overlay = [](orvel::screens::Screen_Impl_& s) { s.set_overlay(true); };
    // An operation that repeats the current state leaves no call: the alternating row runs four
    // operations and expects three calls, since its second deactivate finds the screen inactive.
    const Case cases[] = {
        {"activate twice", {activate, activate}, {"refresh"}, true},
        {"deactivate when never active", {deactivate, deactivate}, {}, false},
        {"alternating",
         {activate, deactivate, deactivate, activate},
         {"refresh", "deactivate", "refresh"},
         true},
        {"calculate inactive and active",
         {calculate, activate, calculate},
         {"calculate", "refresh", "calculate"},
         true},
        {"overlay calls nothing", {overlay}, {}, false},
    };
    for (const Case& c : cases) {
        // A new screen for each row, because the active flag and the recorded calls would
        // otherwise carry over.
        CallLogScreen screen;
        EXPECT_FALSE(screen.impl().is_active());
        EXPECT_FALSE(screen.impl().is_overlay());
        EXPECT_EQ(&screen.impl().owner(), &screen);
        for (const auto& op : c.ops)
            op(screen.impl());
        EXPECT_EQ(screen.calls, c.calls) << c.name;
        EXPECT_EQ(screen.impl().is_active(), c.activeAfter) << c.name;
    }

    CallLogScreen screen;
    screen.impl().set_overlay(true);
    screen.impl().activate();
    screen.impl().deactivate();
    EXPECT_TRUE(screen.impl().is_overlay()) << "only set_overlay changes the flag";

    // A screen that overrides nothing must survive the same calls through its default hooks.
    Screen plain;
    plain.impl().activate();
    plain.impl().calculate();
    plain.impl().deactivate();
    EXPECT_FALSE(plain.impl().is_active());
}
