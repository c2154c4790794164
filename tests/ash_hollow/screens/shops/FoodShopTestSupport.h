/*
 * Sets up a food shop in a small town and turns what it does into lines of text that tests compare
 * in order. The XML strings supply catalogue, design and texts, and the fixture adds pictures, a
 * hero with known means and a window with the shop's tab. Calls reach the log through the
 * recording interface, the host and the dispatcher's handlers, while statistics wait in their own
 * queue until the tap moves them over. The host and the handlers therefore flush the tap before
 * they write, and taking the log flushes it once more.
 */
#pragma once
// The food shop's tests share a second-layer town with a food group, a
// bonus, the shop's designs and texts, an interface that records its
// previews, and one ordered log of what the shop asked of the building
// screen, the dispatcher and the statistics service.
#include "ShopsTestSupport.h"

#include "ash_hollow/hud/ParamPreviewView.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/shops/FoodsScrollTreeControl.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/tasks/TutorialSwitch.h"
#include "../../scene/AHTown.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"

#include <iomanip>

namespace ash_hollow_test {

namespace sv = orvel::kiln_game::sun_vale;

// The second layer's interface object, as far as the shops preview on it.
class PreviewingInterface : public sv::InterfaceSceneObject, public ah::ParamPreviewView
{
public:
    // The vector is kept by reference and must outlive this object, which a scene may share.
    explicit PreviewingInterface(std::vector<std::string>& shared) : log(shared) {}
    // Numbers go through a stream with its default format, so 20.0f is logged as
    // `preview:morale=20`, without trailing zeros.
    void show_param_preview(const std::string& param, float value) override
    {
        std::ostringstream text;
        text << "preview:" << param << "=" << value;
        log.push_back(text.str());
    }
    // A hide is logged whether or not a preview was showing, so a test sees the calls and not the
    // resulting state.
    void hide_param_preview(const std::string& param) override { log.push_back("hide:" + param); }
    // Stat previews and the remaining calls leave no trace in the log; the queries give fixed
    // answers, false or the point (0, 0).
    void show_stat_preview(const std::string&, float) override {}
    void hide_stat_preview(const std::string&) override {}
    void show_stat_pending(const std::string&, float) override {}
    void hide_stat_pending(const std::string&) override {}
    orvel::math::Point2<int> stat_position(const std::string&) override { return {0, 0}; }
    orvel::math::Point2<int> stat_icon_position(const std::string&) override { return {0, 0}; }
    void add_money(float, float) override {}
    void handle_action(const orvel::kiln_game::logic::BaseAction&) override {}
    void show_panel_buttons(bool) override {}
    void enable_discounts(bool) override {}
    void show_global_spells_button(bool) override {}
    void show_mana_panel(bool) override {}
    void set_buttons_active(bool) override {}
    bool mana_panel_visible() override { return false; }
    bool global_spells_button_visible() override { return false; }
    bool is_over_buttons(const orvel::math::Point2<int>&) override { return false; }

    std::vector<std::string>& log;
};

// The value of a queued statistics event with the service's escaping undone.
inline std::string statistics_value(const std::string& event)
{
    // The value runs from behind the seven characters of `&value=` to the end of the event, so a
    // field placed after it would be taken as part of it. An event without that mark gives an
    // empty string.
    const auto at = event.find("&value=");
    const std::string escaped = at == std::string::npos ? std::string() : event.substr(at + 7);
    std::string value;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // A percent sign counts as an escape only with two characters behind it; nearer to the end
        // it is copied as it stands.
        if (escaped[i] == '%' && i + 2 < escaped.size()) {
            // The two characters are read as a hexadecimal number: `%3D` is 61, the equals sign.
            // If they do not begin with a hexadecimal number, std::stoi throws. The step of 2
            // below and the loop's own step together pass all three characters.
            value += char(std::stoi(escaped.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            value += escaped[i];
        }
    }
    return value;
}

// Every writer first moves the statistics events queued since into the log,
// so that the one log keeps the order in which things happened.
class StatisticsTap
{
public:
    // The statistics service is one instance for the whole process, so events queued before this
    // tap existed are counted as seen and stay out of the log.
    explicit StatisticsTap(std::vector<std::string>& shared)
        : log(shared), seen(WebStatistics::instance().queued_events().size())
    {
    }
    void flush()
    {
        // Nothing is taken off the queue; `seen` only remembers how far it was read. With 3 seen
        // and 5 queued, events 3 and 4 are logged and `seen` becomes 5. This relies on the queue
        // not being emptied between two flushes, since new events below the old count would be
        // passed over.
        const auto events = WebStatistics::instance().queued_events();
        for (std::size_t i = seen; i < events.size(); ++i)
            log.push_back("stat:" + statistics_value(events[i]));
        seen = events.size();
    }
    std::vector<std::string>& log;
    std::size_t seen;
};

// Each override flushes the tap and then lets RecordingHost do its work. Any further method of
// that class that writes to the log needs the same override, or its entry would land ahead of
// statistics queued before the call.
class TappedHost : public RecordingHost
{
public:
    // Both arguments must lead to the same vector; otherwise the flushed events and the host's
    // entries end up in separate logs.
    TappedHost(std::vector<std::string>& shared, StatisticsTap& statistics) : RecordingHost(shared), tap(statistics) {}
    void show_message(const std::wstring& text) override
    {
        tap.flush();
        RecordingHost::show_message(text);
    }
    void show_message_path(const std::string& path) override
    {
        tap.flush();
        RecordingHost::show_message_path(path);
    }
    void show_no_money_help() override
    {
        tap.flush();
        RecordingHost::show_no_money_help();
    }
    void play_activity_animation(const std::string& name, bool slowdown, const boost::function<void()>& done) override
    {
        // Events queued before the animation was asked for are logged ahead of it; those that
        // `done` causes wait for a later flush.
        tap.flush();
        RecordingHost::play_activity_animation(name, slowdown, done);
    }
    orvel::math::Box2<int> set_tooltip_info(const boost::shared_ptr<ah::TooltipContentControl>& content,
                                            const orvel::math::Point2<int>& anchor) override
    {
        tap.flush();
        // The parameter hides the member, hence `this->`. Nothing here resets the member when a
        // tooltip goes, so a test must also look at the tooltip itself to know that one is shown.
        this->anchor = anchor;
        return RecordingHost::set_tooltip_info(content, anchor);
    }
    StatisticsTap& tap;
    orvel::math::Point2<int> anchor{0, 0};
};

// The three items cover the shop's cases: `soup` has a bonus and a rising and a falling skill,
// `tea_2` has neither, and `cards` is marked as not being food. The purchase tests depend on the
// figures: soup takes money from 100 to 95 and time from 50 to 45, and lifts morale from 10 to 20.
// The catalogue's order also differs from the order by name, which would put `cards` first. No
// food grants `plain`.
inline const char* food_town_xml()
{
    return R"(<foods groups="taverna"><taverna foods="soup; tea_2; cards">
        <soup price="5" time="5" morale="10" bonus_name="fast" skills="strength; charm"><skills><strength value="2.5"/><charm value="-2.5"/></skills></soup>
        <tea_2 price="2" time="1" morale="1"/>
        <cards price="3" time="2" morale="4" food="false"/>
    </taverna></foods>
    <bonuses names="fast; plain">
        <fast lifetime="2" skills="hero_speed_k; work_mana_k"><skills><hero_speed_k value="1.25"/><work_mana_k value="0.8"/></skills></fast>
        <plain lifetime="1" skills="work_morale_k"><skills><work_morale_k value="1"/></skills></plain>
    </bonuses>)";
}

// Button positions follow from this design and the `back` picture: 40 high plus the offset of 4
// puts the buttons at 0, 44 and 88. The tooltip zone runs from (150, 0) to (250, 50) with its
// right and bottom edges outside. Tooltip lines start at 34 and step by 16. Tests state these
// numbers directly, so a change here has to be followed there.
inline const char* food_design_xml()
{
    return R"(<root><gui><game_screens>
    <main_scroll tooltip_zone_position="150; 0" tooltip_zone_dimensions="100; 50"><content_panel position="0; 0" dimensions="260; 300"/></main_scroll>
    <food buttons_offset_y="4">
        <button><back normal_image="back" position="0; 0"/><icon position="4; 4"/>
            <title position="40; 4"/><price position="40; 20"/><coins normal_image="coins" position="90; 20"/>
            <selected normal_image="selected" position="0; 0"/></button>
        <tooltip improve_y_offset="16"><title position="0; 0" font="main_16"/><icon position="0; 18"/>
            <improve_text position="36; 18" font="main_16"/><improve_param position="36; 34" font="main_16"/></tooltip>
    </food></game_screens></gui></root>)";
}

// `tea_2` has a separate button name, `T`, beside its full name `Tea`, so the two sources can be
// told apart. In the bonus line `%sign%%count%` is two adjacent placeholders, not an escaped
// percent sign.
inline const char* food_texts_xml()
{
    return R"(<root>
    <common not_enough_money="No money" tasty="Tasty" relaxy="Relaxy" price="$%price%" read_only_mode="Read only"/>
    <food_names soup="Soup" tea_2="Tea" cards="Cards"/>
    <food_button_names tea_2="T"/>
    <skill_names strength="Strength" charm="Charm"/>
    <bonus_skill_names hero_speed_k="Speed" work_mana_k="Mana"/>
    <common_info_tooltip improve_text="Improves:" improve_param="%param_name% %count%"
        improve_bonus_text="Bonus:" improve_bonus_param="%sign%%count% %param_name%"/>
</root>)";
}

struct FoodPicture
{
    const char* name;
    int width, height;
    // The top byte is opacity: `0x80` makes the `selected` picture half transparent, while the
    // others are opaque with `0xff`.
    std::uint32_t argb;
};

// The button's and the tooltip's pictures, each of its own colour.
inline std::vector<FoodPicture> pictures()
{
    // The tooltip tests look for the colours of the two `_big` icons, and their sizes enter the
    // expected tooltip sizes: the cards' icon, 24 high at y 18, ends at 42. `tea_2` has no icon
    // among these pictures.
    return {{"back", 120, 40, 0xff202020u},
            {"coins", 10, 10, 0xffd0b000u},
            {"selected", 120, 40, 0x8000ff00u},
            {"gui/icons/food/taverna/soup_normal", 30, 30, 0xffa04000u},
            {"gui/icons/food/taverna/soup_big", 30, 20, 0xffc06000u},
            {"gui/icons/food/taverna/cards_big", 24, 24, 0xff4060c0u}};
}

// The "taverna" food tab in a window of a recording building screen.
struct FoodShop
{
    // `town_xml`: the scene description's catalogues (food_town_xml's group
    // "taverna" and bonuses unless given).
    explicit FoodShop(const std::string& town_xml = food_town_xml()) : town(town_xml)
    {
        auto& scene = *town.scene;
        for (const auto& [name, width, height, colour] : pictures())
            sun_vale_test::LevelFolder::picture("main", name, sun_vale_test::solid(width, height, colour));
        // The town's resources walked the level folder before the pictures.
        scene.scene_resources->load();
        sun_vale_test::load_all(*scene.scene_resources);
        // The recording interface has to replace the one the scene came with, because previews are
        // expected in this log.
        if (scene.interface)
            scene.remove_object(scene.interface.get());
        scene.add_object(interface);
        // The building has the same name as the food group that make_shop() opens.
        scene.current_building = "taverna";
        // Tests of a new day count on this maximum: with 3 time units left, a soup that needs 5 is
        // 2 short, and 100 less 2 leaves 98.
        hero().params.max_time_units = 100;
        hero().params.time_units = 50;
        hero().params.money = 100;
        hero().params.morale = 10;
        auto& bus = town.running.session->dispatcher();
        // `food_eaten` and `relaxed` are both listened to, so the log shows which of the two a
        // purchase sent.
        for (const char* id : {"get_stat_param_effect", "money_spent", "food_eaten", "relaxed", "new_day"})
            bus.register_handler(orvel::kiln_game::logic::ActionId(id),
                                 [this, id](const orvel::kiln_game::logic::BaseAction& action) {
                                     tap.flush();
                                     log.push_back(std::string(id) + describe(id, action));
                                 });
        window.init("root/gui/game_screens/main_scroll", "common_property_manager_id");
        window.set_dimensions({300, 320});
        make_shop();
    }
    // May be called again on the same fixture: the new shop replaces `shop` and joins the same
    // window, while the scene, the hero and the log carry on. That is how a test sees that the
    // selection is remembered by the scene and not by the tab.
    void make_shop()
    {
        shop = boost::make_shared<ah::FoodsScrollTreeControl>("taverna", town.scene.get());
        shop->init_buttons();
        window.add_tab("foods", shop);
        window.select_tab("foods");
        shop->on_update(0);
    }
    // The record's fields as the shop fills them, by action name.
    static std::string describe(const std::string& id, const orvel::kiln_game::logic::BaseAction& action)
    {
        // The casts are unchecked and rest on the id, so each branch must name the type that is
        // really sent under it. For a soup the results are `:morale`, `:taverna:5` and
        // `:taverna:soup`; `new_day` adds nothing.
        if (id == "get_stat_param_effect")
            return ":" + static_cast<const sv::GetStatParamEffectEvent&>(action).name;
        if (id == "money_spent") {
            const auto& spent = static_cast<const sv::NameValueAction&>(action);
            std::ostringstream text;
            text << ":" << spent.name << ":" << spent.value;
            return text.str();
        }
        if (id == "food_eaten") {
            const auto& eaten = static_cast<const sv::NamePairAction&>(action);
            return ":" + eaten.group + ":" + eaten.name;
        }
        // A pastime reports only its group, so the log reads `relaxed:taverna` without the item.
        if (id == "relaxed")
            return ":" + static_cast<const sv::NameAction&>(action).name;
        return {};
    }
    // The log up to now, with the statistics events queued since.
    std::vector<std::string> take_log()
    {
        tap.flush();
        std::vector<std::string> taken;
        // The vector itself stays and only its contents move out, so the recorders can go on
        // writing to it.
        taken.swap(log);
        return taken;
    }
    sv::HeroSceneObject& hero() { return *town.scene->hero; }

    // The town's tutorial runs, so that its steps show in the statistics.
    TutorialSwitch tutorial_on{true};
    // Built after the tutorial switch and destroyed before it, the town lives wholly within the
    // switch's lifetime.
    AHTown town;
    sun_vale_test::ScreensDesign design{food_design_xml(), food_texts_xml()};
    std::vector<std::string> log;
    // The tap is made after the town, so statistics queued while the town was being built do not
    // appear in the log.
    StatisticsTap tap{log};
    TappedHost host{log, tap};
    boost::shared_ptr<PreviewingInterface> interface = boost::make_shared<PreviewingInterface>(log);
    // The window keeps the host's address, so the host is declared first.
    ah::ScrollControl window{&host, {}};
    boost::shared_ptr<ah::FoodsScrollTreeControl> shop;
};

} // namespace ash_hollow_test
