#pragma once
// What the scroll window's and the shops' tests share: a building screen
// that writes what the pages ask of it into one ordered event log, a page
// that records its openings, the window's design and pictures in a scene's
// level folder, and the last statistics event.
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "ash_hollow/screens/shops/ScrollTabControl.h"

#include "a3d/A3dWriter.h"
#include "game/logic/SceneResourcesObject.h"
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace ash_hollow_test {

namespace ah = orvel::kiln_game::ash_hollow;

inline std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// One line per request, in order: "message:<text>", "message_path:<path>",
// "no_money_help", "tooltip:<set|clear>", "help_popup:<set|clear>",
// "animation:<name>[:slow]", "add_tab:<name>[:select]", "close",
// "tab_selected:<name>", "go_sleep". The log may be shared with the
// dispatcher's and the statistics' records.
class RecordingHost : public ah::BuildingScreenHost
{
public:
    explicit RecordingHost(std::vector<std::string>& shared) : log(shared) {}

    void show_message(const std::wstring& text) override { log.push_back("message:" + narrow(text)); }
    void show_message_path(const std::string& path) override { log.push_back("message_path:" + path); }
    void show_no_money_help() override { log.push_back("no_money_help"); }
    orvel::math::Box2<int> set_tooltip_info(const boost::shared_ptr<ah::TooltipContentControl>& content,
                                            const orvel::math::Point2<int>&) override
    {
        log.push_back(content ? "tooltip:set" : "tooltip:clear");
        tooltip = content;
        return content ? tooltip_rect : orvel::math::Box2<int>();
    }
    void show_help_popup(const boost::shared_ptr<orvel::kiln::Control>& popup) override
    {
        log.push_back(popup ? "help_popup:set" : "help_popup:clear");
    }
    void play_activity_animation(const std::string& name, bool slowdown,
                                 const boost::function<void()>& done) override
    {
        log.push_back("animation:" + name + (slowdown ? ":slow" : ""));
        finish = done;
    }
    void add_tab(const std::string& name, const boost::shared_ptr<ah::ScrollTabControl>&,
                 bool select) override
    {
        log.push_back("add_tab:" + name + (select ? ":select" : ""));
    }
    void close_building_screen() override { log.push_back("close"); }
    void on_tab_selected(const std::string& name) override { log.push_back("tab_selected:" + name); }
    void show_go_sleep_button() override { log.push_back("go_sleep"); }

    std::vector<std::string>& log;
    boost::shared_ptr<ah::TooltipContentControl> tooltip;
    orvel::math::Box2<int> tooltip_rect{0, 0, 100, 50};
    boost::function<void()> finish;
};

// A page that counts its openings and answers a fixed scroll-bar wish.
class CountingPage : public ah::ScrollTabControl
{
public:
    explicit CountingPage(bool scroll_bar = true) : wants_bar(scroll_bar) {}
    void on_opened() override { ++opened; }
    bool uses_scroll_bar() override { return wants_bar; }
    bool wants_bar;
    int opened = 0;
};

// The value of the statistics service's last queued event ("" when none).
inline std::string last_statistics_value()
{
    const auto events = WebStatistics::instance().queued_events();
    if (events.empty())
        return {};
    const std::string& last = events.back();
    const auto at = last.rfind("&value=");
    return at == std::string::npos ? std::string() : last.substr(at + 7);
}

// A quad animation of one second in the scene's level folder.
inline void write_level_animation(const std::string& scene, const std::string& name)
{
    a3dwriter::Scene animation;
    animation.objects.push_back(a3dwriter::textured_quad("roll", "", 10));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, animation);
    const std::filesystem::path file = sun_vale_test::LevelFolder::level(scene) + "/" + name + ".a3d";
    std::filesystem::create_directories(file.parent_path());
    a3dwriter::write_file(file.string(), bytes.str());
}

// A scene "shop" whose resources hold the pictures (name, width, height)
// and animations written into its level folder before they were loaded.
struct ShopScene
{
    struct Picture
    {
        std::string name;
        int width;
        int height;
    };
    ShopScene(const std::string& folder, const std::vector<Picture>& pictures,
              const std::vector<std::string>& animations)
        : level(folder)
    {
        for (const Picture& picture : pictures)
            sun_vale_test::LevelFolder::picture("shop", picture.name,
                                                sun_vale_test::solid(picture.width, picture.height));
        for (const std::string& animation : animations)
            write_level_animation("shop", animation);
        sun_vale_test::LevelFolder::level("shop");
        scene = boost::make_shared<orvel::kiln_game::sun_vale::Scene>("shop");
        resources = boost::make_shared<orvel::kiln_game::sun_vale::SceneResourcesObject>();
        scene->add_object(resources);
        // Lookups load on demand; the animations are read from their files.
    }

    sun_vale_test::LevelFolder level;
    sun_vale_test::SceneProperties properties{"shop", "<root><scenes><shop/></scenes></root>"};
    boost::shared_ptr<orvel::kiln_game::sun_vale::Scene> scene;
    boost::shared_ptr<orvel::kiln_game::sun_vale::SceneResourcesObject> resources;
};

} // namespace ash_hollow_test
