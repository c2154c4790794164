#pragma once
// orvel::kiln::GrmLoadingScreen: the screen a basic screen pushes over
// itself while its resource groups are not loaded. It asks the group
// resource manager to load those groups before other work, shows a bar
// that moves smoothly toward the real progress, and when everything is
// loaded closes itself and calls its completion function (the opening
// screen's activate). A load that the resource system marks failed (an
// empty resource in the cache) ends the wait at once: the screen reports
// the failed keys (log and on_load_failed) and completes, so a broken file
// never leaves the game on the loading screen. While a demo is recorded or
// played the screen waits for the loads in on_open and completes there, as
// it does with nothing to load. The game layer derives its
// own loading screen and overrides draw and the notification hooks.
// Main thread only.

#include <boost/function.hpp>

#include <set>
#include <string>
#include <vector>

#include "orvel_kiln_gui/screens/BasicScreen.h"

namespace orvel::kiln {

class GrmLoadingScreen : public BasicScreen
{
public:
    GrmLoadingScreen();
    ~GrmLoadingScreen() override;

    void on_open() override;
    void load_resources() override;
    void unload_resources() override;
    void on_show() override;
    void on_calculate() override;
    void draw(Kiln::Graphics* graphics) override;
    virtual void on_loading_started(float estimated_seconds, int resource_count);
    virtual void on_progress(float shown_progress);
    // The loads of the waited groups that failed; the screen completes
    // right after.
    virtual void on_load_failed(const std::vector<std::string>& keys);

    void set_groups(const std::set<std::string>& groups) { groups_ = groups; }
    void set_completion(const boost::function<void()>& completion) { completion_ = completion; }
    const std::set<std::string>& groups() const { return groups_; }
    float speed() const { return speed_; }
    float shown_progress() const { return shown_; }
    bool completed() const { return completed_; }
    const std::vector<std::string>& failed_loads() const { return failed_; }
    // Milliseconds slept per step (10; tests may lower it).
    void set_step_sleep_ms(int milliseconds) { sleep_ms_ = milliseconds; }

private:
    void complete();
    // The keys of the waited groups' loads that the cache holds as failed.
    std::vector<std::string> find_failed_loads() const;
    // Reports the failed loads and completes when there are any.
    bool report_failed_loads();
    static bool demo_named();

    boost::function<void()> completion_;
    std::set<std::string> groups_;
    float speed_ = 3.0f;
    float shown_ = 0.0f;
    bool completed_ = false;
    int sleep_ms_ = 10;
    std::vector<std::string> failed_;
};

} // namespace orvel::kiln
