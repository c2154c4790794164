// The main building screen: framing a panel, arriving and leaving, the work
// side's shift and the discount sign.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/Game.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/screens/OperationImpossibleTextControl.h"
#include "orvel_kiln_gui/controls/InputEvents.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// The two refusals of a shift. The tests compare the message line with these words.
const char* const main_screen_texts = R"(<root>
    <common not_enough_time_units="No time" not_enough_morale="Low morale"/>
</root>)";

// The very high speed lets the sliding controls reach their places within the few updates that the
// tests run. With a slow one, the checks for shown and hidden controls would come too early.
const char* const main_screen_design = R"(<root><common><arrive_controllers>
    <common start_speed="100000" delta_speed="0"/><exit_button start_speed="100000" delta_speed="0"/>
</arrive_controllers></common></root>)";

// A town with one job, smith at the mill, and a hero who holds it. The tests keep the screen in a
// local declared after this object, so the screen, which was given a bare pointer to the scene, is
// released before the town.
struct Workplace
{
    // The text in "more" is appended after the jobs catalogue, and "prepare" is handed on to the
    // town; the discount test uses them for its catalogue and its picture.
    explicit Workplace(const std::string& more = "", const std::function<void()>& prepare = {})
        : town("", "",
               R"(<jobs jobs="smith"><smith wage="15" time="5" morale="-5" times_to_expert="2" building="mill"/></jobs>)" +
                   more,
               prepare)
    {
        town.scene->add_object(jobs);
        town.update();
        town.hero->params.job = "smith";
        // Exactly one shift fits: it costs 5 time units and 5 morale and pays 15, so the hero ends
        // at 0, 45 and 15. Money starts at 0 so that the sum afterwards is the wage itself.
        town.hero->params.time_units = 5;
        town.hero->params.morale = 50;
        town.hero->params.money = 0;
        town.hero->params.money_earned = 0;
        town.hero->params.ate_today = true;
        // A late hour with no walk to food: the hunger alarm stays quiet.
        town.scene->not_eat_alarm_day = town.scene->days;
    }
    // Frames a new recording panel for the building and keeps it in the fixture, where a test can
    // read its calls or trigger its callbacks. No update is run, so the screen is returned while
    // still on its way in. With can_work the screen also has a work side.
    boost::shared_ptr<sv::MainBuildingScreenControl> open(const std::string& building, bool can_work)
    {
        auto screen = boost::make_shared<sv::MainBuildingScreenControl>(town.scene.get());
        panel = boost::make_shared<sun_vale_test::RecordingPanel>(building);
        screen->create(L"Shop", panel, can_work);
        return screen;
    }

    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{main_screen_design, main_screen_texts};
    boost::shared_ptr<sv::JobsSceneObject> jobs = boost::make_shared<sv::JobsSceneObject>();
    boost::shared_ptr<sun_vale_test::RecordingPanel> panel;
};

} // namespace

// The screen starts above its place, with a negative offset, and counts as opened at offset 0 with
// the fader at 1. Closing tells the panel on_hide at once, but the screen is closed only after
// further updates have brought the fader down to 0.
TEST(MainBuildingScreen, FallsInOpensAndClosesAgain)
{
    Workplace place;
    const auto screen = place.open("mill", false);
    EXPECT_EQ(place.panel->calls, (std::vector<std::string>{"set_main_screen"}));
    EXPECT_FALSE(screen->is_opened());
    EXPECT_LT(screen->offset_y(), 0.0f);
    // The bound keeps a screen that fails to arrive from hanging the test: 200 updates of 0.05
    // make 10 seconds.
    for (int i = 0; i < 200 && !screen->is_opened(); ++i)
        screen->on_update(0.05f);
    EXPECT_TRUE(screen->is_opened());
    EXPECT_FLOAT_EQ(screen->offset_y(), 0.0f);
    EXPECT_FLOAT_EQ(screen->fader(), 1.0f);
    // Without work there is no side to choose, so the panel's buttons and the exit come in
    // directly.
    EXPECT_TRUE(screen->slides().is_shown("buttons"));
    EXPECT_TRUE(screen->slides().is_shown("exit"));

    screen->close();
    EXPECT_TRUE(screen->is_closing());
    EXPECT_EQ(place.panel->calls.back(), "on_hide");
    for (int i = 0; i < 400 && !screen->is_closed(); ++i)
        screen->on_update(0.05f);
    EXPECT_TRUE(screen->is_closed());
    EXPECT_FLOAT_EQ(screen->fader(), 0.0f);
}

// The panel knows the screen through callbacks alone. A text fades the message line in, an empty
// text hides it, a request for sleep slides the sleep button in, and a request to close reaches
// the panel as on_close.
TEST(MainBuildingScreen, ThePanelsCallbacksReachTheScreen)
{
    Workplace place;
    const auto screen = place.open("mill", false);
    place.panel->show_message(L"Hello");
    ASSERT_TRUE(screen->message_line());
    EXPECT_EQ(screen->message_line()->text(), L"Hello");
    EXPECT_EQ(screen->message_line()->state(), sv::OperationImpossibleTextControl::fading_in);
    place.panel->show_message(L"");
    EXPECT_EQ(screen->message_line()->state(), sv::OperationImpossibleTextControl::hidden);
    place.panel->request_go_sleep();
    EXPECT_TRUE(screen->slides().is_showing("go_sleep"));
    place.panel->request_close();
    EXPECT_EQ(place.panel->calls.back(), "on_close");
    // The close_screen action is counted after the town has had a frame.
    place.town.update();
    EXPECT_EQ(place.town.count("custom:close_screen"), 1u);
}

// The rule is that time may reach 0 but not fall below it. The first shift takes 5 - 5 = 0 and is
// worked; the second would give 0 - 5 = -5 and is refused as a whole, with no pay, no experience
// and no action sent.
TEST(MainBuildingScreen, AShiftMayUseTheLastTimeUnitButNotMore)
{
    Workplace place;
    const auto screen = place.open("mill", true);
    screen->do_work();
    EXPECT_FLOAT_EQ(place.town.hero->params.time_units, 0.0f);
    EXPECT_FLOAT_EQ(place.town.hero->params.morale, 45.0f);
    EXPECT_FLOAT_EQ(place.town.hero->params.money, 15.0f);
    EXPECT_FLOAT_EQ(place.town.hero->params.money_earned, 15.0f);
    EXPECT_EQ(place.jobs->experience("smith"), 1u);
    EXPECT_EQ(place.town.count("job_maked"), 1u);

    // Below 0: nothing changes, the message shows and sleep is offered.
    screen->do_work();
    EXPECT_FLOAT_EQ(place.town.hero->params.time_units, 0.0f);
    EXPECT_FLOAT_EQ(place.town.hero->params.money, 15.0f);
    EXPECT_EQ(place.jobs->experience("smith"), 1u);
    EXPECT_EQ(place.town.count("job_maked"), 1u);
    EXPECT_EQ(screen->message_line()->text(), L"No time");
    EXPECT_TRUE(screen->slides().is_showing("go_sleep"));

    // Going to sleep ends the day with what was left.
    place.town.hero->params.time_units = 3;
    // The 3 units left are saved as the leftover before the day's time is set to 0; in the other
    // order the leftover would be lost.
    screen->on_go_sleep_button();
    EXPECT_FLOAT_EQ(place.town.hero->leftover_time_units, 3.0f);
    EXPECT_FLOAT_EQ(place.town.hero->params.time_units, 0.0f);
}

// Half of 15 is 7.5, which is paid as 8. The flag is set after the screen was opened, so it has to
// be read when the shift is worked.
TEST(MainBuildingScreen, TheHalfGainsFlagHalvesTheWageRoundingHalvesUp)
{
    Workplace place;
    const auto screen = place.open("mill", true);
    place.town.hero->params.spell_flag = true;
    screen->do_work();
    EXPECT_FLOAT_EQ(place.town.hero->params.money, 8.0f) << "7.5 rounds away from zero";
}

// A shift costs 5 morale and the hero has 2. In a casual game the result of -3 becomes 0 and the
// full wage is paid; in a hardcore game the shift is refused and nothing changes.
TEST(MainBuildingScreen, CasualShiftsClampMoraleHardcoreOnesRefuse)
{
    {
        // The block takes the first town down before the second one is built.
        Workplace place;
        const auto screen = place.open("mill", true);
        place.town.hero->params.morale = 2;
        screen->do_work();
        EXPECT_FLOAT_EQ(place.town.hero->params.morale, 0.0f);
        EXPECT_FLOAT_EQ(place.town.hero->params.money, 15.0f);
    }
    Workplace place;
    // The same town in a hardcore game.
    auto& running = place.town.running;
    // The scene is taken out of the old game before that game stops, so the same town, hero and
    // jobs can be added to the new one.
    running.game->remove_object(place.town.scene.get());
    running.session->stop_game();
    auto game = boost::make_shared<sv::Game>();
    // The mode is set before the game starts and the scene joins it.
    game->set_game_mode(1);
    running.session->start_game(game, false);
    // The fixture's pointer has to follow, or it would still name the stopped game.
    running.game = game;
    game->add_object(place.town.scene);
    std::vector<std::string> refusals;
    sun_vale_test::record_actions(running.session->dispatcher(), {"cant_job_low_morale"}, refusals);
    const auto screen = place.open("mill", true);
    place.town.hero->params.morale = 2;
    // Five units are just enough for the shift, so low morale is the sole ground for refusing it.
    place.town.hero->params.time_units = 5;
    screen->do_work();
    EXPECT_EQ(refusals, (std::vector<std::string>{"cant_job_low_morale"}));
    EXPECT_FLOAT_EQ(place.town.hero->params.morale, 2.0f);
    EXPECT_FLOAT_EQ(place.town.hero->params.time_units, 5.0f);
    EXPECT_EQ(screen->message_line()->text(), L"Low morale");
}

TEST(MainBuildingScreen, TheDiscountSignShowsTheRoundedPercentage)
{
    struct Case
    {
        const char* discount;
        const char* building;
        int shown;
    };
    // A discount of 0.125 is 12.5 percent and shows as 13. A discount of 0 shows no sign, and
    // neither does the taverna, since the offer names the mill.
    const Case cases[] = {{"0.125", "mill", 13}, {"0", "mill", 0}, {"0.5", "taverna", 0}};
    for (const Case& c : cases) {
        // With a probability of 1 the offer does not depend on chance.
        Workplace place(std::string(R"(<discounts discounts="d"><d place="mill" probability="1" discount=")") +
                            c.discount + R"("/></discounts>)",
                        [] {
                            // The sign needs its picture in the level folder, so a plain 4 x 4 one
                            // is put there.
                            sun_vale_test::LevelFolder::picture("main", "gui/windows/newspaper/discount_sign",
                                                                sun_vale_test::solid(4, 4));
                        });
        // Discounts are switched on before the screen opens, and the sign is read straight after
        // opening, with no update in between.
        place.town.custom("enable_discounts", {{"enable", "true"}});
        const auto screen = place.open(c.building, false);
        EXPECT_EQ(screen->discount_sign_value(), c.shown) << c.discount << " " << c.building;
        EXPECT_EQ(bool(screen->discount_sign()), c.shown != 0) << c.discount << " " << c.building;
    }
}

// A workplace first offers the choice between work and shop and holds the panel's buttons back.
// Choosing work brings in the statistics and the shift button, going back removes them, and
// choosing the shop brings in the buttons.
TEST(MainBuildingScreen, TheWorkSideAndBackSlideTheRightControls)
{
    Workplace place;
    const auto screen = place.open("mill", true);
    for (int i = 0; i < 100 && !screen->is_opened(); ++i)
        screen->on_update(0.05f);
    EXPECT_TRUE(screen->slides().is_shown("work"));
    EXPECT_TRUE(screen->slides().is_shown("shop"));
    EXPECT_FALSE(screen->slides().is_shown("buttons"));
    screen->on_work_button();
    EXPECT_TRUE(screen->work_opened());
    // Here is_showing means on the way in; is_shown is asked after the updates, when the slide is
    // over.
    EXPECT_TRUE(screen->slides().is_showing("work_stat"));
    EXPECT_TRUE(screen->slides().is_showing("do_work"));
    // Twenty updates of 0.05 give the slides one second to finish before the next press.
    for (int i = 0; i < 20; ++i)
        screen->on_update(0.05f);
    screen->on_back_button();
    EXPECT_FALSE(screen->work_opened());
    for (int i = 0; i < 20; ++i)
        screen->on_update(0.05f);
    EXPECT_TRUE(screen->slides().is_shown("work_right"));
    EXPECT_TRUE(screen->slides().is_hidden("do_work"));
    screen->on_shop_button();
    EXPECT_TRUE(screen->slides().is_showing("buttons"));
}

// The tutorial's hints choose a workplace's side as the window arrives; the
// chosen side's back button keeps the exit's place once the town has
// darkened. A screen without work ignores them.
TEST(MainBuildingScreen, HintsChooseTheSideOnArrival)
{
    // "shown" lists the controls that must have arrived, "hidden" those that must be neither in
    // place nor on their way in.
    struct Case
    {
        const char* hint;
        bool can_work;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    const std::vector<Case> cases{
        {"work", true, {"work_stat", "do_work", "back"}, {"work", "shop", "buttons", "exit"}},
        {"eat", true, {"buttons", "back"}, {"work", "shop", "work_stat", "do_work", "exit"}},
        {"work", false, {"buttons", "exit"}, {"work", "shop", "work_stat", "do_work", "back"}},
        {"", true, {"work", "shop", "exit"}, {"buttons", "work_stat", "do_work", "back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hint) + (c.can_work ? " in a workplace" : " in a shop"));
        Workplace place;
        const auto screen = place.open("mill", c.can_work);
        // The hints are called through the interface the screen implements, and before the first
        // update, so they arrive while the window is still falling.
        sv::MainBuildingHints& hints = *screen;
        EXPECT_EQ(hints.has_work_option(), c.can_work);
        if (std::string(c.hint) == "work")
            hints.work_hint();
        else if (std::string(c.hint) == "eat")
            hints.eat_hint();
        // The count is fixed and does not stop at is_opened(), which gives the controls that slide
        // in after the opening time to settle too.
        for (int i = 0; i < 200; ++i)
            screen->on_update(0.05f);
        ASSERT_TRUE(screen->is_opened());
        for (const char* name : c.shown)
            EXPECT_TRUE(screen->slides().is_shown(name)) << name;
        for (const char* name : c.hidden)
            EXPECT_FALSE(screen->slides().is_shown(name) || screen->slides().is_showing(name)) << name;
        // Work is open in the first row alone: the third gives the same hint, but its screen has
        // no work side.
        EXPECT_EQ(screen->work_opened(), std::string(c.hint) == "work" && c.can_work);
    }
}

// The preview shows what a shift would leave: 20 - 5 = 15 time units and 50 - 5 = 45 morale. It is
// passed to the town's display and has to be withdrawn when the cursor leaves the button.
TEST(MainBuildingScreen, TheShiftPreviewShowsOnlyWhileTheWorkButtonHasTheCursor)
{
    Workplace place;
    const auto screen = place.open("mill", true);
    place.town.hero->params.time_units = 20;
    orvel::kiln::Input input;
    const orvel::kiln::PositionEvent over_work(input, {1, 1});
    // A child control that took the event leaves its id in it. The screen reads that id to learn
    // which button has the cursor, and reports the event as not handled by itself.
    over_work.set_handled(orvel::kiln::control_id(screen->button("do_work").get()));
    EXPECT_FALSE(bool(screen->handle(over_work)));
    EXPECT_TRUE(screen->stat_preview_shown());
    EXPECT_FLOAT_EQ(place.town.hud().previews.at("time_units"), 15.0f);
    EXPECT_FLOAT_EQ(place.town.hud().previews.at("morale"), 45.0f);

    const orvel::kiln::PositionEvent elsewhere(input, {1, 1});
    elsewhere.set_handled(orvel::kiln::control_id(screen->button("exit").get()));
    screen->handle(elsewhere);
    EXPECT_FALSE(screen->stat_preview_shown());
    EXPECT_TRUE(place.town.hud().previews.empty());

    // Brings the preview back first, so that the next event has something to clear. That event
    // carries no id, meaning the cursor is over no control.
    screen->handle(over_work);
    const orvel::kiln::PositionEvent empty_space(input, {1, 1});
    EXPECT_TRUE(bool(screen->handle(empty_space))) << "the screen is modal";
    EXPECT_TRUE(place.town.hud().previews.empty());

    // A shift that could not be worked shows no preview.
    place.town.hero->params.time_units = 4;
    // One unit short: 4 - 5 = -1, so the shift could not be worked.
    screen->handle(over_work);
    EXPECT_FALSE(screen->stat_preview_shown());
}
