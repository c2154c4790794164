// The second layer's main menu over real profile folders: a new player's
// way (selector, "User_0" with its profile objects, the game started with
// "start_game_intro" and "#new_game"), the confirm box's answers, the
// fast-start switch, and the player's data kept whatever the start finds
// (a last player that cannot be used, a refused new game, a saved game that
// cannot be read).
#include "ash_hollow/menu/AHMainMenuScreen.h"

#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "sun_vale/app/SunValeAppTestSupport.h"

#include "ash_hollow/app/AshHollowHooks.h"
#include "ash_hollow/hero/PlayerProfileObject.h"
#include "ash_hollow/menu/AHCreditsScreenControl.h"
#include "ash_hollow/menu/AHOptionsScreenControl.h"
#include "ash_hollow/menu/AHProfilesScreenControl.h"
#include "ash_hollow/menu/AHProfilesScreenProfilesControl.h"
#include "ash_hollow/menu/ConfirmNewGameControl.h"
#include "ash_hollow/menu/HeroOutfitBuilder.h"
#include "ash_hollow/menu/SelectCharacterSetControl.h"
#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/scene/SceneObjectLookup.h"
#include "ash_hollow/tasks/TutorialProfileObject.h"
#include "game/core/BaseAction.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/core/User.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameScreenParts.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/GameSession.h"
#include "game/logic/Users.h"
#include "orvel_kiln/Config.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/ImageCheckButton.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/app/NewOrContinueGameScreen.h"
#include "sun_vale/app/SVNoticeBox.h"
#include "sun_vale/app/SunValeScreenSystem.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/hud/SVInterfaceSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "webstats/WebStatistics.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
namespace logic = orvel::kiln_game::logic;

// A file that is absent or cannot be opened gives an empty string and no error. A test that later
// expects unchanged bytes must therefore make sure its first reading was not empty, or a lost file
// would compare as equal.
std::string read_bytes(const fs::path& path)
{
    // Binary mode keeps line ends as they are on disk, so the result can be compared with another
    // reading or written back byte for byte.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file, making its folder first if needed. The stream is a temporary that
// closes at the end of its statement, so the bytes are already written when the function returns
// and a menu opened next reads them.
void write_bytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The queue belongs to one instance for the whole program and may hold events posted earlier.
// Callers therefore take a count before the step and compare it with the count after, rather than
// expecting a fixed number.
std::size_t new_game_events()
{
    std::size_t count = 0;
    for (const std::string& event : WebStatistics::instance().queued_events())
        count += event.find("&value=#new_game") != std::string::npos;
    return count;
}

// The menu over the layer's screen system, with the level "main" that a new
// game builds and the second layer's hooks.
class AHMainMenuTest : public SunValeAppTest
{
protected:
    void SetUp() override
    {
        SunValeAppTest::SetUp();
        // Copied before the world is built with the second layer's hooks, so TearDown() can put
        // back whatever callback was set before them and before a test that clears it.
        outfit_before = sv::clothing_set_callback();
        // The profiles folder is fixed for the whole test program: start empty.
        fs::remove_all(sv::profiles_folder());
        world = std::make_unique<MenuGameWorld>("ash_hollow_main_menu", &ah::install_game_layer_hooks);
        system = world->system.get();
        session = world->session;
        // A fatal failure here leaves SetUp() before the null session is used. Google Test then
        // skips the test body but still runs TearDown(), which copes because resetting an empty
        // pointer does nothing.
        ASSERT_NE(session, nullptr);
        intro_registration = std::make_unique<logic::PacketActionRegistrator>(session->dispatcher());
        // Counts the intro actions instead of playing an intro: a started new game raises intros
        // by one. The lambda holds this fixture and the registration holds the session's
        // dispatcher, so it has to be dropped while both still live.
        intro_registration->register_action(logic::ActionId("start_game_intro"),
                                            [this](const logic::BaseAction&) { ++intros; });
    }
    // The order matters. The menu was built over the world's screen system and the registration
    // over its session's dispatcher, so both go before the world. The old outfit callback returns
    // last, when nothing of the world is left to use the layer's own.
    void TearDown() override
    {
        menu.reset();
        intro_registration.reset();
        world.reset();
        sv::clothing_set_callback() = outfit_before;
        SunValeAppTest::TearDown();
    }

    // The menu as the base builds it once the screen is active.
    void open_menu()
    {
        // The new screen is constructed before the assignment destroys a former one, so for a
        // moment both exist. Where the two must not overlap, callers reset the pointer first, as
        // save_and_reopen() does.
        menu = std::make_unique<ah::AHMainMenuScreen>(*system);
        menu->build_menu(menu->menu_control());
    }

    // The hero of the running game, or none.
    boost::shared_ptr<sv::HeroSceneObject> hero_of_game() const
    {
        // Casting an empty pointer gives an empty pointer, so a session without a game and a game
        // of another class both end in no hero. Tests assert the result before they touch the
        // hero's name.
        const auto game = boost::dynamic_pointer_cast<ah::AHGame>(session->game());
        return game ? ah::find_scene_object<sv::HeroSceneObject>(game->current_scene().get())
                    : boost::shared_ptr<sv::HeroSceneObject>();
    }

    // Saved and left; the menu opened again loads the player's summary.
    void save_and_reopen()
    {
        // Saving comes first, while the session still has both its game and its user. The user is
        // then cleared, so the reopened menu has to find the last player and the summary in the
        // files and cannot lean on what the session held.
        ASSERT_TRUE(session->save(session->game(), session->user()));
        session->stop_game();
        session->set_user({});
        menu.reset();
        open_menu();
        ASSERT_TRUE(menu->last_game_info());
    }

    // A player with its profile objects (set chosen), saved.
    boost::shared_ptr<logic::User> add_player(const std::wstring& name, const std::string& set = "boy_set")
    {
        // The objects are added after add_user() has made the profile, so save_user() has to
        // follow or the files would lack them. The session's current user is not set here: a test
        // calls set_user() itself or leaves it to the menu to load the last player.
        const boost::shared_ptr<logic::User> user = session->users().add_user(name);
        user->add_object(boost::make_shared<ah::TutorialProfileObject>());
        auto player = boost::make_shared<ah::PlayerProfileObject>();
        player->set_character_set(set);
        user->add_object(player);
        session->users().save_user(user);
        return user;
    }

    void save_game_for(const boost::shared_ptr<logic::User>& user) { world->save_town_game(user); }

    // Moves every slide to its end, then lets the menu poll its windows.
    void settle()
    {
        // One round is not enough when a window waits for another to slide out: the first slide
        // must end and be polled before the next window can come in and reach its own end. Four
        // rounds cover the chains used here, such as question to confirm box.
        for (int i = 0; i < 4; ++i) {
            menu->slides().on_update(100.0f);
            menu->on_calculate();
        }
    }

    // Builds the path without looking at the disk, so it serves for files that should be gone as
    // well as for those that should exist.
    fs::path file_of(const logic::User& user, const char* name) const
    {
        return fs::path(session->users().root()) / user.folder() / name;
    }

    sv::ClothingSetCallback outfit_before;
    std::unique_ptr<MenuGameWorld> world;
    // This pointer and the session below are borrowed from the world and dangle once it is reset.
    sv::SunValeScreenSystem* system = nullptr;
    sv::GameSession* session = nullptr;
    std::unique_ptr<logic::PacketActionRegistrator> intro_registration;
    int intros = 0;
    // Declared last, so it would also be destroyed before the world and the system it refers to if
    // TearDown() had not reset it already.
    std::unique_ptr<ah::AHMainMenuScreen> menu;
};

TEST_F(AHMainMenuTest, WithoutUsersStartMakesUser0AndStartsANewGame)
{
    open_menu();
    EXPECT_TRUE(menu->idle());
    EXPECT_FALSE(session->user());
    EXPECT_FALSE(menu->button("logoff")->visible());
    EXPECT_TRUE(menu->button("start")->visible());
    EXPECT_FALSE(menu->button("high_scores")->visible());
    EXPECT_TRUE(menu->welcome_text().empty());

    menu->on_start();
    ah::SelectCharacterSetControl* selector = menu->character_set_selector();
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(menu->new_user_pending());
    EXPECT_EQ(selector->parent(), &menu->menu_control());
    menu->on_calculate();
    EXPECT_FALSE(menu->button("start")->visible()) << "the buttons hide while a window is open";
    EXPECT_TRUE(session->users().entries().empty()) << "no user before the set is chosen";

    // Taken just before the choice, so that only the events of this one start make up the
    // difference checked below.
    const std::size_t events_before = new_game_events();
    selector->choose_girl();
    selector->confirm();
    // The menu polls its windows in on_calculate(), so an answer given to a window is checked
    // after this call. The same pattern, answer then poll, runs through the tests below.
    menu->on_calculate();
    EXPECT_EQ(menu->character_set_selector(), nullptr);
    EXPECT_FALSE(menu->new_user_pending());
    ASSERT_TRUE(session->user());
    EXPECT_EQ(session->user()->name(), L"User_0");
    const auto game = boost::dynamic_pointer_cast<ah::AHGame>(session->game());
    ASSERT_TRUE(game) << "the second layer's game";
    EXPECT_EQ(intros, 1);
    EXPECT_FALSE(game->tutorial_enabled());
    const auto hero = ah::find_scene_object<sv::HeroSceneObject>(game->current_scene().get());
    ASSERT_TRUE(hero) << "the town has its hero";
    EXPECT_EQ(hero->image_set, "girl_set");
    ASSERT_TRUE(hero->image);
    EXPECT_EQ(hero->faculty_name, "nature");
    EXPECT_EQ(hero->name, L"");
    EXPECT_EQ(new_game_events(), events_before + 1);

    // What the profile files hold, read by a second reader.
    logic::Users stored(session->users().root());
    // This second Users object shares no loaded objects with the session, so the last name, the
    // chosen set and the tutorial object can come only from what was written to disk.
    EXPECT_EQ(stored.last_user(), L"User_0");
    const boost::shared_ptr<logic::User> user = stored.load_user(L"User_0");
    ASSERT_TRUE(user);
    const auto player = boost::dynamic_pointer_cast<ah::PlayerProfileObject>(user->object("player"));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->character_set(), "girl_set");
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::TutorialProfileObject>(user->object("tutorial")));
}

TEST_F(AHMainMenuTest, AnAutomaticUserTakesTheFirstFreeNumber)
{
    open_menu();
    add_player(L"User_0");
    add_player(L"User_2");
    // With User_0 and User_2 taken, the first gap is 1, so this makes User_1. The next call finds
    // 0, 1 and 2 taken and makes User_3. Each new user becomes the session's current one even when
    // another was current before.
    menu->create_automatic_user();
    ASSERT_TRUE(session->user());
    EXPECT_EQ(session->user()->name(), L"User_1");
    menu->create_automatic_user();
    EXPECT_EQ(session->user()->name(), L"User_3");
    EXPECT_EQ(session->users().last_user(), L"User_3");
}

// Stands for a click: selecting the button is what sets off the menu's handler, so no pointer
// position or input event is needed.
void press(orvel::kiln_game::gui::ButtonWithSpots& button)
{
    static_cast<orvel::kiln::BasicButton&>(button).set_selected(true);
}

// The searched text names both the origin and the target, so a visit to the options from another
// screen would not be counted.
std::size_t options_events()
{
    std::size_t count = 0;
    for (const std::string& event : WebStatistics::instance().queued_events())
        count += event.find("&value=main_menu&to=options") != std::string::npos;
    return count;
}

TEST_F(AHMainMenuTest, OptionsAndCreditsOpenOnceOverTheMenuAndAreDroppedWhenDone)
{
    open_menu();
    const std::size_t posted = options_events();
    press(*menu->button("options"));
    ah::AHOptionsScreenControl* options = menu->options();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->parent(), &menu->menu_control());
    EXPECT_TRUE(menu->slides().is_showing(ah::AHMainMenuScreen::options_name));
    EXPECT_EQ(options_events(), posted + 1);
    // Goes past the button and calls the handler itself, which shows that on_options() refuses
    // while its window exists and does not rely on the button being hidden. Neither the window's
    // address nor the event count may change.
    menu->on_options();
    EXPECT_EQ(menu->options(), options) << "a second press opens nothing";
    EXPECT_EQ(options_events(), posted + 1);
    settle();
    EXPECT_FALSE(menu->button("start")->visible());
    options->cancel();
    // This poll sees the cancelled window and starts its slide out. The control must outlive that
    // slide, so it is gone only after settle(), when the menu is idle and its buttons are back.
    menu->on_calculate();
    EXPECT_TRUE(menu->slides().is_hiding(ah::AHMainMenuScreen::options_name));
    settle();
    EXPECT_EQ(menu->options(), nullptr);
    EXPECT_TRUE(menu->idle());
    EXPECT_TRUE(menu->button("start")->visible());

    press(*menu->button("credits"));
    ah::AHCreditsScreenControl* credits = menu->credits();
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->parent(), &menu->menu_control());
    EXPECT_EQ(menu->slides().record(ah::AHMainMenuScreen::options_name), nullptr);
    orvel::kiln::Input input;
    // The press begins the end of the credits and the two-unit update carries it through to
    // finished(). A single poll then drops them, without the settle() that the options needed.
    credits->handle(orvel::kiln::SelectPressEvent(input));
    credits->on_update(2.0f);
    ASSERT_TRUE(credits->finished());
    menu->on_calculate();
    EXPECT_EQ(menu->credits(), nullptr);
    EXPECT_TRUE(menu->idle());
}

TEST_F(AHMainMenuTest, ANewWindowRebuildsTheControlsInPlace)
{
    open_menu();
    // The action goes through the session's dispatcher, as it would for a real new window, and the
    // open menu answers by building its controls again.
    session->dispatcher().dispatch(logic::BaseAction(logic::ActionId("make_app_window")));
    for (const char* name : {"logoff", "start", "high_scores", "options", "credits", "exit"}) {
        SCOPED_TRACE(name);
        orvel::kiln_game::gui::ButtonWithSpots* button = menu->button(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parent(), &menu->control());
        // A button has two spots after one build. If the rebuild added its spots to those already
        // there, the count would be higher.
        EXPECT_EQ(button->spot_count(), 2u) << "the old spots went";
    }
    // The rebuild must also work out visibility anew: with no user and no scores to show, these
    // two stay hidden as they were after the first build.
    EXPECT_FALSE(menu->button("high_scores")->visible());
    EXPECT_FALSE(menu->button("logoff")->visible());
}

struct ConfirmCase
{
    const char* what;
    // Ticks the box, then answers.
    bool tick;
    // The name of the button to press. It is null in the escape row, where the loop takes the key
    // branch and does not read it.
    const char* answer;
    bool escape;
    // The tutorial switch afterwards; the selector opens only for "yes".
    bool tutorial_after;
    bool selector;
};

TEST_F(AHMainMenuTest, TheConfirmBoxSetsTheTutorialOnYesAndNothingOnNoOrEscape)
{
    // Every case starts with the tutorial enabled and the box unticked. Yes with the box left
    // alone therefore turns the tutorial off, and yes with a tick keeps it on. No and Escape
    // expect the enabled state they began with, and no selector.
    const std::vector<ConfirmCase> cases{
        {"yes, box cleared", false, "yes", false, false, true},
        {"yes, box ticked", true, "yes", false, true, true},
        {"no", true, "no", false, true, false},
        {"escape with the box ticked", true, nullptr, true, true, false},
    };
    open_menu();
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.what);
        const boost::shared_ptr<logic::User> user = add_player(L"Ann");
        const auto tutorial =
            boost::dynamic_pointer_cast<ah::TutorialProfileObject>(user->object("tutorial"));
        ASSERT_TRUE(tutorial);
        tutorial->set_enabled(true);
        session->set_user(user);

        // With a current user the menu asks its question first, even here where no game was saved.
        // Without any user, as in the first test, on_start() goes straight to the selector.
        menu->on_start();
        ASSERT_NE(menu->question(), nullptr);
        settle();
        EXPECT_TRUE(menu->slides().is_shown(ah::AHMainMenuScreen::question_name));
        menu->question()->set_choice(sv::NewOrContinueGameScreen::new_game);
        menu->on_calculate();
        ah::ConfirmNewGameControl* box = menu->confirm_box();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(menu->slides().is_hiding(ah::AHMainMenuScreen::question_name));
        // A very small step, so the question is still sliding. The box already exists but must
        // stand wholly above its parent: a box 200 high would still be at y -200.
        menu->slides().on_update(0.01f);
        EXPECT_EQ(box->position().y, -box->dimensions().height)
            << "the box waits for the question to slide out";
        settle();
        EXPECT_EQ(menu->question(), nullptr);
        ASSERT_EQ(menu->confirm_box(), box);
        EXPECT_TRUE(menu->slides().is_shown(ah::AHMainMenuScreen::confirm_name));

        if (c.tick)
            box->tutorial_check()->set_checked(true);
        if (c.escape) {
            orvel::kiln::Input input;
            // 27 is the code of the Escape key. The event goes to the box itself, not through one
            // of its buttons.
            box->handle(orvel::kiln::KeyPressEvent(input, 27));
        } else {
            static_cast<orvel::kiln::BasicButton&>(*box->button(c.answer)).set_selected(true);
        }
        menu->on_calculate();
        // The switch follows the answer at once, before a character set is chosen. Leaving the
        // selector later would not be what decides it.
        EXPECT_EQ(tutorial->enabled(), c.tutorial_after);
        EXPECT_EQ(menu->character_set_selector() != nullptr, c.selector);
        if (c.selector) {
            menu->slides().on_update(0.01f);
            const ah::SelectCharacterSetControl& selector = *menu->character_set_selector();
            EXPECT_EQ(selector.position().y, -selector.dimensions().height)
                << "the selector waits for the box to slide out";
        }
        settle();
        EXPECT_EQ(menu->confirm_box(), nullptr);
        // Saying yes does not start a game by itself. That waits for the selector's confirmation
        // below.
        EXPECT_FALSE(session->game());
        if (c.selector) {
            EXPECT_TRUE(menu->slides().is_shown(ah::AHMainMenuScreen::selector_name));
            menu->character_set_selector()->choose_boy();
            menu->character_set_selector()->confirm();
            menu->on_calculate();
            EXPECT_TRUE(session->game());
            session->stop_game();
            system->calculate();
        }
        EXPECT_TRUE(menu->idle());
        EXPECT_TRUE(menu->button("start")->visible());
        // The session lets go of the user before its profile is deleted, and the deletion frees
        // the name so the next case can add a fresh Ann.
        session->set_user({});
        session->users().delete_user(L"Ann");
    }
}

TEST_F(AHMainMenuTest, ANewGameForAPlayerWithAGameEntersItsResultsAndDeletesItsSaves)
{
    const boost::shared_ptr<logic::User> user = add_player(L"Ann", "girl_set");
    save_game_for(user);
    session->users().set_last_user(L"Ann");
    open_menu();
    ASSERT_TRUE(menu->last_game_info());
    ASSERT_TRUE(session->user()) << "the menu loads the last player itself";
    EXPECT_TRUE(menu->button("logoff")->visible());
    // The check after the new game expects this file to be gone, which would mean nothing if it
    // had not been there before.
    ASSERT_TRUE(fs::exists(file_of(*session->user(), "game.sav")));

    menu->on_start();
    menu->question()->set_choice(sv::NewOrContinueGameScreen::new_game);
    menu->on_calculate();
    settle();
    static_cast<orvel::kiln::BasicButton&>(*menu->confirm_box()->button("yes")).set_selected(true);
    menu->on_calculate();
    settle();
    menu->character_set_selector()->choose_boy();
    menu->character_set_selector()->confirm();
    menu->on_calculate();
    ASSERT_TRUE(session->game());
    EXPECT_FALSE(fs::exists(file_of(*session->user(), "game.sav")));
    EXPECT_FALSE(fs::exists(file_of(*session->user(), "last_game_info.sav")));
    // The summary the menu holds in memory goes together with its file, so the menu does not go on
    // offering the old game's data.
    EXPECT_FALSE(menu->last_game_info());
    const auto player =
        boost::dynamic_pointer_cast<ah::PlayerProfileObject>(session->user()->object("player"));
    EXPECT_EQ(player->character_set(), "boy_set");
}

// A hero is named at home; until then the players' list names the player
// and the welcome greets no one: the player the game made itself
// ("User_0") is no name to greet. A new game over a saved one does not take
// the last hero's name, nor does the one that follows a save that cannot
// be read.
TEST_F(AHMainMenuTest, ANewHeroIsNamedOnlyAtHomeAndTheWelcomeNamesThePlayerTill)
{
    // The pattern consists of the name alone, so welcome_text() can be compared directly with the
    // expected name, or with an empty string when no one is greeted.
    sun_vale_test::ScreensDesign texts{"<root/>", R"(<root><screens><main_menu welcome2="%name%"/></screens></root>)"};
    const auto choose_set = [this] {
        menu->character_set_selector()->choose_boy();
        menu->character_set_selector()->confirm();
        menu->on_calculate();
    };

    open_menu();
    menu->on_start();
    choose_set();
    ASSERT_TRUE(hero_of_game());
    EXPECT_EQ(hero_of_game()->name, L"");
    save_and_reopen();
    EXPECT_EQ(menu->welcome_text(), L"") << "a hero not named yet, a player the game made";
    // The list and the welcome differ on purpose here: for a nameless hero shown_hero_name() falls
    // back to the player's name even when the game made it, while the welcome stays empty.
    EXPECT_EQ(ah::shown_hero_name(L"", *session->user()), L"User_0");

    menu->on_start();
    menu->question()->set_choice(sv::NewOrContinueGameScreen::continue_game);
    menu->on_calculate();
    ASSERT_TRUE(hero_of_game());
    // Stands for naming the hero at home. The name has to pass through the save and the summary
    // before the reopened menu can greet with it.
    hero_of_game()->name = L"Mira";
    save_and_reopen();
    EXPECT_EQ(menu->welcome_text(), L"Mira");
    EXPECT_EQ(ah::shown_hero_name(L"Mira", *session->user()), L"Mira");
    menu->on_start();
    menu->question()->set_choice(sv::NewOrContinueGameScreen::new_game);
    menu->on_calculate();
    settle();
    static_cast<orvel::kiln::BasicButton&>(*menu->confirm_box()->button("yes")).set_selected(true);
    menu->on_calculate();
    settle();
    choose_set();
    ASSERT_TRUE(hero_of_game());
    EXPECT_EQ(hero_of_game()->name, L"") << "not the last hero's name";
    save_and_reopen();
    // The player is still User_0, so with the new hero unnamed there is again nothing to greet,
    // although Mira was greeted before.
    EXPECT_EQ(menu->welcome_text(), L"");
}

// A hero named with letters the narrow code page lacks keeps them whole
// through the save, the players' summary the menu greets with, and Continue.
TEST_F(AHMainMenuTest, AHeroNamedBeyondTheCodePageKeepsTheNameThroughSaveAndContinue)
{
    sun_vale_test::ScreensDesign texts{"<root/>", R"(<root><screens><main_menu welcome2="%name%"/></screens></root>)"};
    // Two accented Latin letters and two CJK characters, a mix no single-byte Western code page
    // can hold. A conversion to narrow text anywhere on the way would lose part of it. The escapes
    // keep the literal independent of the source file's encoding.
    const std::wstring name = L"\u00d1and\u00fa \u5c71\u7530";
    open_menu();
    menu->on_start();
    menu->character_set_selector()->choose_girl();
    menu->character_set_selector()->confirm();
    menu->on_calculate();
    ASSERT_TRUE(hero_of_game());
    hero_of_game()->name = name;
    save_and_reopen();
    // A failed assertion inside save_and_reopen() returns only from that helper. This stops the
    // test too, before it uses a menu that did not load the summary.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(menu->welcome_text(), name);
    menu->on_start();
    menu->question()->set_choice(sv::NewOrContinueGameScreen::continue_game);
    menu->on_calculate();
    ASSERT_TRUE(hero_of_game());
    EXPECT_EQ(hero_of_game()->name, name);
}

// Only a name the game made is left out of the welcome: a player's own
// name, even one that starts alike, is greeted until the hero has one.
TEST_F(AHMainMenuTest, TheWelcomeGreetsTheHeroElseAPlayerNameThePlayerChose)
{
    // A name counts as made by the game when "User_" is followed by digits and nothing else.
    // User_12 is left out, while User_ has no digit, User_1b ends in a letter and User lacks the
    // underscore, so those three are greeted. A hero's name wins in every row that has one.
    const struct
    {
        const wchar_t* player;
        const wchar_t* hero;
        const wchar_t* greeted;
    } cases[] = {
        {L"User_0", L"", L""},        {L"User_12", L"", L""},         {L"User_0", L"Mira", L"Mira"},
        {L"Ann", L"", L"Ann"},        {L"User_", L"", L"User_"},      {L"User_1b", L"", L"User_1b"},
        {L"User", L"", L"User"},      {L"Ann", L"Mira", L"Mira"},
    };
    for (const auto& c : cases) {
        const boost::shared_ptr<logic::User> user = session->users().add_user(c.player);
        EXPECT_EQ(ah::welcomed_name(c.hero, *user), c.greeted) << "player " << testing::PrintToString(std::wstring(c.player));
    }
}

TEST_F(AHMainMenuTest, FastStartStartsANewGameAtOnceForTheLastPlayer)
{
    const boost::shared_ptr<logic::User> user = add_player(L"Ann");
    save_game_for(user);
    session->users().set_last_user(L"Ann");
    orvel::kiln::application_config()->set_bool("debug/@fast_start", true);
    // Setting the configuration is not enough: the switch is a value loaded from it, so load()
    // must follow each change. Both are turned back right after the menu is built, so that later
    // tests do not start a game on opening.
    orvel::kiln::startup_config::fast_start.load();
    open_menu();
    orvel::kiln::application_config()->set_bool("debug/@fast_start", false);
    orvel::kiln::startup_config::fast_start.load();
    // The game runs although nothing called on_start(), and although Ann has a saved game no
    // question was asked.
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHGame>(session->game()));
    EXPECT_EQ(intros, 1);
}

// A last player the menu cannot make current keeps its folder and saves,
// and the profiles open.
TEST_F(AHMainMenuTest, ALastPlayerThatCannotBeUsedSurvivesTheStart)
{
    const boost::shared_ptr<logic::User> other = add_player(L"Bea");
    save_game_for(other);
    const boost::shared_ptr<logic::User> ann = add_player(L"Ann");
    save_game_for(ann);
    const fs::path folder = fs::path(session->users().root()) / ann->folder();
    const std::string saved = read_bytes(folder / "game.sav");
    const std::string summary = read_bytes(folder / "last_game_info.sav");
    // An empty first reading would make the comparisons below pass even if the start had deleted
    // the file.
    ASSERT_FALSE(saved.empty());
    session->users().set_last_user(L"Ann");

    // No summary: the saved game alone stays.
    fs::remove(folder / "last_game_info.sav");
    open_menu();
    EXPECT_FALSE(session->user());
    ASSERT_NE(menu->profiles(), nullptr) << "the profiles open";
    ASSERT_NE(menu->profiles()->profiles(), nullptr);
    // Ann comes before Bea although Bea was added first, so the rows do not follow the order of
    // adding.
    EXPECT_EQ(menu->profiles()->profiles()->row_order(), (std::vector<std::wstring>{L"Ann", L"Bea"}))
        << "the player is listed";
    EXPECT_TRUE(session->users().exists(L"Ann"));
    EXPECT_EQ(read_bytes(folder / "game.sav"), saved);
    EXPECT_EQ(session->users().last_user(), L"Ann");
    menu.reset();

    // A profile file that cannot be read: the users keep it aside and the
    // player's games stay.
    write_bytes(folder / "last_game_info.sav", summary);
    write_bytes(folder / "user.dat", "not a profile");
    session->set_user({});
    open_menu();
    EXPECT_TRUE(session->users().exists(L"Ann"));
    EXPECT_EQ(read_bytes(folder / "game.sav"), saved);
    EXPECT_EQ(read_bytes(folder / "last_game_info.sav"), summary);
    menu.reset();

    // A last name no profile has.
    session->set_user({});
    session->users().set_last_user(L"Nobody");
    open_menu();
    EXPECT_FALSE(session->user());
    ASSERT_NE(menu->profiles(), nullptr);
    EXPECT_EQ(menu->profiles()->profiles()->row_order(), (std::vector<std::wstring>{L"Ann", L"Bea"}));
    EXPECT_TRUE(session->users().exists(L"Ann"));
    EXPECT_TRUE(session->users().exists(L"Bea"));
}

// A game whose builder makes no scene "main".
class NoMainSceneMenu : public ah::AHMainMenuScreen
{
public:
    using ah::AHMainMenuScreen::AHMainMenuScreen;
    // The menu takes the game it is to start from this virtual method. An AHGame with an emptied
    // scene builder is a valid object, but the start finds no "main" in it and has to give up.
    boost::shared_ptr<logic::BaseGame> create_game() override
    {
        auto game = boost::make_shared<ah::AHGame>();
        game->set_scene_builder({});
        return game;
    }
};

TEST_F(AHMainMenuTest, ANewGameThatCannotStartLeavesTheSaves)
{
    const boost::shared_ptr<logic::User> ann = add_player(L"Ann");
    save_game_for(ann);
    session->set_user(ann);
    const std::string saved = read_bytes(file_of(*ann, "game.sav"));
    const std::string summary = read_bytes(file_of(*ann, "last_game_info.sav"));
    open_menu();

    // No outfit function.
    sv::clothing_set_callback().clear();
    EXPECT_FALSE(menu->start_new_game(L"", true));
    EXPECT_FALSE(session->game());
    // The old saves may go only once the new game really runs. A refused start therefore leaves
    // both files byte for byte, and the session without a game.
    EXPECT_EQ(read_bytes(file_of(*ann, "game.sav")), saved);
    EXPECT_EQ(read_bytes(file_of(*ann, "last_game_info.sav")), summary);
    // Puts the outfit function back, so that the absent scene is the only reason left for the
    // second refusal.
    ah::install_hero_outfit_builder();

    // No scene "main".
    menu = std::make_unique<NoMainSceneMenu>(*system);
    menu->build_menu(menu->menu_control());
    EXPECT_FALSE(menu->start_new_game(L"", true));
    EXPECT_FALSE(session->game());
    EXPECT_EQ(read_bytes(file_of(*ann, "game.sav")), saved);
    EXPECT_EQ(read_bytes(file_of(*ann, "last_game_info.sav")), summary);
}

TEST_F(AHMainMenuTest, AnUnreadableSaveIsKeptAndThePlayerToldBeforeANewGame)
{
    const boost::shared_ptr<logic::User> ann = add_player(L"Ann");
    save_game_for(ann);
    session->set_user(ann);
    std::string damaged = read_bytes(file_of(*ann, "game.sav"));
    // Half the length leaves a file that exists and is not empty but ends too early: 1001 bytes
    // become 500. The summary is not touched, so just the game itself cannot be read.
    damaged.resize(damaged.size() / 2);
    write_bytes(file_of(*ann, "game.sav"), damaged);
    const std::string summary = read_bytes(file_of(*ann, "last_game_info.sav"));
    open_menu();

    menu->on_start();
    menu->question()->set_choice(sv::NewOrContinueGameScreen::continue_game);
    menu->on_calculate();
    EXPECT_FALSE(session->game()) << "no new game before the player was told";
    sv::SVNoticeBox* notice = menu->unreadable_save_notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text_path(), "root/common/@saved_game_unreadable");
    // The suffix is added to the full name, giving game.sav.bad, and the copy must hold the
    // damaged bytes as they were. The intact summary is set aside with it.
    EXPECT_EQ(read_bytes(file_of(*ann, "game.sav").string() + ".bad"), damaged);
    EXPECT_EQ(read_bytes(file_of(*ann, "last_game_info.sav").string() + ".bad"), summary);
    // The notice counts as an open window, so the menu is not idle until the player has answered
    // it.
    EXPECT_FALSE(menu->idle());

    static_cast<orvel::kiln::BasicButton&>(*notice->button("ok")).set_selected(true);
    menu->on_calculate();
    EXPECT_EQ(menu->unreadable_save_notice(), nullptr);
    // Confirming the notice leads straight to a new game, with neither the question nor the
    // selector in between. Starting it clears the old saves, but the copies have other names and
    // so remain.
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHGame>(session->game()));
    EXPECT_EQ(read_bytes(file_of(*ann, "game.sav").string() + ".bad"), damaged)
        << "the new game leaves the copy";
    EXPECT_EQ(read_bytes(file_of(*ann, "last_game_info.sav").string() + ".bad"), summary);
}

// A player made before the "player" object: the new game, the intro and the
// character-making window take one set. The menu took "default", which
// dresses no one and shows no head in the profiles' rows.
TEST_F(AHMainMenuTest, APlayerWithoutAPlayerObjectStartsWithTheGirlsSet)
{
    // Added by hand because add_player() would also give the profile a "player" object, the very
    // thing this player must lack.
    const boost::shared_ptr<logic::User> user = session->users().add_user(L"Old");
    user->add_object(boost::make_shared<ah::TutorialProfileObject>());
    session->users().save_user(user);
    session->set_user(user);
    EXPECT_EQ(ah::player_character_set(session), "girl_set");
    // The fallback needs no session at all: a null one gives the same set as a user without the
    // object.
    EXPECT_EQ(ah::player_character_set(nullptr), "girl_set");
    open_menu();
    // Starts the game directly, since the selector would first choose a set and so hide the
    // fallback.
    ASSERT_TRUE(menu->start_new_game(L"Ola"));
    const auto game = boost::dynamic_pointer_cast<ah::AHGame>(session->game());
    ASSERT_TRUE(game);
    const auto hero = ah::find_scene_object<sv::HeroSceneObject>(game->current_scene().get());
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->image_set, "girl_set");
}

} // namespace
