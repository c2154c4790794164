/*
 * Sets up a town whose hero has a job, and opens the work tab in a window that records what is
 * asked of it. The WorkPlace constructor loads the pictures, swaps in the recording interface,
 * fills in the hero's values, listens to the dispatcher and only then builds the page. The
 * recorders write into one log, which take_log hands over and empties, so tests can compare the
 * order of events across them. The XML functions give the default catalogue, design and texts; a
 * test of another page passes its own design and texts.
 */
#pragma once
// The jobs pages' tests share a second-layer town with a jobs catalogue and
// a bonus, the work tab's designs and texts, an interface that records its
// previews, and one ordered log of what the pages asked of the building
// screen, the dispatcher and the statistics service.
#include "../shops/FoodShopTestSupport.h"

#include "ash_hollow/screens/jobs/DoWorkTabControl.h"
#include "sun_vale/catalogues/JobsSceneObject.h"

namespace ash_hollow_test {

// Expected values in the tests are worked out from these numbers, so a change here moves them as
// well. The smith's time of 150 is above the hero's 50 time units and even above the maximum of
// 100, while the clerk's 4 and the porter's 5 fit.
inline const char* jobs_town_xml()
{
    return R"(<jobs jobs="clerk; smith; porter" slowdown_threshold="0.5" wage_penalty_k="0.8" expert_3x_jobs_count="5">
        <clerk wage="10" time="4" times_to_expert="3" expert_bonus_k="0.5" morale="-1.25" mana="-2" building="cityhall"/>
        <smith wage="30" time="150" times_to_expert="10" morale="0" mana="0" building="forge"/>
        <porter wage="20" time="5" times_to_expert="4" morale="-3" mana="0" building="market"/>
    </jobs>
    <bonuses names="tired">
        <tired lifetime="2" skills="work_morale_k"><skills><work_morale_k value="2"/></skills></tired>
    </bonuses>
    <spells groups="duel"><duel spells="shit; fire"><shit learn_units="5"/><fire learn_units="10"/></duel></spells>)";
}

// The picture names "bar_back", "bar" and "button" must match those the WorkPlace constructor
// registers. The two bar pictures share one position so that the progress lies over its back. The
// three work buttons are 80 wide and start at 10, 100 and 190, so they never overlap.
inline const char* work_design_xml()
{
    return R"(<root><gui>
    <game_screens><main_scroll tooltip_zone_position="150; 0" tooltip_zone_dimensions="100; 50"><content_panel position="0; 0" dimensions="300; 300"/></main_scroll>
        <do_work position="0; 0" dimensions="300; 300"/><duel position="5; 5" dimensions="300; 200"/><home position="0; 0" dimensions="180; 100"/></game_screens>
    <work_control>
        <job_name position="10; 0"/><wage position="10; 20"/><wage_value position="80; 20"/>
        <expert position="10; 40"/><progress position="10; 40"/>
        <progress_image_back path="bar_back" position="10; 60"/><progress_image normal_image="bar" normal_position="10; 60"/>
        <work_button position="10; 100" dimensions="80; 30"><back normal_image="button"/><title position="4; 4"/></work_button>
        <work_button_expert_2x position="100; 100" dimensions="80; 30"><back normal_image="button"/><title position="4; 4"/></work_button_expert_2x>
        <work_button_expert_3x position="190; 100" dimensions="80; 30"><back normal_image="button"/><title position="4; 4"/></work_button_expert_3x>
        <morale position="10; 140"/><morale_value position="80; 140"/><mana position="10; 160"/><mana_value position="80; 160"/>
        <tooltip max_width="200"/>
    </work_control></gui></root>)";
}

// The job names use the catalogue's ids as keys, so a job added there needs an entry here. The
// parts between percent signs are places for values.
inline const char* work_texts_xml()
{
    return R"(<root>
    <common not_enough_mana="No mana" not_enough_morale="No morale" slowdown_jobs="Slow"/>
    <job_names clerk="Clerk" smith="Smith" porter="Porter"/>
    <work_control wage="Wage" wage_value="$%wage%" expert="Expert!" progress="Progress" work="Work" work_expert_2x="Work x2"
        work_expert_3x="Work x3" morale="Morale" morale_value="-%value%" mana="Mana" mana_value="-%value%"
        progress_tooltip="Keep going" progress_tooltip_expert="Expert now"/>
</root>)";
}

// The work tab of the hero's job in a window of a recording building screen.
struct WorkPlace
{
    // `design_xml`, `texts_xml`: the designs and texts of the pages under
    // test (the work tab's unless given).
    explicit WorkPlace(const std::string& job = "clerk", const std::string& design_xml = work_design_xml(),
                       const std::string& texts_xml = work_texts_xml())
        : town(jobs_town_xml()), design(design_xml, texts_xml)
    {
        // The town and the design are ready by now, as members are built before this body runs.
        auto& scene = *town.scene;
        // The progress bar green over a blue back.
        sun_vale_test::LevelFolder::picture("main", "bar_back", sun_vale_test::solid(40, 10, 0xff0000ffu));
        // The same 40 by 10 size as the back, so a full bar covers it completely.
        sun_vale_test::LevelFolder::picture("main", "bar", sun_vale_test::solid(40, 10, 0xff00ff00u));
        sun_vale_test::LevelFolder::picture("main", "button", sun_vale_test::solid(40, 10));
        // The pictures have to be registered before the resources are loaded, for the loading to
        // find them.
        scene.scene_resources->load();
        sun_vale_test::load_all(*scene.scene_resources);
        // A scene that already has an interface loses it first, so that the recording one is the
        // only one to receive previews.
        if (scene.interface)
            scene.remove_object(scene.interface.get());
        scene.add_object(interface);
        // The hero's values are set before the page is built and leave room both ways, at 80 of
        // 100 morale and 50 of 100 magic units, so that a shift neither empties nor overfills
        // them.
        hero().params.job = job;
        hero().params.max_time_units = 100;
        hero().params.time_units = 50;
        hero().params.money = 100;
        hero().params.max_morale = 100;
        hero().params.morale = 80;
        hero().params.max_magic_units = 100;
        hero().params.magic_units = 50;
        auto& bus = town.running.session->dispatcher();
        // The handlers keep a pointer to this object, so a WorkPlace must stay where it was built.
        // The id is a string literal and outlives them.
        for (const char* id : {"job_maked", "spend_stat_param_effect", "cant_job_low_morale", "new_day"})
            bus.register_handler(orvel::kiln_game::logic::ActionId(id),
                                 [this, id](const orvel::kiln_game::logic::BaseAction& action) {
                                     // Statistics sent before the action are brought in first, so
                                     // they stand ahead of it in the log.
                                     tap.flush();
                                     log.push_back(std::string(id) + describe(id, action));
                                 });
        window.init("root/gui/game_screens/main_scroll", "common_property_manager_id");
        window.set_dimensions({300, 320});
        page = boost::make_shared<ah::DoWorkTabControl>(town.scene.get());
        window.add_tab("do_work", page);
        window.select_tab("do_work");
        // Discards the lines of the set-up.
        take_log();
    }
    static std::string describe(const std::string& id, const orvel::kiln_game::logic::BaseAction& action)
    {
        // The cast relies on the id alone: job_maked must carry a FloatAction and
        // spend_stat_param_effect a NameValueAction. A job_maked of 20 is logged as
        // "job_maked:20"; the other two ids get no addition.
        std::ostringstream text;
        if (id == "job_maked")
            text << ":" << static_cast<const sv::FloatAction&>(action).value;
        else if (id == "spend_stat_param_effect")
            text << ":" << static_cast<const sv::NameValueAction&>(action).name;
        return text.str();
    }
    std::vector<std::string> take_log()
    {
        // Without the flush, statistics already sent would turn up in the next take instead of
        // this one.
        tap.flush();
        std::vector<std::string> taken;
        // Swapping empties the log but keeps the same vector in place for the recorders built on
        // it.
        taken.swap(log);
        return taken;
    }
    sv::HeroSceneObject& hero() { return *town.scene->hero; }
    sv::JobsSceneObject& jobs() { return *town.scene->jobs; }

    AHTown town;
    sun_vale_test::ScreensDesign design;
    // The order of these members matters: the tap, the host and the interface are built on the
    // log, and the window takes the host's address.
    std::vector<std::string> log;
    StatisticsTap tap{log};
    TappedHost host{log, tap};
    boost::shared_ptr<PreviewingInterface> interface = boost::make_shared<PreviewingInterface>(log);
    ah::ScrollControl window{&host, {}};
    boost::shared_ptr<ah::DoWorkTabControl> page;
};

} // namespace ash_hollow_test
