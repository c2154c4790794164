/*
 * Records what the GUI framework does to controls and screens as lines of text in one shared Log,
 * so a test can compare the order of calls across several objects. LogControl and LogScreen write
 * their name and the hook, such as "a.draw", and public fields decide how they answer. The log is
 * held by reference and written to even from LogControl's destructor, so it must outlive the
 * objects. TestApp supplies the widget manager they work with, and only() filters the finished
 * log.
 */
#pragma once
// An application object without a window (its widget manager is the
// manager controls and screens join), controls and screens that log what
// they were told, and a screen system over the application's widget
// manager.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

#include "kiln/app/KilnAppBase.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"

namespace gui_test {

using Log = std::vector<std::string>;

// Sets the size and step length by hand, since no window is there to provide them. widgets()
// dereferences the base class's manager without a check, so it relies on the base constructor
// having made one.
class TestApp : public Kiln::KilnAppBase
{
public:
    TestApp()
    {
        mWidth = 1280;
        mHeight = 768;
        mStepLength = 10;
        mDemoLink = nullptr;
    }
    Kiln::WidgetManager& widgets() { return *mWidgetManager; }
};

// Logs hooks and events; accepts and handles as told.
class LogControl : public orvel::kiln::Control
{
public:
    LogControl(Log& log, std::string name, Control* parent = nullptr)
        : log_(log), name_(std::move(name))
    {
        // Attaching happens in the body, when log_ and name_ are already set, so hooks fired by
        // attach can log. Overrides in a class derived from this one are not reached yet at that
        // point.
        if (parent)
            parent->attach(this);
    }
    ~LogControl() override { log_.push_back(name_ + ".destroyed"); }

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event&) override
    {
        // The same answer goes to every event, and the question itself is not logged; only handle
        // leaves a line.
        return orvel::kiln::AcceptResult().set(accept);
    }
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override
    {
        // "(taken)" shows that the event was already marked handled when it arrived here, which
        // tells a later control from the first taker.
        log_.push_back(name_ + ".handle" + (event.handled() ? " (taken)" : ""));
        return orvel::kiln::HandleResult(handled);
    }
    void on_update(float seconds) override
    {
        // Seconds become whole milliseconds; adding 0.5 before the cast rounds instead of
        // truncating, so 0.016 is logged as "update 16" even if the float product falls just below
        // 16.
        log_.push_back(name_ + ".update " + std::to_string(int(seconds * 1000 + 0.5f)));
    }
    void on_draw(Kiln::Graphics*) override { log_.push_back(name_ + ".draw"); }
    void on_activate() override
    {
        log_.push_back(name_ + ".activate");
        Control::on_activate();
    }
    void on_deactivate() override
    {
        log_.push_back(name_ + ".deactivate");
        Control::on_deactivate();
    }
    void on_child_attached() override { log_.push_back(name_ + ".child_attached"); }
    void on_attached() override { log_.push_back(name_ + ".attached"); }
    void on_detached() override { log_.push_back(name_ + ".detached"); }
    void correct_position(orvel::math::Point2<int>& p) override
    {
        // Only the right-hand side is limited: with clamp_x_to = 100 an x of 150 becomes 100 while
        // 80 stays. A negative limit, the default, turns this off, and y is never changed.
        if (clamp_x_to >= 0 && p.x > clamp_x_to)
            p.x = clamp_x_to;
    }
    void on_position_changed() override { log_.push_back(name_ + ".moved"); }
    void on_dimensions_changed() override { log_.push_back(name_ + ".resized"); }
    void on_visibility_changed() override { log_.push_back(name_ + ".visibility"); }
    void on_enabled_changed() override { log_.push_back(name_ + ".enabled"); }

    bool accept = true;
    bool handled = false;
    int clamp_x_to = -1;

private:
    Log& log_;
    std::string name_;
};

// A basic screen whose leftovers and hooks are logged.
class LogScreen : public orvel::kiln::BasicScreen
{
public:
    // Hooks that forward to BasicScreen log before they do so, so lines caused by the base class's
    // work follow the line of the hook that caused them.
    LogScreen(Log& log, std::string name, const std::string& skin_path = std::string())
        : BasicScreen(skin_path), log_(log), name_(std::move(name))
    {
    }
    void on_open() override
    {
        log_.push_back(name_ + ".open");
        BasicScreen::on_open();
    }
    void on_show() override
    {
        log_.push_back(name_ + ".show");
        BasicScreen::on_show();
    }
    void on_hide() override
    {
        log_.push_back(name_ + ".hide");
        BasicScreen::on_hide();
    }
    void refresh_control() override
    {
        log_.push_back(name_ + ".refresh");
        BasicScreen::refresh_control();
    }
    void on_leave_top() override { log_.push_back(name_ + ".leave_top"); }
    void load_resources() override
    {
        log_.push_back(name_ + ".load");
        BasicScreen::load_resources();
    }
    void unload_resources() override
    {
        log_.push_back(name_ + ".unload");
        BasicScreen::unload_resources();
    }
    void on_calculate() override
    {
        log_.push_back(name_ + ".calculate");
        BasicScreen::on_calculate();
        if (pop_in_calculate) {
            // Cleared before close(), so the screen closes itself once, even if on_calculate runs
            // again during or after the call.
            pop_in_calculate = false;
            close();
        }
    }
    void on_install() override { log_.push_back(name_ + ".install"); }
    void on_uninstall() override { log_.push_back(name_ + ".uninstall"); }
    void activate() override
    {
        log_.push_back(name_ + ".activate");
        BasicScreen::activate();
    }
    void collect_resource_groups(GroupSet& groups) override
    {
        BasicScreen::collect_resource_groups(groups);
        // The extra groups are added to what BasicScreen collected and do not replace it.
        groups.insert(extra_groups.begin(), extra_groups.end());
    }
    void on_escape() override { log_.push_back(name_ + ".escape"); }
    void on_enter() override { log_.push_back(name_ + ".enter"); }
    void on_select() override { log_.push_back(name_ + ".select"); }

    bool pop_in_calculate = false;
    GroupSet extra_groups;

private:
    Log& log_;
    std::string name_;
};

// Keeps the order and returns whole entries. Include the dot in the suffix: ".activate" skips
// "a.deactivate", which "activate" would match. An entry with text after the hook's name, such as
// "a.handle (taken)", is not found by ".handle". The length test comes first because the
// subtraction is unsigned and would wrap for an entry shorter than the suffix.
inline std::vector<std::string> only(const Log& log, const std::string& suffix)
{
    std::vector<std::string> result;
    for (const std::string& entry : log)
        if (entry.size() >= suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
            result.push_back(entry);
    return result;
}

} // namespace gui_test
