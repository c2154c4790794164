/*
 * Builds a town scene from the catalogues and design below, so that a test can change the hero,
 * the goods or the spells and then create the screen against that state. PrepareDuelWorld owns the
 * scene objects and the screen. make() only constructs the screen, while show() also places it in
 * a screen system, which click() and input() need. Tests set up spells, tasks and hero values
 * first and create the screen afterwards.
 */
#pragma once
// The duel preparation screen's world: the hero's town with the real goods,
// spells and clothing catalogues, the real duel opponents object and a tasks
// stand-in, the kid's image on the hero, the screen's design and texts, and a
// real screen system whose input processor the tests drive.
#include "sun_vale/characters/SubjectFixture.h"
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "sun_vale/tasks/TaskTestFakes.h"

#include "game/gui/spots/MessageBoxControl.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/info/PrepareDuelScreenControl.h"
#include "sun_vale/tasks/TaskFactory.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace prepare_duel_test {

namespace sv = orvel::kiln_game::sun_vale;

// The numbers and names here are what the tests compare with. A bolt needs 100 units and a shield
// 50. The shirt_2 skills add up with a hat's art, 1.4 + 1 = 2.4. The task special_duel_win names
// the knight and special_duel_win_2 the wizard, so a task's name decides whose duel is offered.
inline const char* const prepare_catalogues = R"(
<goods groups="mill; taverna">
    <mill goods="ring; hat; amulet; cup">
        <ring defence="fire"/><hat/><amulet defence="ice"/><cup defence="fire"/>
    </mill>
    <taverna goods="staff; charm"><staff defence="wind"/><charm defence="fire"/></taverna>
</goods>
<spells groups="duel; global">
    <duel spells="bolt; shield"><bolt learn_units="100"/><shield learn_units="50"/></duel>
    <global spells="home"><home learn_units="10"/></global>
</spells>
<clothings groups="atelie"><atelie><kid clothings="shirt_1; shirt_2; hat_1; hat_2; hat_3">
    <shirt_1 sub_group="shirt"/>
    <shirt_2 sub_group="shirt" skills="zeal; art; charm"><skills><zeal value="4"/><art value="1.4"/><charm value="2.5"/></skills></shirt_2>
    <hat_1 sub_group="hat" skills="art"><skills><art value="1"/></skills></hat_1>
    <hat_2 sub_group="hat" skills="art"><skills><art value="1"/></skills></hat_2>
    <hat_3 sub_group="hat" skills="art"><skills><art value="1"/></skills></hat_3>
</kid></atelie></clothings>
<tasks><set1><tasks>
    <special_duel_win opponent_name="knight"/>
    <special_duel_win_2 opponent_name="wizard"/>
</tasks></set1></tasks>)";

// The list at (300, 100): a panel from (10, 10), cells of 40 x 40 in cols
// columns with a gap of 4; the slots at (100, 400) and (150, 400).
inline std::string prepare_design(int cols)
{
    // Clicks in the tests depend on these positions. The list at (300, 100) and its panel at (10,
    // 10) put the first cell at (310, 110), and a cell of 40 with a gap of 4 puts the next column
    // 44 further on. Moving a button here means changing the click points too.
    return R"(<root><gui>
<game_screens><duel><prepare_screen opponent_image_pos="5; 6" tooltip_info_pos="300; 310" back_anim_pos="7; 8">
    <items position="300; 100" dimensions="200; 300" cols=")" +
           std::to_string(cols) + R"(" button_offset="4; 4" first_position="0; 0">
        <panel position="10; 10" dimensions="180; 280"/>
        <scroll position="190; 10" dimensions="10; 280"/>
        <button_common><back normal_image="cell" active_image="cell" selected_image="cell"/></button_common>
    </items>
    <selected_item_1 position="100; 400" dimensions="40; 40"><back normal_image="cell" active_image="cell" selected_image="cell"/></selected_item_1>
    <selected_item_2 position="150; 400" dimensions="40; 40"><back normal_image="cell" active_image="cell" selected_image="cell"/></selected_item_2>
    <exit_button position="10; 430" dimensions="40; 40"><back normal_image="cell" active_image="cell" selected_image="cell"/></exit_button>
    <duel_button position="60; 430" dimensions="40; 40"><back normal_image="cell" active_image="cell" selected_image="cell"/></duel_button>
</prepare_screen></duel></game_screens>
<message_box>
    <cant_continue><buttons><yes dimensions="10; 10"/><no dimensions="10; 10"/><ok dimensions="10; 10"/></buttons></cant_continue>
    <special_duel><buttons><yes dimensions="10; 10"/><no dimensions="10; 10"/></buttons></special_duel>
</message_box>
</gui></root>)";
}

// The clothes summary is built from the improve_skill pattern: the skill Art with the value 2
// becomes "Art +2".
inline const char* const prepare_texts = R"(<root>
    <skill_names art="Art" charm="Charm" zeal="Zeal"/>
    <clothings><info improve_skill="%skill_name% +%value%"/></clothings>
    <buttons back="Back" begin_duel="Duel!"/>
</root>)";

// The application's widget manager, which the engine keeps to itself.
struct PrepareWidgets : Kiln::KilnAppBase
{
    // The returned pointer is borrowed; the application keeps ownership and must outlive whoever
    // uses it.
    static Kiln::WidgetManager* of(Kiln::KilnAppBase& app)
    {
        // Naming the member through the derived struct satisfies the access check, and the
        // resulting member pointer still belongs to the base class, so it applies to an
        // application that is not a PrepareWidgets.
        return (app.*(&PrepareWidgets::mWidgetManager)).get();
    }
};

// The member initialisers run before the constructor's body, so the scene objects and the design
// exist when the body registers and adds them. By default the hero has no learned duel spell,
// which makes the spell check fail until learn() is called.
struct PrepareDuelWorld
{
    // `dressed`: the hero wears the kid's image (shirt set 1). The kid's
    // world leaves the town's folder, so the level's pictures are not found
    // then; only the clothes summary needs it.
    explicit PrepareDuelWorld(int cols = 2, bool dressed = false)
        : town("", "", prepare_catalogues,
               [] { sun_vale_test::LevelFolder::picture("main", "cell", sun_vale_test::solid(40, 40)); }),
          design(prepare_design(cols), prepare_texts)
    {
        if (dressed) {
            const std::string& design_file = design.design_file;
            kid = std::make_unique<character_test::KidSubject>();
            // The kid's world replaced the property selecter: the town's
            // properties and the design join the new one.
            auto* selecter = orvel::kiln::PropertyManagerSelecter::instance();
            selecter->register_property_manager("main", town_properties);
            // One file holds both the design and the texts, so the same path serves the common and
            // the language identifiers.
            selecter->register_property_manager("common_property_manager_id", design_file);
            selecter->register_property_manager("lang_property_manager_id", design_file);
            hero_image = boost::make_shared<sv::SubjectImage>();
            EXPECT_TRUE(hero_image->create(character_test::kid_folder, "doll", "kid", &kid->loader));
            hero_image->set_part_set("body", 0);
            // Sets count from 0, so set 1 is shirt_2, the shirt that has skills in the catalogue.
            hero_image->set_part_set("shirt", 1);
            town.hero->image = hero_image;
        }
        town.hero->name = L"Ann";
        // Morale and magic of 80 lie above the limit of 50 that the entry checks use, so a test
        // has to lower them to see the notice.
        town.hero->params.morale = 80;
        town.hero->params.magic_units = 80;
        for (const auto& object :
             std::vector<boost::shared_ptr<sv::SceneObject>>{goods, spells, clothings, duel, tasks})
            town.scene->add_object(object);
        town.update();
        // Tests address opponents by index in these lists: regular index 1 is brute, index 2 is
        // past the end, and special index 1 is the knight. Reordering them breaks those
        // expectations.
        duel->opponent_names = {"rival", "brute"};
        duel->special_opponent_names = {"wizard", "knight"};
        for (const auto& [group, name] : std::vector<std::pair<std::string, std::string>>{
                 {"mill", "ring"}, {"mill", "hat"}, {"mill", "amulet"}, {"taverna", "staff"}})
            goods->add_owned(group, name);
        // Recording starts last, which keeps the set-up's own actions out of the list.
        sun_vale_test::record_actions(town.running.session->dispatcher(), {"push_modal_state"}, actions);
    }
    ~PrepareDuelWorld()
    {
        // The screen was attached by raw pointer, so it leaves its parent before the world gives
        // up its reference and before the system is cleared.
        if (screen)
            screen->detach();
        screen.reset();
        if (system)
            system->clear();
        // The kid's world goes before the design it holds.
        if (kid)
            orvel::kiln::PropertyManagerSelecter::instance()->unregister_property_manager("main");
    }

    boost::shared_ptr<sv::PrepareDuelScreenControl> make()
    {
        // The world keeps a reference as well as the caller; a second call replaces the one kept
        // here.
        screen = boost::make_shared<sv::PrepareDuelScreenControl>(town.scene.get(), "duel");
        return screen;
    }
    // The screen shown on a real screen system.
    sv::PrepareDuelScreenControl& show()
    {
        system = std::make_unique<orvel::kiln::ScreenSystem>(PrepareWidgets::of(town.level.app));
        shown = boost::make_shared<orvel::kiln::BasicScreen>();
        system->push(shown);
        system->calculate();
        shown->control().set_dimensions({sv::window_width(), sv::window_height()});
        // A screen the test has already made is shown as it is, with the selections made on it.
        if (!screen)
            make();
        shown->control().attach(screen.get());
        return *screen;
    }
    orvel::kiln::KilnInputProcessor& input() { return *system->input_processor(); }
    // Takes window coordinates and needs show() first, since the screen system does not exist
    // before it. For example (65, 435) falls 5 pixels inside the duel button at (60, 430).
    void click(int x, int y)
    {
        input().mouse_moved(x, y);
        input().mouse_pressed(x, y, 1);
        input().mouse_released(x, y, 1);
    }
    // Reads the grid as it stands, as "mill/ring", so after a choice it shows the old list until
    // the screen's on_update.
    std::vector<std::string> listed() const
    {
        std::vector<std::string> out;
        for (const auto& entry : screen->item_buttons())
            out.push_back(entry.group + "/" + entry.name);
        return out;
    }
    // Overwrites the progress instead of adding to it: 99 leaves the bolt unlearned, 100 is just
    // enough.
    void learn(const std::string& spell, float units) { spells->learn_progress["duel"][spell] = units; }
    // The name must be one of the tasks of set1 in the catalogue. The task goes both into the
    // tasks object's list and into the scene.
    void add_special_task(const std::string& name)
    {
        auto task = sv::create_task(name, "set1");
        tasks->tasks.push_back(task);
        town.scene->add_object(task);
    }

    sun_vale_test::HeroTown town;
    // Made absolute while the town's folder is still current, because the dressed world leaves
    // that folder before registering the file again.
    std::string town_properties = std::filesystem::absolute("props_main.xml").string();
    sun_vale_test::ScreensDesign design;
    // Null unless the world is dressed; the destructor uses that to decide whether to unregister
    // the town's properties.
    std::unique_ptr<character_test::KidSubject> kid;
    // Shared with the hero, so a part set changed here changes what the hero wears.
    boost::shared_ptr<sv::SubjectImage> hero_image;
    boost::shared_ptr<sv::GoodsSceneObject> goods = boost::make_shared<sv::GoodsSceneObject>();
    boost::shared_ptr<sv::SpellsSceneObject> spells = boost::make_shared<sv::SpellsSceneObject>();
    boost::shared_ptr<sv::ClothingsSceneObject> clothings = boost::make_shared<sv::ClothingsSceneObject>();
    boost::shared_ptr<sv::DuelOpponentsSceneObject> duel = boost::make_shared<sv::DuelOpponentsSceneObject>();
    boost::shared_ptr<sun_vale_test::FakeTasksSceneObject> tasks =
        boost::make_shared<sun_vale_test::FakeTasksSceneObject>();
    std::vector<std::string> actions;
    std::unique_ptr<orvel::kiln::ScreenSystem> system;
    boost::shared_ptr<orvel::kiln::BasicScreen> shown;
    boost::shared_ptr<sv::PrepareDuelScreenControl> screen;
};

} // namespace prepare_duel_test
