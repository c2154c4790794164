// The second layer's game screen over its screen system, with a new town
// game of a player in a fresh profile folder: the map ambience read from
// "xml/ambient/map.xml" (started with the town, stopped for a building and
// a cut-scene, started again after them, and never released by the mark of
// an earlier stop), the music for a cut-scene, the tutorial linked to the
// screen with "map-activated" after a restart or the skip label (once the
// town's loading has ended), the
// survey request, the save each time the town shows again, and the layer's
// duel screen with its own round renderable.
#include "ash_hollow/screens/game/AHGameScreen.h"

#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/app/SunValeAppTestSupport.h"

#include "ash_hollow/app/AshHollowHooks.h"
#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/duel/AHDuelRoundSpellsRenderable.h"
#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "ash_hollow/screens/game/AHDuelScreenControl.h"
#include "ash_hollow/screens/game/AHIntro.h"
#include "ash_hollow/screens/game/AHIntroSkipControl.h"
#include "ash_hollow/screens/game/AHScreenSystem.h"
#include "ash_hollow/sound/AmbientAudioPlayer.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/BaseAction.h"
#include "game/core/User.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/duel/DuelRoundRecord.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameScreenActions.h"
#include "game/logic/MusicSwitcher.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln_gui/screens/ScreenControl.h"
#include "webstats/WebStatistics.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
namespace logic = orvel::kiln_game::logic;

// Writes the switch under the value's own key in the application's configuration and then reloads
// the value object, so both agree. A value changed after the screen system is built may come too
// late for code that has already read it, so SetUp calls this before starting the system.
template <class Value> void set_config(Value& value, bool on)
{
    orvel::kiln::detail::config_set(*orvel::kiln::application_config(), value.key(), on);
    value.load();
}

// Runs a whole screen system without a window loop: a test sends actions through the session's
// dispatcher and moves time on by calling frames(). Process-wide hooks, makers and property
// managers are replaced for the test and put back after it.
class AHGameScreenTest : public SunValeAppTest
{
protected:
    // The order matters: the files lie on disk and the hooks are installed before the screen
    // system is built and started, so the system finds both from its first step.
    void SetUp() override
    {
        SunValeAppTest::SetUp();
        // Profiles left by an earlier run could already hold a saved game, and the save test
        // relies on there being none after the start.
        fs::remove_all(sv::profiles_folder());
        level = std::make_unique<sun_vale_test::LevelFolder>("ash_hollow_game_screen");
        sun_vale_test::LevelFolder::picture("main", "well", sun_vale_test::solid(4, 4));
        fs::create_directories("xml/levels");
        fs::create_directories("xml/ambient");
        test_files::write_file("xml/levels/main.xml", "<root/>");
        // Two sounds under a "sequence" entry; the ambience test expects exactly this mode and an
        // entry count of 2, so a change here must be made there too.
        test_files::write_file("xml/ambient/map.xml", R"(<root><ambient-sounds><map><ambient type="sequence">
<audio.1 path="sounds/birds.wav"/><audio.2 path="sounds/wind.wav"/></ambient></map></ambient-sounds></root>)");
        orvel::kiln::PropertyManagerSelecter::set_instance(
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter));
        // The three copies are taken before the layer installs its own hooks. Taken afterwards
        // they would hold the layer's hooks, and TearDown would leak those into the tests of other
        // suites in the same program.
        hooks_before = sv::game_layer_hooks();
        makers_before = sv::game_screen_makers();
        duel_before = ah::layer_duel_screen_maker();
        ah::install_game_layer_hooks();
        // The tutorial is needed by the "map-activated" tests, and with the intro off
        // "start_game_intro" leads to the town within a few frames, with no animation file to
        // provide.
        set_config(ah::layer_config::tutorial_enabled, true);
        set_config(ah::layer_config::intro_enabled, false);
        system = std::make_unique<ah::AHScreenSystem>(nullptr);
        system->start();
        // A borrowed pointer: the session belongs to the system, so it may be used only until the
        // system is reset.
        session = dynamic_cast<sv::GameSession*>(system->session().get());
        // A fatal failure here skips the test body, but TearDown still runs, which is why TearDown
        // checks the session before using it.
        ASSERT_NE(session, nullptr);
    }
    void TearDown() override
    {
        if (session) {
            // The game is stopped first and one frame is run while the user is still set, so
            // whatever the stop leaves for the next frame finds its player. Only then is the user
            // cleared.
            session->stop_game();
            system->calculate();
            session->set_user({});
        }
        // The system goes before the hooks are restored, so its screens are destroyed under the
        // same hooks they were made with.
        system.reset();
        sv::game_layer_hooks() = hooks_before;
        sv::game_screen_makers() = makers_before;
        ah::layer_duel_screen_maker() = duel_before;
        orvel::kiln::PropertyManagerSelecter::set_instance({});
        level.reset();
        SunValeAppTest::TearDown();
    }

    // A new town game of the player "Ann" on the screen.
    void start()
    {
        // The user is kept in the fixture because saved_game() builds its path from the user's
        // folder.
        user = session->users().add_user(L"Ann");
        session->set_user(user);
        game = boost::make_shared<ah::AHGame>();
        ASSERT_TRUE(game->main_scene());
        session->start_game(game, true);
        frames(2);
        ASSERT_NE(screen(), nullptr);
        ASSERT_TRUE(screen()->scene()) << "the screen keeps the attached scene";
    }
    // The town's loading ended and its picture faded in, as the player sees
    // the town: the loader thread is awaited frame by frame, and the fade,
    // which the widgets' updates would run, is ended at once.
    void town_shown()
    {
        // The bound turns a loader that never ends into a failed assertion instead of a hanging
        // test, and the yield gives the loader thread a chance to run between frames.
        for (int i = 0; i < 100000 && screen()->loading(); ++i) {
            frames(1);
            std::this_thread::yield();
        }
        ASSERT_FALSE(screen()->loading()) << "the town's loading did not end";
        if (const auto& fade = screen()->showing_control())
            fade->alpha = 0.0f;
        // The screen drops the faded control in a frame, not at the moment its alpha reaches zero,
        // so one more frame is needed before the check.
        frames(1);
        ASSERT_FALSE(screen()->showing_control());
    }
    // The tutorial's overlay gets a spot for "map-activated", so that the
    // action stays on display (an action without spots closes at once).
    static void give_map_activated_a_spot()
    {
        // The tests call this before start(), so the design is registered by the time the town's
        // tutorial looks for its spots. It goes to the selecter that SetUp installed and
        // disappears with it.
        const std::string design = fs::absolute("tutorial_design.xml").string();
        test_files::write_file(design, R"(<root><gui><tutorial-screen-control><actions>
<map-activated spots="region"><region position="0; 0" dimensions="10; 10"/></map-activated>
</actions></tutorial-screen-control></gui></root>)");
        orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager("common_property_manager_id",
                                                                                   design);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            system->calculate();
    }
    // Null when there is no game screen or it is not the layer's own type, so start() checks it
    // once for the tests that follow.
    ah::AHGameScreen* screen() const { return dynamic_cast<ah::AHGameScreen*>(system->game_screen().get()); }
    boost::shared_ptr<ah::AHTutorialSceneObject> tutorial() const
    {
        // Looks the tutorial up in the scene shown at the moment of the call. After another town
        // is attached this gives the new town's tutorial, not the one found earlier.
        return ah::AHTutorialSceneObject::find(screen()->scene().get());
    }
    // Sends a named custom action. With a null "active" the property is left out altogether, which
    // is a different case from sending "false".
    void custom(const std::string& name, const char* active = nullptr)
    {
        orvel::kiln_game::NamedProperties record(name);
        if (active)
            record.set_value("active", active);
        session->dispatcher().dispatch(sv::CustomAction(record));
    }
    void send(const char* id) { session->dispatcher().dispatch(logic::BaseAction(logic::ActionId(id))); }
    // Valid only after start(), which sets the user.
    fs::path saved_game() const { return fs::path(session->users().root()) / user->folder() / "game.sav"; }

    std::unique_ptr<sun_vale_test::LevelFolder> level;
    sv::GameLayerHooks hooks_before;
    sv::GameScreenMakers makers_before;
    sv::DuelScreenMaker duel_before;
    std::unique_ptr<ah::AHScreenSystem> system;
    sv::GameSession* session = nullptr;
    boost::shared_ptr<logic::User> user;
    boost::shared_ptr<ah::AHGame> game;
};

TEST_F(AHGameScreenTest, TheTownsAmbiencePlaysPausesForBuildingsAndCutScenesAndResumes)
{
    start();
    ah::AHGameScreen& shown = *screen();
    EXPECT_EQ(shown.ambient_player(), nullptr) << "nothing plays before the town starts";
    // The switched-off intro ends within these two frames, and its end is what starts the town's
    // ambience.
    send("start_game_intro");
    frames(2);
    EXPECT_FALSE(shown.intro()) << "a switched-off intro is over at once";
    ASSERT_NE(shown.ambient_player(), nullptr) << "the town's start starts the ambience";
    EXPECT_EQ(shown.ambient_player()->mode(), ah::AmbientPlayMode::sequence);
    EXPECT_EQ(shown.ambient_player()->entry_count(), 2u) << "read from xml/ambient/map.xml";
    ASSERT_TRUE(session->music_switcher());
    EXPECT_EQ(session->music_switcher()->mode, 3);

    // Stopping has two steps: the action only marks the player as stopping, and the next frame
    // releases it. Both states are checked, one on each side of the frame.
    custom("visit_building");
    EXPECT_TRUE(shown.ambient_stopping());
    frames(1);
    EXPECT_EQ(shown.ambient_player(), nullptr) << "a stopped ambience goes once silent";
    EXPECT_FALSE(shown.ambient_stopping());
    // No frame is run before the check: the ambience starts while the action is being dispatched.
    send("building_screen_closed");
    ASSERT_NE(shown.ambient_player(), nullptr);

    custom("animation3d_control_activated", "true");
    EXPECT_TRUE(shown.cutscene_active());
    EXPECT_EQ(session->music_switcher()->mode, 0) << "the music is silenced for the cut-scene";
    frames(1);
    EXPECT_EQ(shown.ambient_player(), nullptr);
    // The same action started the ambience a moment ago. Now the active cut-scene must hold it
    // back, or the town's sounds would play over the film.
    send("building_screen_closed");
    EXPECT_EQ(shown.ambient_player(), nullptr) << "nothing starts under a cut-scene";
    // The end of the cut-scene brings back both sounds by itself: a new ambient player and the
    // music mode that was set before, 3.
    custom("animation3d_control_activated", "false");
    ASSERT_NE(shown.ambient_player(), nullptr);
    EXPECT_EQ(session->music_switcher()->mode, 3);

    // A missing property taken for "true" would show here as an active cut-scene and a player
    // marked for stopping.
    custom("animation3d_control_activated");
    EXPECT_FALSE(shown.cutscene_active()) << "without \"active\" nothing changes";
    EXPECT_NE(shown.ambient_player(), nullptr);
}

TEST_F(AHGameScreenTest, AnAmbienceStartedRightAfterAStopIsNotReleased)
{
    start();
    ah::AHGameScreen& shown = *screen();
    // The ambience can be started by a closing building alone; "start_game_intro" is not needed
    // first.
    send("building_screen_closed");
    custom("visit_building");
    // Sent before any frame could release the marked player, so the mark is still set when the new
    // start arrives.
    send("building_screen_closed");
    const ah::AmbientAudioPlayer* started = shown.ambient_player();
    ASSERT_NE(started, nullptr);
    EXPECT_FALSE(shown.ambient_stopping()) << "starting clears the earlier stop's mark";
    // A mark left over from the stop would be acted on in the first of these frames. The pointer
    // is compared only by address, to show that the player was neither released nor replaced.
    frames(2);
    EXPECT_EQ(shown.ambient_player(), started);

    custom("visit_building");
    EXPECT_TRUE(shown.ambient_stopping());
    // Detaching the game drops the player at once, even one that is still marked as stopping,
    // without waiting for a frame.
    send("detach_game");
    EXPECT_EQ(shown.ambient_player(), nullptr);
}

TEST_F(AHGameScreenTest, TheTutorialIsLinkedAndHearsMapActivatedOnceAfterARestart)
{
    give_map_activated_a_spot();
    start();
    ah::AHGameScreen& shown = *screen();
    const auto linked = tutorial();
    ASSERT_TRUE(linked);
    ASSERT_TRUE(linked->screen());
    EXPECT_EQ(linked->screen().get(), &shown.control()) << "the tutorial tags the screen's root control";
    EXPECT_TRUE(linked->current_action().empty());

    send("restart_current_scene");
    // The same scene is attached again, so the tutorial found before the restart stays the one to
    // watch. The shared pointer keeps the scene alive while the screen changes over.
    const boost::shared_ptr<orvel::io::Object> scene = shown.scene();
    session->dispatcher().dispatch(logic::ObjectAction(logic::ActionId("attach_scene"), scene));
    EXPECT_EQ(linked->current_action(), ah::AHGameScreen::map_activated_action);
    // The action is cleared by hand, so that a second "map-activated" from the next attachment
    // would be seen.
    linked->deactivate_action();
    session->dispatcher().dispatch(logic::ObjectAction(logic::ActionId("attach_scene"), scene));
    EXPECT_TRUE(linked->current_action().empty()) << "the restart's mark is used once";
}

TEST_F(AHGameScreenTest, ASkippedIntroLeavesTheSkipLabelWhichActivatesTheMapWhenDone)
{
    give_map_activated_a_spot();
    start();
    // The label appears only once the town has finished loading, so the loading is brought to its
    // end before the intro is reported as skipped.
    town_shown();
    ah::AHGameScreen& shown = *screen();
    shown.intro_finished(true);
    // Held by the test so that the label outlives the screen's own reference and its parent can
    // still be checked after the screen lets it go.
    const boost::shared_ptr<ah::AHIntroSkipControl> label = shown.skip_label();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->parent(), &shown.control());
    EXPECT_NE(shown.ambient_player(), nullptr);
    EXPECT_TRUE(tutorial()->current_action().empty()) << "the map waits for the label";
    // With the default design the first update uses up the five seconds of standing. The second
    // fades by 3.4 * 0.3 = 1.02, just past the full opacity of 1, so the label is done.
    label->on_update(5.0f);
    label->on_update(3.4f);
    EXPECT_FALSE(label->visible());
    EXPECT_EQ(tutorial()->current_action(), ah::AHGameScreen::map_activated_action);
    // The label reports its end from inside its own update, so the screen removes it in the
    // following frame and not during that call.
    frames(1);
    EXPECT_FALSE(shown.skip_label());
    EXPECT_EQ(label->parent(), nullptr);
}

// An intro that ends (or is switched off, or skipped) while the town still
// loads: its welcome waits for the town, not over the loading picture.
TEST_F(AHGameScreenTest, TheWelcomeAfterTheIntroWaitsForTheTownsLoading)
{
    give_map_activated_a_spot();
    start();
    // Both ways of ending run in one session. Each pass attaches a town of its own, so the action
    // shown in the first pass cannot be mistaken for one of the second.
    for (const bool skipped : {false, true}) {
        SCOPED_TRACE(skipped ? "skipped" : "played out");
        // A town attached afresh: its pictures load before its first frame.
        ah::AHGameScreen& shown = *screen();
        const auto next = boost::make_shared<ah::AHGame>();
        session->dispatcher().dispatch(logic::ObjectAction(logic::ActionId("attach_scene"), next->main_scene()));
        ASSERT_TRUE(shown.loading()) << "the town loads before its first frame";
        // Reported in the middle of the loading: the screen has to remember both that the intro
        // ended and whether it was skipped, until the town shows.
        shown.intro_finished(skipped);
        EXPECT_TRUE(tutorial()->current_action().empty()) << "welcomed over the loading picture";
        EXPECT_FALSE(shown.skip_label()) << "the skip label over the loading picture";
        town_shown();
        if (skipped) {
            ASSERT_TRUE(shown.skip_label()) << "no skip label once the town shows";
            EXPECT_EQ(shown.skip_label()->parent(), &shown.control());
            EXPECT_TRUE(tutorial()->current_action().empty()) << "the map waits for the label";
        } else {
            EXPECT_EQ(tutorial()->current_action(), ah::AHGameScreen::map_activated_action);
            EXPECT_FALSE(shown.skip_label());
        }
    }
}

TEST_F(AHGameScreenTest, TheGameIsSavedEachTimeTheTownShowsAgain)
{
    start();
    // Starting a new game writes no file by itself, so a file found later comes from the town
    // being shown.
    ASSERT_FALSE(fs::exists(saved_game()));
    session->dispatcher().dispatch(sv::HideCityAction(logic::ActionId("hide_city"), true));
    EXPECT_FALSE(fs::exists(saved_game())) << "hiding the town saves nothing";
    session->dispatcher().dispatch(sv::HideCityAction(logic::ActionId("hide_city"), false));
    ASSERT_TRUE(fs::exists(saved_game()));
    const auto first = fs::last_write_time(saved_game());
    // With the file removed, the next save shows by the file's mere existence and does not depend
    // on how finely the file system records times.
    fs::remove(saved_game());
    // Sent without hiding the town first: the save follows each action that shows it, not a change
    // from hidden to shown.
    session->dispatcher().dispatch(sv::HideCityAction(logic::ActionId("hide_city"), false));
    EXPECT_TRUE(fs::exists(saved_game())) << "every time";
    (void)first;
}

TEST_F(AHGameScreenTest, TheSurveyRequestIsPostedInTheNextFrame)
{
    start();
    // The event queue belongs to the whole program and may hold events of other tests, so only the
    // growth of the count is compared.
    const auto count = [] {
        const std::vector<std::string> events = WebStatistics::instance().queued_events();
        return std::count_if(events.begin(), events.end(), [](const std::string& e) {
            return e.find("show_survey_screen") != std::string::npos;
        });
    };
    const auto before = count();
    custom("show_survey_screen");
    EXPECT_EQ(count(), before);
    // The action leaves a request that this frame posts and clears, so the frame after it adds
    // nothing.
    frames(1);
    EXPECT_EQ(count(), before + 1);
    frames(1);
    EXPECT_EQ(count(), before + 1);
}

TEST_F(AHGameScreenTest, TheLayersDuelScreenPlaysItsOwnRoundRenderable)
{
    start();
    auto* town = dynamic_cast<sv::Scene*>(screen()->scene().get());
    ASSERT_NE(town, nullptr);
    ASSERT_TRUE(town->duel_opponents);
    // A duel needs an opponent to stand against.
    town->duel_opponents->opponent_names = {"grim"};
    // Taken from the process-wide maker that the layer's hooks filled in during SetUp, so this
    // also checks the installation and not just the duel screen.
    const boost::shared_ptr<orvel::kiln::Control> made = ah::layer_duel_screen_maker()(town);
    auto* duel = dynamic_cast<ah::AHDuelScreenControl*>(made.get());
    ASSERT_NE(duel, nullptr) << "the hooks install the layer's duel screen";
    sv::DuelRoundRecord hero;
    sv::DuelRoundRecord opponent;
    duel->show_round(hero, opponent, false, false);
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHDuelRoundSpellsRenderable>(duel->round_renderable));
}

TEST_F(AHGameScreenTest, TheIntroIsMadeForThePlayersCharacterSet)
{
    start();
    // Declared before the intro so that it is destroyed after it; the intro is given this parent
    // by reference.
    orvel::kiln::Control parent;
    const auto intro = boost::dynamic_pointer_cast<ah::AHIntro>(screen()->create_intro(parent));
    ASSERT_TRUE(intro);
    EXPECT_TRUE(intro->finished(nullptr)) << "switched off";
    EXPECT_FALSE(intro->text_control()) << "and shows nothing";
    EXPECT_EQ(intro->skip_button().parent(), nullptr);
}

} // namespace
