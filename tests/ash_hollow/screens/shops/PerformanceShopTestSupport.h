/*
 * Puts one performance tab into a scroll window over a town, design and texts held in strings, so
 * that a test can drive the tab and read back what it asked for. The constructor sets the hero's
 * figures first, then hooks the session's dispatcher, then prepares the window and makes the tab
 * last. The dispatcher hook, the host and the statistics tap are all given the same log, so the
 * order between their entries can be compared. take_log() hands that log over, and a test calls it
 * between steps to look at one step alone.
 */
#pragma once
// The performance tab's tests share a second-layer town with a performance
// group "circus" (clowns with rewards, lions nested under clowns, zebras
// under a sub-group that names no performance), a spell
// to be taught, the tab's texts, and one ordered log of what the tab asked
// of the building screen, the dispatcher and the statistics service.
#include "ShopLogTestSupport.h"

#include "ash_hollow/screens/shops/PerformanceScrollTreeControl.h"
#include "game/gui/screens/GameActions.h"
#include "sun_vale/catalogues/PerformanceViewedAction.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"

namespace ash_hollow_test {

// clowns_counts is pasted unchanged into the clowns element, so it has to be well-formed attribute
// text. An empty string leaves the two view counts out of the town.
inline std::string performance_town_xml(const std::string& clowns_counts)
{
    return R"(<performances performances="circus"><circus performances="clowns; lions; zebras">
        <clowns price="7" time="2" morale="3" magic_units="0" spell_group="fun" spell_name="laugh"
            skill_name="art" skill_value="2" )" +
           clowns_counts + R"(/>
        <lions sub_group="clowns" price="20" time="5" morale="0"/>
        <zebras sub_group="nowhere" price="1" time="1" morale="0"/>
    </circus></performances>
    <spells groups="fun"><fun spells="laugh"><laugh learn_units="10"/></fun></spells>)";
}

// The window's design and the tab's gap between buttons.
inline std::string performance_design_xml()
{
    std::string design = food_design_xml();
    // The closing tag must be present in the food design: without it find() returns npos and
    // insert() throws std::out_of_range.
    design.insert(design.find("</game_screens>"), R"(<performance buttons_offset_y="5"/>)");
    return design;
}

inline const char* performance_texts_xml()
{
    return R"(<root><common not_enough_money="No money" not_enough_time_units="No time" performance_viewed="Viewed"
        price="$%price%"/><skill_names art="Art"/>
    <messages performance_skill_gained="+%value% %skill%"/></root>)";
}

// The "circus" performance tab in a window of a recording building screen.
struct PerformanceShop
{
    explicit PerformanceShop(
        const std::string& counts = R"(learn_spell_views_count="3" skill_views_count="2")")
        : town(performance_town_xml(counts))
    {
        auto& scene = *town.scene;
        scene.current_building = "big_top";
        // Half of the 100 time units and 100 money cover the clowns (7 money, 2 time) and the
        // lions (20 money, 5 time), so a test that wants a refusal has to lower these itself.
        hero().params.max_time_units = 100;
        hero().params.time_units = 50;
        hero().params.money = 100;
        hero().params.morale = 10;
        // The maximum of 10 leaves room for several of the clowns' rewards of 2 before art is
        // full.
        hero().set_skill_max("art", 10);
        hero().set_skill_value("art", 0);
        // Hooked before the tab is made, so the listed actions that opening the tab sends are
        // logged too. A test interested only in later steps has to empty the log first.
        log_shop_actions(town.running.session->dispatcher(),
                         {"get_stat_param_effect", "spend_stat_param_effect", "money_spent",
                          "performance_viewed", "spell_learned", "new_day", "attach_control"},
                         tap, log, &describe);
        window.init("root/gui/game_screens/main_scroll", "common_property_manager_id");
        window.set_dimensions({300, 320});
        make_shop();
    }
    void make_shop()
    {
        shop = boost::make_shared<ah::PerformanceScrollTreeControl>("circus", town.scene.get());
        shop->init_buttons();
        window.add_tab("performances", shop);
        window.select_tab("performances");
        // One update runs here, so a test starts with a tab that has already been through
        // on_update().
        shop->on_update(0);
    }
    // Gives the part of a log entry that follows the action's id, for example ":market:20" for a
    // name and a value. Ids without a branch, such as new_day, give an empty string.
    static std::string describe(const std::string& id, const orvel::kiln_game::logic::BaseAction& action)
    {
        std::ostringstream text;
        if (id == "get_stat_param_effect") {
            // The cast is unchecked and relies on the id alone, so each id must be sent with
            // exactly the action type named in its branch. A new branch needs the matching type,
            // or the read is undefined.
            text << ":" << static_cast<const sv::GetStatParamEffectEvent&>(action).name;
        } else if (id == "money_spent" || id == "spend_stat_param_effect") {
            const auto& spent = static_cast<const sv::NameValueAction&>(action);
            text << ":" << spent.name << ":" << spent.value;
        } else if (id == "performance_viewed") {
            const auto& viewed = static_cast<const sv::PerformanceViewedAction&>(action);
            text << ":" << viewed.group << ":" << viewed.name;
        } else if (id == "attach_control") {
            text << ":" << static_cast<const orvel::kiln_game::AttachControlEvent&>(action).container;
        }
        return text.str();
    }
    std::vector<std::string> take_log() { return take_shop_log(tap, log); }
    sv::HeroSceneObject& hero() { return *town.scene->hero; }
    float spell_progress()
    {
        // Starts at -1, so a result of -1 means no progress was written, which differs from a
        // progress of 0.
        float progress = -1;
        town.scene->spells->get_learn_progress("fun", "laugh", progress);
        return progress;
    }

    AHTown town;
    sun_vale_test::ScreensDesign design{performance_design_xml(), performance_texts_xml()};
    // Members are built in this order: the tap refers to the log, the host to both, and the window
    // to the host. Moving one up would hand out something not yet constructed. The tab and the
    // window are destroyed before what they use.
    std::vector<std::string> log;
    StatisticsTap tap{log};
    TappedHost host{log, tap};
    ah::ScrollControl window{&host, {}};
    boost::shared_ptr<ah::PerformanceScrollTreeControl> shop;
};

} // namespace ash_hollow_test
