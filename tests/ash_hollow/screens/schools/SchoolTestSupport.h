/*
 * Builds one school page, for courses or for spells, around XML held in strings: the catalogues
 * make the town, and the design and texts are in place before the window reads them. The
 * constructor writes the pictures, fills the hero, listens to the dispatcher and only then creates
 * the page and selects its tab. The host, the interface, the statistics tap and the dispatcher's
 * handlers all append to one vector. A test drives the page, directly or through the lesson
 * helper, and then takes the log, which empties it for the next step.
 */
#pragma once
// The schools' tests share a second-layer town with a course group and the
// spell group "global", the schools' designs and texts (each message its own
// key, so that the log names it), a frozen-frame progress animation, and one
// ordered log of what a school asked of the building screen, the dispatcher
// and the statistics service.
#include "../shops/FoodShopTestSupport.h"
#include "ash_hollow/TimedAnimation.h"

#include "ash_hollow/hero/BonusesSceneObject.h"
#include "ash_hollow/screens/schools/SkillCoursesScrollTreeControl.h"
#include "ash_hollow/screens/schools/SpellsScrollTreeControl.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hero/InventorySceneObject.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/screens/SkillCoursesButtonsControl.h"

namespace ash_hollow_test {

// The string has several top-level elements and no root, so it is a fragment, not a document of
// its own. The items differ by the case they stand for: `math` has a full set of figures, `empty`
// has no units to learn, the `potions` course asks for the shop's `book`, the `locked` course asks
// for `math`, and `closed` is disabled. The `locked` spell names the group `castle`, for which
// this catalogue holds no courses. `duel` gives a spell outside `global`.
inline const char* school_town_xml()
{
    // Everything between the delimiters is text, so a C++ comment put among these lines would
    // become part of the XML.
    return R"(<skill_courses groups="colledge"><colledge skill_courses="math; empty; potions; locked; closed">
        <math price="10" time="5" learn_units="100" mana_bonus="-10" morale_bonus="-5">
            <improved_skills skills="intellect"><intellect value="2" max_value="3"/></improved_skills></math>
        <empty price="10" time="5" learn_units="0"/>
        <potions price="10" time="5" learn_units="100" mana_bonus="-10" morale_bonus="-5">
            <requirements conditions="item_exist"><item_exist group_name="shop" item_name="book"/></requirements></potions>
        <locked price="10" time="5" learn_units="100">
            <requirements conditions="skill_course_learned"><skill_course_learned group_name="colledge" skill_course_name="math"/></requirements></locked>
        <closed price="10" enabled="false"/>
    </colledge></skill_courses>
    <spells groups="global; duel"><global spells="math; empty; potions; locked">
        <math price="10" learn_time="5" learn_units="100" spend_magic_units="-10" spend_morale="-5"/>
        <empty price="10" learn_time="5" learn_units="0"/>
        <potions price="10" learn_time="5" learn_units="100" spend_magic_units="-10" spend_morale="-5"/>
        <locked price="10" learn_time="5" learn_units="100">
            <requirements conditions="skill_course_learned"><skill_course_learned group_name="castle" skill_course_name="math"/></requirements></locked>
    </global><duel spells="stone"><stone price="7" learn_time="5" learn_units="100"/></duel></spells>
    <goods groups="shop"><shop goods="book"><book price="1"/></shop></goods>
    <bonuses names="quick"><quick lifetime="2" skills="cources_speed_k"><skills><cources_speed_k value="1.5"/></skills></quick></bonuses>)";
}

// `progress_animation` names `anims/progress`, which the SchoolTown constructor writes as
// `anims/progress.a3d`; change the two together. The schools' designs are not interchangeable: a
// course button has `title` where a spell button has `name`, only the spell button has a
// `progress` picture, and the course tooltip has an allow and a deny form of the requirement line
// where the spell tooltip has one.
inline const char* school_design_xml()
{
    return R"(<root><gui><game_screens>
    <main_scroll tooltip_zone_position="150; 0" tooltip_zone_dimensions="100; 50"><content_panel position="0; 0" dimensions="260; 300"/></main_scroll>
    <skill_course progress_animation="anims/progress"><button><back normal_image="back"/><icon position="4; 4"/><title position="40; 4"/>
        <price position="40; 20"/><coins normal_image="coins" position="90; 20"/><progress-animation normal_position="200; 10"/>
        <exist_icon normal_image="exist" position="100; 0"/><selected normal_image="selected"/></button>
        <tooltip><title/><icon_image position="0; 18"/><improve_text/><improve_param/><requirements_text/>
            <requirements_check_box/><requirements_param_allow/><requirements_param_deny/><help_button/></tooltip></skill_course>
    <spells progress_animation="anims/progress"><button><back normal_image="back"/><progress normal_image="bar"/><icon position="4; 4"/><name position="40; 4"/>
        <price position="40; 20"/><coins normal_image="coins" position="90; 20"/><progress-animation normal_position="200; 10"/>
        <exist_icon normal_image="exist" position="100; 0"/><selected normal_image="selected"/></button>
        <tooltip><title/><icon_image position="0; 18" dimensions="40; 20"/><desc/><requirements_text/><requirements_check_box/>
            <requirements_param/><help_button/></tooltip></spells>
    </game_screens></gui></root>)";
}

// `%percent%` is followed by one more percent sign, which stays when the placeholder is replaced:
// 40 would read `40%`. Finished courses and finished spells share the text `complete`, so that
// text alone does not tell which school spoke.
inline const char* school_texts_xml()
{
    return R"(<root>
    <common price="$%price%" already_learned="already_learned" morale_less_than_threshold="morale_less_than_threshold"
        not_enough_mana="not_enough_mana" not_enough_time_units="not_enough_time_units" not_enough_money="not_enough_money"
        skill_course_complete="complete" skill_course_complete_prc="%percent%%" spell_complete="complete"
        spell_complete_prc="%percent%%" slowdown_skill_courses="slowdown" read_only_mode="Read only"/>
    <skill_courses_names math="Math" empty="Empty" potions="Potions" locked="Locked"/>
    <spell_names math="Math" empty="Empty" potions="Potions" locked="Locked"/>
    <skill_courses><info requirements_text="Needs:" improve_text="Improves:" improve_param="%skill_name% +%count%"
        improve_max_param="%skill_name% max +%count%"/></skill_courses>
    <skill_names intellect="Intellect"/>
    <requirements skill_course_learned="Course %skill_course_name%" not_skill_course_learned="No course %skill_course_name%"
        item_exist="Has %item_name%"/>
</root>)";
}

// Either school of the town's "colledge" building, in a window of a
// recording building screen.
struct SchoolTown
{
    // All members except `page` are set up before this body runs, so the design and texts exist
    // and the log can already collect. The flag chooses the page only; town, hero and pictures are
    // the same for both schools.
    explicit SchoolTown(bool spells) : town(school_town_xml())
    {
        auto& scene = *town.scene;
        // One second from a quad 8 wide to one 16 wide: each frame its own width.
        std::filesystem::create_directories(sun_vale_test::LevelFolder::level("main") + "/anims");
        fixtures::write_png(sun_vale_test::LevelFolder::level("main") + "/anims/t.png", sun_vale_test::solid(8, 8), 6);
        write_timed_animation(sun_vale_test::LevelFolder::level("main") + "/anims/progress.a3d", 1.0f);
        sun_vale_test::LevelFolder::picture("main", "back", sun_vale_test::solid(120, 40));
        // The picture is tall, 30 by 60, while the spell tooltip's icon is designed wide, 40 by
        // 20, so a drawing at the picture's own size differs from one that follows the design.
        sun_vale_test::LevelFolder::picture("main", "spells/global/math", sun_vale_test::solid(30, 60));
        sun_vale_test::LevelFolder::picture("main", "gui/icons/skill_courses/colledge/math_big", sun_vale_test::solid(24, 24));
        // The resources were first read while the town was being built, before these files were
        // written, so they are read again here.
        scene.scene_resources->load();
        sun_vale_test::load_all(*scene.scene_resources);
        // The scene's own interface, if it has one, goes first, so that the recording one replaces
        // it and does not stand beside it.
        if (scene.interface)
            scene.remove_object(scene.interface.get());
        scene.add_object(interface);
        // The building is `colledge` for the spell page too, although its items come from the
        // group `global`.
        scene.current_building = "colledge";
        // The maximum is raised first, so that the value of 100 does not exceed it at the moment
        // it is set.
        hero().set_skill_max("intellect", 100);
        hero().set_skill_value("intellect", 100);
        hero().params.max_time_units = 100;
        // By the catalogue's figures a `math` lesson takes 5 time units, 10 magic units and 5
        // morale. Magic is therefore the tightest supply: 20 covers two such lessons, while 50
        // time units cover ten. A test of a refusal has to lower the value it is about.
        hero().params.time_units = 50;
        hero().params.money = 100;
        hero().params.max_morale = 100;
        hero().params.morale = 100;
        hero().params.max_magic_units = 100;
        hero().params.magic_units = 20;
        auto& bus = town.running.session->dispatcher();
        // Each handler keeps `this` and the id's pointer. The ids are literals and outlive the
        // loop, but the fixture must stay where it was built, because a copy's actions would still
        // be logged through the first object.
        for (const char* id : {"money_spent", "spend_stat_param_effect", "skill_course_enrolled", "skill_course_learned",
                               "spell_learned", "new_day"})
            bus.register_handler(orvel::kiln_game::logic::ActionId(id),
                                 [this, id](const orvel::kiln_game::logic::BaseAction& action) {
                                     tap.flush();
                                     log.push_back(std::string(id) + describe(id, action));
                                 });
        window.init("root/gui/game_screens/main_scroll", "common_property_manager_id");
        window.set_dimensions({300, 320});
        // Only the course page is told its group; for the spell page group() answers `global`.
        if (spells)
            page = boost::make_shared<ah::SpellsScrollTreeControl>(town.scene.get());
        else
            page = boost::make_shared<ah::SkillCoursesScrollTreeControl>("colledge", town.scene.get());
        // The page gets its buttons, then its place in the window, then the selection and one
        // update. FoodShop::make_shop keeps the same order.
        page->init_buttons();
        window.add_tab(spells ? "spells" : "skill_courses", page);
        window.select_tab(spells ? "spells" : "skill_courses");
        page->on_update(0);
    }
    // The id alone decides which record type the action is cast to, and the cast is not checked.
    // An id added to the constructor's list therefore needs a branch with its real type here, or
    // it is logged bare, as `new_day` is.
    static std::string describe(const std::string& id, const orvel::kiln_game::logic::BaseAction& action)
    {
        if (id == "money_spent" || id == "spend_stat_param_effect") {
            const auto& named = static_cast<const sv::NameValueAction&>(action);
            std::ostringstream text;
            text << ":" << named.name;
            // Only money is logged with its amount; a spent stat shows just its name, so its
            // amount has to be checked on the hero.
            if (id == "money_spent")
                text << ":" << named.value;
            return text.str();
        }
        if (id == "skill_course_learned" || id == "spell_learned" || id == "skill_course_enrolled") {
            const auto& pair = static_cast<const sv::NamePairAction&>(action);
            return ":" + pair.group + ":" + pair.name;
        }
        return {};
    }
    std::vector<std::string> take_log()
    {
        tap.flush();
        std::vector<std::string> taken;
        // Swapping empties the log but leaves the vector object in place, so the references held
        // by the tap, the host and the interface stay valid.
        taken.swap(log);
        return taken;
    }
    sv::HeroSceneObject& hero() { return *town.scene->hero; }
    // The table is returned by reference, so a test can set progress as well as read it.
    sv::FloatTable& progress()
    {
        return spells() ? town.scene->spells->learn_progress : town.scene->skill_courses->learn_progress;
    }
    std::string group() const { return spells() ? "global" : "colledge"; }
    // The page's type is the only record of which school this is, so the answer is false until
    // `page` is set. Inside the constructor the parameter of the same name hides this method.
    bool spells() const { return boost::dynamic_pointer_cast<ah::SpellsScrollTreeControl>(page) != nullptr; }
    // Selects the item and takes a lesson.
    void learn(const std::string& name)
    {
        page->on_select(name);
        page->on_update(0);
        // Whatever was logged so far, including the selection's own entries, is dropped here, so
        // the next take_log() starts with the lesson. A caller who needs earlier entries must take
        // them before calling.
        take_log();
        page->learn();
    }

    AHTown town;
    sun_vale_test::ScreensDesign design{school_design_xml(), school_texts_xml()};
    // The tap, the host and the interface keep references to this vector, so it has to be declared
    // before them.
    std::vector<std::string> log;
    StatisticsTap tap{log};
    TappedHost host{log, tap};
    boost::shared_ptr<PreviewingInterface> interface = boost::make_shared<PreviewingInterface>(log);
    ah::ScrollControl window{&host, {}};
    // Declared last and so destroyed first, this pointer is released while the window and the
    // town's scene still exist.
    boost::shared_ptr<ah::SchoolScrollTreeControl> page;
};

} // namespace ash_hollow_test
