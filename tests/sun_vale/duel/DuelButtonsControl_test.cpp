// The duel building's panel on a real screen system, opened through the
// building screens factory and driven by injected pointer input: the choice
// of the next opponent (a special duel task first), the information lines,
// the go-duel refusal table, the preparation sliding in and out with the
// special duel's offer, and the duel screen opened from the preparation.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "sun_vale/tasks/TaskTestFakes.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "orvel_kiln_gui/GuiTestSupport.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/DuelButtonsControl.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/duel/DuelScreenView.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/PrepareDuelView.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/tasks/kinds/OpponentDuelWinTaskSceneObject.h"
#include "sun_vale/tasks/TaskFactory.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The info lines hold %name% marks that the panel fills in, and the shop button's text serves as
// the building's title. Changing a text here changes the strings expected below.
const char* const arena_texts = R"(<root>
    <buttons go_duel="Go"/>
    <building_screens><shop_buttons stadion="Stadium"/></building_screens>
    <messages learn_any_spell="Learn" too_weak_for_duel="Weak" very_few_mana_for_duel="Mana"
        no_duel_opponent="Nobody"/>
    <spell_names bolt="Bolt" frost="Frost" shit="Shield"/>
    <duel_building_screen opponent_name="Name %opponent_name%" win_prize="Prize %win_prize%"
        magic_units="Magic %magic_units%" morale="Morale %morale%" discipline="Discipline %discipline%"
        charm="Charm %charm%" intellect="Intellect %intellect%" strategy="Uses %strategy%"/>
</root>)";

// The very high start speeds let the slides finish within the few frames that open() and settle()
// run. The image position, the scale and the button's size are values that the tests rely on.
const char* const arena_design = R"(<root>
    <common><arrive_controllers><common start_speed="100000" delta_speed="0"/>
        <exit_button start_speed="100000" delta_speed="0"/></arrive_controllers></common>
    <gui><game_screens><duel_building opponent_image_pos="5; 6" opponent_image_scale="0.5">
        <go_duel position="200; 300" dimensions="80; 30">
            <back normal_image="arena_button" active_image="arena_button" selected_image="arena_button"/>
        </go_duel>
    </duel_building></game_screens></gui>
</root>)";

// Each spell needs 10 units to be learned. Tasks one and three name the same opponent, and the
// second names another, so the opponent chosen tells the second task from its neighbours.
const char* const arena_spells = R"(<spells groups="duel">
    <duel spells="shit; duhi; bolt"><shit learn_units="10"/><duhi learn_units="10"/><bolt learn_units="10"/></duel>
</spells>
<tasks><set1><tasks>
    <special_duel_win opponent_name="boss"/><special_duel_win_2 opponent_name="ghost"/>
    <special_duel_win_3 opponent_name="boss"/>
</tasks></set1></tasks>)";

// The widget manager of a running application, for a screen system on it.
struct ArenaWidgets : Kiln::KilnAppBase
{
    // The member pointer is named through the derived struct, which may reach a protected member
    // of its base, and is then applied to an application that need not be an ArenaWidgets. The
    // manager must already exist, as it is dereferenced here.
    static Kiln::WidgetManager& of(Kiln::KilnAppBase& app) { return *(app.*(&ArenaWidgets::mWidgetManager)); }
};

// A preparation that records its slide and starts the duel when asked.
class ArenaPreparation : public orvel::kiln::Control, public sv::PrepareDuelView
{
public:
    // The request stays raised until the panel clears it, so a test can check that the panel has
    // taken it.
    bool close_requested() const override { return close_request; }
    void clear_close_requested() override { close_request = false; }
    void offer_special_duel() override { ++offers; }
    bool close_request = false;
    int offers = 0;
};

class ArenaDuelScreen : public orvel::kiln::Control, public sv::DuelScreenView
{
public:
    // Reports an open duel throughout, so the screen never asks to be removed during a test.
    bool closed() const override { return false; }
};

// A town with the stadium, two regular and two special opponents and a hero just fit for a duel.
// Tests change this data first and then call open(), which builds the panel from it; the click
// helpers need open() to have run.
struct Arena
{
    Arena()
        : town("", R"(<stadion subject_point="point_3" screen_name="duel" screen_group="stadion"/>)",
               arena_spells,
               [] {
                   sun_vale_test::LevelFolder::picture("main", "arena_button", sun_vale_test::solid(80, 30));
               }),
          system(&ArenaWidgets::of(town.level.app))
    {
        town.scene->add_object(spells);
        town.scene->add_object(duel);
        town.update();
        duel->opponent_names = {"anna", "boris"};
        // The repeated spell checks that the strategy line names it once, and the two prizes of
        // 99.5 and 12.4 check rounding in both directions.
        duel->opponents["anna"] = record(99.5f, {"frost", "bolt", "frost"});
        duel->opponents["boris"] = record(12.4f, {});
        duel->special_opponent_names = {"boss", "ghost"};
        duel->special_opponents["boss"] = record(500, {"bolt"});
        duel->special_opponents["ghost"] = record(700, {});
        duel->regular_index = 0;
        auto& hero = *town.hero;
        // Fifty is the lowest value accepted for both, so a test that wants a refusal has to lower
        // one of them.
        hero.params.morale = 50;
        hero.params.magic_units = 50;
        // Exactly the units this spell needs. It is the one learned spell that is not a shield,
        // which is what lets the hero fight.
        spells->learn_progress["duel"]["bolt"] = 10;
        // The makers are global hooks, and these closures hold a pointer to this arena. The arena
        // built last is the one whose closures are called.
        sv::prepare_duel_screen_maker() =
            [this](sv::Scene*, const std::string& name) -> boost::shared_ptr<orvel::kiln::Control> {
            made_for.push_back(name);
            preparation = boost::make_shared<ArenaPreparation>();
            // The place where the preparation must stand when slid in. The tests compare with
            // these numbers after the slide.
            preparation->set_position({40, 60});
            preparation->set_dimensions({100, 100});
            return preparation;
        };
        sv::duel_screen_maker() = [this](sv::Scene*) {
            duel_screen = boost::make_shared<ArenaDuelScreen>();
            return duel_screen;
        };
        screen = boost::make_shared<gui_test::LogScreen>(log, "game");
        system.push(screen);
        system.calculate();
        screen->control().set_dimensions({1024, 768});
    }
    // The makers are emptied because their closures point into this arena and would outlive it.
    // The building was attached to the screen by raw pointer, so it is detached before the members
    // go; it is null if a test never called open().
    ~Arena()
    {
        sv::prepare_duel_screen_maker() = {};
        sv::duel_screen_maker() = {};
        if (building)
            building->detach();
    }
    // Opponents differ in prize and strategy alone, the other values being fixed. The negative
    // charm checks that a line keeps its sign.
    static sv::DuelOpponentsSceneObject::OpponentPtr record(float prize,
                                                            const std::vector<std::string>& strategy)
    {
        auto made = boost::make_shared<sv::DuelOpponentsSceneObject::OpponentDataProp>();
        made->win_prize = prize;
        made->magic_units = 40;
        made->morale = 30;
        made->discipline = 20;
        made->charm = -5;
        made->intellect = 10;
        made->strategy = strategy;
        return made;
    }
    // The stadium's screen from the factory, on the screen system, slid in.
    sv::DuelButtonsControl& open()
    {
        // Goes through the factory as a click on the building would need, rather than making the
        // panel directly, so the link from the screen name to the panel's type is tested too.
        sv::SNBuildingScreensFactory factory;
        building = boost::dynamic_pointer_cast<sv::MainBuildingScreenControl>(
            factory.create_building_screen("duel", "stadion", town.scene.get(), false, 0));
        EXPECT_TRUE(building);
        screen->control().attach(building.get());
        // Runs at most 200 frames of 0.05 s, or 10 s, and stops as soon as the building is open,
        // so a slide that never ends cannot hang the test.
        for (int i = 0; i < 200 && !building->is_opened(); ++i)
            building->on_update(0.05f);
        panel = boost::dynamic_pointer_cast<sv::DuelButtonsControl>(building->panel());
        EXPECT_TRUE(panel);
        return *panel;
    }
    void click(const orvel::math::Point2<int>& at)
    {
        auto& input = *system.input_processor();
        // The pointer is moved first so that press and release arrive at the wanted point. All
        // three go through the screen system's input processor, which lets the system choose the
        // control under the pointer.
        input.mouse_moved(at.x, at.y);
        input.mouse_pressed(at.x, at.y, 1);
        input.mouse_released(at.x, at.y, 1);
    }
    void click_go_duel()
    {
        const auto at = panel->go_duel_button().absolute_position();

        // Five pixels in from the corner lies well within the 80 by 30 button wherever the panel
        // stands.
        click({at.x + 5, at.y + 5});
    }
    void settle()
    {
        // Twenty frames of 0.05 s give one second, enough here for a slide to end and for a closed
        // box to be dropped. Just the panel is updated, not the town.
        for (int i = 0; i < 20; ++i)
            panel->on_update(0.05f);
    }

    // The town is declared before the screen system, which is built on the town's application.
    // Members are constructed in this order and destroyed in reverse, so the application outlives
    // the system.
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{arena_design, arena_texts};
    boost::shared_ptr<sv::SpellsSceneObject> spells = boost::make_shared<sv::SpellsSceneObject>();
    boost::shared_ptr<sv::DuelOpponentsSceneObject> duel = boost::make_shared<sv::DuelOpponentsSceneObject>();
    gui_test::Log log;
    orvel::kiln::ScreenSystem system;
    boost::shared_ptr<gui_test::LogScreen> screen;
    boost::shared_ptr<sv::MainBuildingScreenControl> building;
    boost::shared_ptr<sv::DuelButtonsControl> panel;
    boost::shared_ptr<ArenaPreparation> preparation;
    boost::shared_ptr<ArenaDuelScreen> duel_screen;
    std::vector<std::string> made_for;
};

} // namespace

TEST(DuelBuildingPanel, ShowsTheNextOpponentsLines)
{
    Arena arena;
    auto& panel = arena.open();
    EXPECT_EQ(panel.building_name(), "stadion");
    EXPECT_EQ(arena.building->title(), L"Stadium");
    EXPECT_EQ(panel.opponent_name(), "anna");
    const auto& texts = panel.info_texts();
    EXPECT_EQ(texts[1], L"Prize 100") << "99.5 rounds away from zero";
    EXPECT_EQ(texts[2], L"Magic 40");
    EXPECT_EQ(texts[5], L"Charm -5");
    // The record lists frost, bolt, frost: the double is dropped and the names come out in
    // alphabetical order, not in the record's.
    EXPECT_EQ(texts[7], L"Uses Bolt, Frost") << "each spell once, by name";
    EXPECT_EQ(panel.opponent_image_pos(), (orvel::math::Point2<int>{5, 6}));
    EXPECT_FLOAT_EQ(panel.opponent_image_scale(), 0.5f);
    // An odd starting value shows that the call returns false and also leaves its argument alone.
    orvel::math::Point2<int> untouched{7, 7};
    EXPECT_FALSE(panel.own_exit_button_pos(untouched));
    EXPECT_EQ(untouched, (orvel::math::Point2<int>{7, 7}));

    arena.duel->regular_index = 1;
    Arena again;
    again.duel->regular_index = 1;
    EXPECT_EQ(again.open().info_texts()[1], L"Prize 12");
    // An empty strategy keeps the line's fixed text and fills the mark with nothing.
    EXPECT_EQ(again.panel->info_texts()[7], L"Uses ");
}

TEST(DuelBuildingPanel, NoOpponentLeavesTheLinesEmpty)
{
    Arena arena;
    // Past the end of the two regular names, and with no special opponent selected, so there is
    // nobody to show. The panel still opens and its name line is empty, without the fixed text.
    arena.duel->regular_index = 5;
    auto& panel = arena.open();
    EXPECT_EQ(panel.opponent_name(), "");
    EXPECT_EQ(panel.info_texts()[0], L"");
}

TEST(DuelBuildingPanel, TheGoDuelRefusalTable)
{
    struct Case
    {
        const char* name;
        bool bolt_learned;
        float morale;
        float magic;
        // nullptr means that no box appears and the preparation slides in, "learn" means the learn
        // question, and another word means the message box.
        const char* box;
        // True unless a row says otherwise, so the rows that keep the opponents can leave it out.
        bool opponents = true;
    };
    // The values sit on both sides of the limits: 49.9 is refused and 50 accepted, for morale and
    // for magic alike. The last row fails on all counts at once and still gets the message box,
    // not the learn question.
    const Case cases[] = {
        {"shields only", false, 100, 100, "learn"},
        {"too weak first", true, 49.9f, 10, "Weak"},
        {"little magic", true, 50, 49.9f, "Mana"},
        {"fit at exactly 50", true, 50, 50, nullptr},
        {"nobody to duel", true, 100, 100, "Nobody", false},
        {"nobody comes before an unfit hero", false, 0, 0, "Nobody", false},
    };
    for (const Case& c : cases) {
        // A new arena for each row, since boxes, slides and learned units would otherwise carry
        // over.
        Arena arena;
        if (!c.opponents) {
            arena.duel->opponent_names.clear();
            arena.duel->opponents.clear();
        }
        // Just under the 10 units needed, so a nearly learned spell counts as not learned.
        if (!c.bolt_learned)
            arena.spells->learn_progress["duel"]["bolt"] = 9.99f;
        // Both shield spells are learned in all rows. In the first row they are the only ones, and
        // the learn question there shows that shields alone do not make the hero fit.
        arena.spells->learn_progress["duel"]["shit"] = 10;
        arena.spells->learn_progress["duel"]["duhi"] = 10;
        arena.town.hero->params.morale = c.morale;
        arena.town.hero->params.magic_units = c.magic;
        auto& panel = arena.open();
        // Taken before the click, so the later comparison finds exactly one newly attached
        // control, and the box must be the last of them.
        const std::size_t attached = arena.town.attached.size();
        arena.click_go_duel();
        arena.settle();
        if (!c.box) {
            EXPECT_FALSE(panel.message_box()) << c.name;
            EXPECT_FALSE(panel.learn_box()) << c.name;
            EXPECT_TRUE(panel.move_controller().is_shown("prepare_duel_control")) << c.name;
            EXPECT_EQ(arena.preparation->position(), (orvel::math::Point2<int>{40, 60})) << c.name;
            continue;
        }
        EXPECT_EQ(arena.town.attached.size(), attached + 1) << c.name;
        EXPECT_FALSE(panel.move_controller().is_shown("prepare_duel_control")) << c.name;
        if (std::string(c.box) == "learn") {
            ASSERT_TRUE(panel.learn_box()) << c.name;
            EXPECT_EQ(arena.town.attached.back(), panel.learn_box().get());
        } else {
            ASSERT_TRUE(panel.message_box()) << c.name;
            EXPECT_EQ(arena.town.attached.back(), panel.message_box().get());
            // Calls the button's callback directly instead of clicking. The box is still held
            // then; the panel lets go of it in its next update.
            panel.message_box()->button("ok")->callback()();
            panel.on_update(0.05f);
            EXPECT_FALSE(panel.message_box()) << c.name << ": dropped once closed";
        }
    }
}

TEST(DuelBuildingPanel, TheLearnQuestionWalksToTheSchoolOrOnlyCloses)
{
    for (const char* answer : {"yes", "no"}) {
        Arena arena;
        // No entry at all is treated like too few units, and the learn question appears at once
        // with the click.
        arena.spells->learn_progress["duel"].erase("bolt");
        auto& panel = arena.open();
        arena.click_go_duel();
        ASSERT_TRUE(panel.learn_box()) << answer;
        panel.learn_box()->button(answer)->callback()();
        panel.on_update(0.05f);
        arena.town.update();
        // Either answer drops the box and closes the building screen; the command that sends the
        // hero to a building is expected for "yes" alone.
        EXPECT_FALSE(panel.learn_box());
        EXPECT_EQ(arena.town.count("custom:move_hero_to_building"), std::string(answer) == "yes" ? 1u : 0u)
            << answer;
        EXPECT_EQ(arena.town.count("custom:close_screen"), 1u) << answer << ": the building screen closes";
    }
}

TEST(DuelBuildingPanel, ThePreparationSlidesInAndOutAndStartsTheDuel)
{
    Arena arena;
    auto& panel = arena.open();
    // The preparation is made once, when the panel opens, and not on the click that shows it. The
    // name passed to the maker is the screen's, not the building's.
    EXPECT_EQ(arena.made_for, std::vector<std::string>{"duel"});
    ASSERT_EQ(panel.prepare_duel(), arena.preparation);
    EXPECT_EQ(arena.preparation->parent(), &panel);
    // Hidden means one full window width to the right. The position given by the maker is
    // remembered as the place to slide to.
    EXPECT_EQ(arena.preparation->position(), (orvel::math::Point2<int>{sv::window_width(), 0}))
        << "starts hidden";
    arena.click_go_duel();
    arena.settle();
    EXPECT_EQ(arena.preparation->position(), (orvel::math::Point2<int>{40, 60}));
    // While the preparation is in view the exit button slides away. Both the moving and the
    // finished state are accepted, so the check does not depend on how far that slide has got.
    EXPECT_TRUE(arena.building->slides().is_hiding("exit") || arena.building->slides().is_hidden("exit"));

    // The preparation starts the duel through the opponents object.
    arena.duel->open_duel_screen();
    // The opponents object makes the screen through the installed maker and keeps it as its duel
    // control.
    ASSERT_TRUE(arena.duel_screen);
    EXPECT_EQ(arena.duel->duel_control(), arena.duel_screen);

    // The panel notices the request in its own update, clears it and slides the preparation out,
    // after which the exit button comes back.
    arena.preparation->close_request = true;
    arena.settle();
    EXPECT_FALSE(arena.preparation->close_request);
    EXPECT_EQ(arena.preparation->position(), (orvel::math::Point2<int>{sv::window_width(), 0}));
    EXPECT_TRUE(arena.building->slides().is_showing("exit") || arena.building->slides().is_shown("exit"));
}

TEST(DuelBuildingPanel, AnUnfinishedSpecialDuelTaskChoosesTheOpponent)
{
    EXPECT_TRUE(sv::DuelButtonsControl::is_shield_spell("zazemlen"));
    EXPECT_FALSE(sv::DuelButtonsControl::is_shield_spell("bolt"));
    {
        Arena arena;
        // There are no tasks in this arena, so the selected index decides, and it goes before the
        // regular opponent at index 0.
        arena.duel->special_index = 0;
        auto& panel = arena.open();
        EXPECT_EQ(panel.opponent_name(), "boss") << "a selected special opponent stays";
        EXPECT_EQ(panel.info_texts()[1], L"Prize 500");
    }
    Arena arena;
    auto tasks = boost::make_shared<sun_vale_test::FakeTasksSceneObject>();
    arena.town.scene->add_object(tasks);
    for (const char* name : {"special_duel_win", "special_duel_win_2", "special_duel_win_3"}) {
        auto task = sv::create_task(name, "set1");
        ASSERT_TRUE(task) << name;
        // Each task goes both into the task list and into the scene, and all of it before open(),
        // where the panel makes its choice.
        tasks->tasks.push_back(task);
        arena.town.scene->add_object(task);
    }
    // With the first task done, the choice falls on the second, "ghost", which is index 1 of the
    // special names. The third is unfinished too but comes later; picking it would give "boss" and
    // index 0.
    tasks->tasks.front()->set_complete(true);
    auto& panel = arena.open();
    EXPECT_EQ(panel.opponent_name(), "ghost") << "the first unfinished task decides";
    EXPECT_EQ(arena.duel->special_index, 1);
    EXPECT_EQ(panel.info_texts()[1], L"Prize 700");
}

// The preparation offers the special duel each time it slides in, and only
// then (the offer finds the task itself, and none with a refusal).
TEST(DuelBuildingPanel, ThePreparationOffersTheSpecialDuelAsItSlidesIn)
{
    Arena arena;
    // Below the limit of 50, so the first click ends in the message box and the preparation stays
    // hidden.
    arena.town.hero->params.morale = 10;
    arena.open();
    arena.click_go_duel();
    arena.settle();
    EXPECT_EQ(arena.preparation->offers, 0) << "a refused duel offers nothing";
    arena.town.hero->params.morale = 50;
    // The box has to be closed and dropped, which the following frames do, before the button is
    // clicked again.
    arena.panel->message_box()->button("ok")->callback()();
    arena.settle();
    arena.click_go_duel();
    arena.settle();
    EXPECT_EQ(arena.preparation->offers, 1);
    // Slides the preparation out again. The count then goes from 1 to 2 with the next click, so
    // the offer belongs to the slide and not to the making of the preparation.
    arena.preparation->close_request = true;
    arena.settle();
    arena.click_go_duel();
    arena.settle();
    EXPECT_EQ(arena.preparation->offers, 2) << "offered again as it slides in again";
}
