/*
 * Lets a test play the part of the screens: a maker builds a fake, keeps one shared pointer in a
 * list and returns another, so the test and the game code hold the same object. The game code
 * polls queries such as finished() or is_closed(), and these only report plain public fields. A
 * sleep screen, newspaper or building screen therefore ends when the test sets its field, and the
 * game code sees it the next time it asks. Sliding differs, as the fake mover finishes a slide out
 * by itself on its next update.
 */
#pragma once
// Recording stand-ins for what the hero, the buildings and the interface
// object open or show and whose classes come with the HUD, the building
// screens and the information screens. FakeControlMakers is installed as
// the process's LayerControlMakers for a test's lifetime and keeps every
// control it made.
#include "game/gui/renderables/BaseRenderable.h"
#include "sun_vale/hud/InterfaceControl.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/hud/LoadingControl.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/hud/NewsControl.h"
#include "sun_vale/info/SleepScreenControl.h"
#include "sun_vale/screens/BaseMainBuildingScreenControl.h"
#include "sun_vale/screens/BuildingScreensFactory.h"

#include <boost/make_shared.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sun_vale_test {

namespace sv = orvel::kiln_game::sun_vale;

class FakeInterfaceControl : public sv::InterfaceControl
{
public:
    void update(float seconds) override { updated += seconds; }
    void show_stat_preview(const std::string& stat, float value) override { previews[stat] = value; }
    // Erasing the entry leaves the map with just the previews still shown, and hiding one that was
    // never shown does nothing.
    void hide_stat_preview(const std::string& stat) override { previews.erase(stat); }
    void show_stat_pending(const std::string& stat, float value) override { pending[stat] = value; }
    void hide_stat_pending(const std::string& stat) override { pending.erase(stat); }
    bool has_stat_display(const std::string& stat) const override { return anchors.count(stat) != 0; }
    // at() throws for a stat without an anchor, so has_stat_display() has to be true before either
    // anchor is asked for.
    orvel::math::Point2<int> stat_anchor(const std::string& stat) const override { return anchors.at(stat); }
    orvel::math::Point2<int> stat_icon_anchor(const std::string& stat) const override
    {
        // The icon's anchor is one off on both axes, which keeps it distinct from the stat's own:
        // "time_units" at (5, 6) has its icon at (6, 7).
        const auto a = anchors.at(stat);
        return {a.x + 1, a.y + 1};
    }
    // Only "magic_units" can be visible, and only while the mana panel is switched on.
    bool stat_visible(const std::string& stat) const override { return stat == "magic_units" && mana_panel; }
    bool has_money_display() const override { return money_display; }
    // Each call is kept as an (amount, seconds) pair in call order and nothing is summed, so a
    // payment made in steps can be checked step by step.
    void add_money(float amount, float seconds) override { money_steps.emplace_back(amount, seconds); }
    void show_button(const std::string& name, bool show) override { buttons[name] = show; }
    void set_current_task_shown(bool shown) override { current_task = shown; }
    void set_mana_panel(bool shown) override { mana_panel = shown; }
    // Only x counts: 9 is over the buttons and 10 is not, whatever y is.
    bool is_over_buttons(const orvel::math::Point2<int>& point) override { return point.x < 10; }

    float updated = 0;
    std::map<std::string, float> previews;
    std::map<std::string, float> pending;
    std::map<std::string, orvel::math::Point2<int>> anchors{{"time_units", {5, 6}}, {"morale", {7, 8}}};
    bool money_display = true;
    std::vector<std::pair<float, float>> money_steps;
    std::map<std::string, bool> buttons;
    bool current_task = false;
    bool mana_panel = false;
};

class FakeLoadingControl : public sv::LoadingControl
{
public:
    // The callback is stored and not run, so loading lasts until the test calls done().
    void set_callback(const boost::function<void()>& callback) override { done = callback; }
    boost::function<void()> done;
};

class FakeNewsControl : public sv::NewsControl
{
public:
    bool is_closed() const override { return closed; }
    bool closed = false;
};

class FakeSleepScreen : public sv::SleepScreenControl
{
public:
    explicit FakeSleepScreen(const sv::SleepValues& made_with) : values(made_with) {}
    bool finished() const override { return done; }
    // A copy, so the day end's figures can still be read after the maker's argument is gone.
    sv::SleepValues values;
    bool done = false;
};

class FakeMoveControls : public sv::MoveControlsController
{
public:
    FakeMoveControls() : sv::MoveControlsController("", "") {}
    // A control starts out hidden. The pointer and both positions are ignored, so names are all
    // this fake knows.
    void add_control(const std::string& name, const boost::weak_ptr<orvel::kiln::Control>&,
                     const orvel::math::Point2<int>&, const orvel::math::Point2<int>&) override
    {
        hidden[name] = true;
    }
    void show(const std::string& name, const std::string&, const std::string&) override
    {
        log.push_back("show " + name);
        hidden[name] = false;
    }
    void hide(const std::string& name, const std::string&, const std::string&) override
    {
        log.push_back("hide " + name);
        // Hiding only begins here: is_hidden() keeps its earlier answer and is_hiding() is true
        // until the next on_update().
        hiding[name] = true;
    }
    bool is_hidden(const std::string& name) const override
    {
        const auto found = hidden.find(name);
        // A name never added or shown counts as hidden, and the look-up by find() adds no entry
        // for it.
        return found == hidden.end() || found->second;
    }
    bool is_hiding(const std::string& name) const override
    {
        const auto found = hiding.find(name);
        return found != hiding.end() && found->second;
    }
    // The elapsed time is ignored, so a single update of any length finishes each slide in
    // progress.
    void on_update(float) override
    {
        // A slide out ends at the next update.
        for (auto& [name, on] : hiding)
            if (on) {
                on = false;
                hidden[name] = true;
            }
    }
    // Shows and hides share one list, which keeps their order relative to each other, with entries
    // such as "show news_screen".
    std::vector<std::string> log;
    std::map<std::string, bool> hidden;
    std::map<std::string, bool> hiding;
};

class FakeIcon : public orvel::kiln_game::BaseRenderable
{
protected:
    void on_draw(Kiln::Graphics*) override {}
};

class FakeControlMakers : public sv::LayerControlMakers
{
public:
    boost::shared_ptr<sv::InterfaceControl> make_interface_control(sv::InterfaceSceneObject&) override
    {
        // A second call replaces this pointer, so only the latest interface control can be reached
        // from here.
        interface = boost::make_shared<FakeInterfaceControl>();
        return interface;
    }
    boost::shared_ptr<sv::LoadingControl> make_loading_control(orvel::kiln_game::logic::BaseScene&,
                                                               const std::string& group) override
    {
        // Group and control are pushed together, so the same index in both lists belongs to one
        // call.
        loading_groups.push_back(group);
        loadings.push_back(boost::make_shared<FakeLoadingControl>());
        return loadings.back();
    }
    boost::shared_ptr<sv::NewsControl> make_news_control(orvel::kiln_game::logic::BaseScene&,
                                                         const std::string& path, const std::string&) override
    {
        // Recorded at the same index as its control in news.
        news_paths.push_back(path);
        news.push_back(boost::make_shared<FakeNewsControl>());
        return news.back();
    }
    boost::shared_ptr<orvel::kiln::Control> make_stat_screen(orvel::kiln_game::logic::BaseScene&) override
    {
        stats.push_back(boost::make_shared<orvel::kiln::Control>());
        return stats.back();
    }
    boost::shared_ptr<sv::SleepScreenControl> make_sleep_screen(orvel::kiln_game::logic::BaseScene&,
                                                                const sv::SleepValues& values) override
    {
        sleeps.push_back(boost::make_shared<FakeSleepScreen>(values));
        return sleeps.back();
    }
    std::unique_ptr<sv::MoveControlsController> make_move_controls(const std::string&,
                                                                   const std::string&) override
    {
        auto made = std::make_unique<FakeMoveControls>();
        // The raw pointer is taken before ownership moves to the caller. The object stays at the
        // same address, but the pointer is valid only while that owner keeps it.
        movers.push_back(made.get());
        return made;
    }
    boost::shared_ptr<orvel::kiln_game::BaseRenderable>
    make_job_icon(orvel::kiln_game::logic::BaseScene&) override
    {
        // Icons are not recorded, so a test can see only whether the hero holds one.
        return boost::make_shared<FakeIcon>();
    }
    boost::shared_ptr<orvel::kiln_game::BaseRenderable>
    make_home_icon(orvel::kiln_game::logic::BaseScene&) override
    {
        return boost::make_shared<FakeIcon>();
    }

    boost::shared_ptr<FakeInterfaceControl> interface;
    std::vector<boost::shared_ptr<FakeLoadingControl>> loadings;
    std::vector<std::string> loading_groups;
    std::vector<std::string> news_paths;
    std::vector<boost::shared_ptr<FakeNewsControl>> news;
    std::vector<boost::shared_ptr<orvel::kiln::Control>> stats;
    std::vector<boost::shared_ptr<FakeSleepScreen>> sleeps;
    // Owned by the heroes they were made for.
    std::vector<FakeMoveControls*> movers;
};

// Installs a fresh set of fake makers while it lives.
class InstalledMakers
{
public:
    // The member initializer of makers runs before this body, so the pointer installed is never
    // null.
    InstalledMakers() { sv::set_layer_control_makers(makers); }
    // Leaves no makers installed and does not bring back earlier ones, so two of these must not
    // overlap in lifetime.
    ~InstalledMakers() { sv::set_layer_control_makers({}); }
    // A copy's destructor would clear the makers while the first object still relied on them.
    InstalledMakers(const InstalledMakers&) = delete;
    InstalledMakers& operator=(const InstalledMakers&) = delete;
    FakeControlMakers& operator*() const { return *makers; }
    FakeControlMakers* operator->() const { return makers.get(); }
    boost::shared_ptr<FakeControlMakers> makers = boost::make_shared<FakeControlMakers>();
};

class FakeBuildingScreen : public sv::BaseMainBuildingScreenControl
{
public:
    // Writes the same field as set_remote_view(), so the last call of either one decides
    // remote_view.
    void set_building_flag(bool remote) override { remote_view = remote; }
    void set_remote_view(bool remote) override { remote_view = remote; }
    // Only notes the request. is_closed() stays false until the test sets closed, which lets it
    // hold the screen in between for as many updates as it needs.
    void close() override { closing = true; }
    bool is_closed() const override { return closed; }
    bool is_opened() const override { return opened; }
    bool remote_view = false;
    bool closing = false;
    bool closed = false;
    bool opened = false;
};

class FakeScreensFactory : public sv::BuildingScreensFactory
{
public:
    boost::shared_ptr<sv::BaseMainBuildingScreenControl> create_tab_screen(const std::string& screen,
                                                                           const std::string& group,
                                                                           sv::Scene&,
                                                                           sv::BuildingSceneObject&) override
    {
        // Joined into one string for comparing, so screen "a" with group "b" gives "a|b", at the
        // same index as its screen in screens.
        asked.push_back(screen + "|" + group);
        screens.push_back(boost::make_shared<FakeBuildingScreen>());
        return screens.back();
    }
    std::vector<std::string> asked;
    std::vector<boost::shared_ptr<FakeBuildingScreen>> screens;
};

} // namespace sun_vale_test
