/*
 * Runs the main menu: its buttons start or continue a game, or open the options, the high scores
 * or the new-or-continue question as child controls. The children only record that they are
 * finished; on_calculate polls them, detaches and destroys them, and then acts on the answer. The
 * session behind the screen system holds the player, the saves, the high scores and the running
 * game, and it may be absent, so the methods here look it up afresh. A save that cannot be read
 * leads through a notice, and the new game waits until that is closed.
 */
#include "sun_vale/app/SVMainMenuScreen.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "game/core/User.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameSession.h"
#include "game/logic/HighScoreTable.h"
#include "game/logic/LastGameInfo.h"
#include "game/logic/MusicSwitcher.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/StringPushButton.h"
#include "sun_vale/app/HighScoresScreenControl.h"
#include "sun_vale/app/LayerLogChannels.h"
#include "sun_vale/app/NewOrContinueGameScreen.h"
#include "sun_vale/app/SVNoticeBox.h"
#include "sun_vale/app/SVOptionsScreenControl.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "win/files.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <utility>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId start_game_intro_action("start_game_intro");
// The music switcher's town playlist.
constexpr std::int32_t town_music_mode = 3;

void log_line(const std::string& text)
{
    if (LogMessage m = log_channels::main_menu_screen().message(); m.stream)
        *m.stream << text << std::endl;
}

} // namespace

const wchar_t SVMainMenuScreen::default_profile_name[] = L"Player";
const char SVMainMenuScreen::skin_group[] = "main_menu";

// The player is settled first, then the high-score table is loaded, so that both are ready before
// a button can start a game or show the scores.
SVMainMenuScreen::SVMainMenuScreen(gui::GameScreenSystem& system) : system_(system)
{
    ensure_player();
    if (GameSession* game_session = session())
        if (game_session->high_scores())
            game_session->high_scores()->load(game_session->game_resources());
}

// The child controls and buttons go before the skin group is unloaded, because the buttons draw
// with its fonts. The group is unloaded only if build_menu did load it.
SVMainMenuScreen::~SVMainMenuScreen()
{
    if (notice_)
        notice_->detach();
    notice_.reset();
    question_.reset();
    options_.reset();
    high_scores_.reset();
    buttons_.clear();
    if (skin_group_loaded_)
        if (kiln::Skin* skin = kiln::Skin::instance())
            skin->unload_resources(skin_group);
}

// Null when there is no session or it is of another type, so a caller has to expect null.
GameSession* SVMainMenuScreen::session() const
{
    return dynamic_cast<GameSession*>(system_.session().get());
}

void SVMainMenuScreen::build_menu(kiln::Control& menu)
{
    // The buttons' fonts are the skin's: its group stays loaded while the
    // menu exists.
    if (!skin_group_loaded_) {
        if (kiln::Skin* skin = kiln::Skin::instance()) {
            skin->load_resources(skin_group);
            // Set only once a skin was there to load from; without one, a later build_menu tries
            // again and the destructor unloads nothing.
            skin_group_loaded_ = true;
        }
    }
    add_button(menu, "new_game", [this] { ask_new_or_continue(); });
    add_button(menu, "continue", [this] { continue_game(); });
    add_button(menu, "high_scores", [this] { open_high_scores(); });
    add_button(menu, "options", [this] { open_options(); });
    add_button(menu, "exit", [this] { exit_game(); });
    // Comes after the buttons are made, since it looks "continue" up by name.
    refresh_continue();
}

void SVMainMenuScreen::refresh_continue()
{
    // The button does not exist before build_menu, and then there is nothing to refresh.
    if (kiln::StringPushButton* resume = button("continue"))
        resume->set_enabled(has_saved_game());
}

void SVMainMenuScreen::add_button(kiln::Control& menu, const std::string& name, const boost::function<void()>& action)
{
    // The name picks the button's own node, for instance "root/gui/main_menu/new_game", while the
    // style node is shared by all of them.
    auto button = std::make_unique<kiln::StringPushButton>(&menu, "root/gui/main_menu/" + name,
                                                           "root/gui/main_menu/button_style");
    button->set_callback(action);
    buttons_.emplace_back(name, std::move(button));
}

kiln::StringPushButton* SVMainMenuScreen::button(const std::string& name) const
{
    for (const auto& entry : buttons_)
        if (entry.first == name)
            return entry.second.get();
    return nullptr;
}

// Gives the session a player if it has none, and does nothing otherwise, so it can be called again
// before a game is started or continued.
void SVMainMenuScreen::ensure_player()
{
    GameSession* game_session = session();
    if (!game_session || game_session->user())
        return;
    logic::Users& users = game_session->users();
    std::wstring name = users.last_user();
    // The last player is taken if the profile still exists, else the first profile listed, else
    // the default name. With "Ann" last but gone and "Bob" and "Cid" listed, "Bob" is chosen.
    if (name.empty() || !users.exists(name))
        name = users.entries().empty() ? std::wstring(default_profile_name) : users.entries().front().name;
    boost::shared_ptr<logic::User> user;
    if (users.exists(name)) {
        user = users.load_user(name);
    } else {
        user = users.add_user(name);
        users.save_user(user);
        log_line("Made the default player profile");
    }
    // The last player's name is stored only once there is a profile to go with it.
    if (!user)
        return;
    users.set_last_user(name);
    game_session->set_user(user);
}

// Saves belong to a player, so without one there is none. The error code makes a failed file check
// count as no save instead of throwing.
bool SVMainMenuScreen::has_saved_game() const
{
    GameSession* game_session = session();
    if (!game_session || !game_session->user())
        return false;
    std::error_code error;
    return std::filesystem::exists(platform::native_path(game_session->game_save_path(*game_session->user()).c_str()),
                                   error);
}

void SVMainMenuScreen::start_new_game()
{
    GameSession* game_session = session();
    if (!game_session)
        return;
    ensure_player();
    if (game_session->user()) {
        // The earlier game's scores go into the table before its save is deleted.
        record_high_scores();
        game_session->delete_saved_game(game_session->user());
    }
    auto game = boost::make_shared<Game>();
    // The layer's builder has to be set before main_scene() is asked for, as that check decides
    // whether the game can start.
    if (game_layer_hooks().make_scene_builder)
        game->set_scene_builder(game_layer_hooks().make_scene_builder());
    if (!game->main_scene()) {
        log_line("No scene \"main\": the new game does not start");
        return;
    }
    game_session->start_game(game, true);
    game_session->dispatcher().dispatch(logic::BaseAction(start_game_intro_action));
    // A step of 0 brings the hero into being without advancing the game, so the name can be set
    // right below.
    game->update(0);
    // The hero, made by that first update, bears the player's name: its own
    // default is no name to show.
    const auto scene = boost::dynamic_pointer_cast<Scene>(game->current_scene());
    if (scene && scene->hero && game_session->user())
        scene->hero->name = game_session->user()->name();
}

// Takes the scores from the player's last game info and not from the save itself; a player without
// such info adds nothing.
void SVMainMenuScreen::record_high_scores()
{
    GameSession* game_session = session();
    if (!game_session || !game_session->user() || !game_session->high_scores())
        return;
    const boost::shared_ptr<LastGameInfo> info = game_session->load_last_game_info(game_session->user());
    if (!info)
        return;
    for (const HighScoreRecord& record : last_game_records(*info))
        game_session->high_scores()->insert(record);
}

// Has three outcomes: a loaded game is started, a save with a load error brings up the notice, and
// no game without an error falls back on a new one. It is reached from the menu's button and from
// the question's answer.
void SVMainMenuScreen::continue_game()
{
    GameSession* game_session = session();
    if (!game_session || notice_)
        return;
    ensure_player();
    boost::shared_ptr<logic::BaseGame> game;
    if (game_session->user())
        game = game_session->load(game_session->user());
    if (!game && !game_session->last_load_error().empty()) {
        tell_unreadable_save();
        return;
    }
    if (!game) {
        log_line("Can't load game, start new");
        start_new_game();
        return;
    }
    game_session->start_game(game, true);
    // A continued game plays no intro, whose end gives a new game the
    // town's music.
    if (game_session->music_switcher())
        game_session->music_switcher()->set_mode(town_music_mode);
}

// Only shows the notice and notes whether a new game may follow; on_calculate starts that game
// once the notice is closed.
void SVMainMenuScreen::tell_unreadable_save()
{
    GameSession* game_session = session();
    if (notice_ || !game_session)
        return;
    // The session moved the save aside; one still in place would be deleted
    // by the new game's first step.
    new_game_after_notice_ = !game_session->unreadable_save_in_place();
    log_line(
        new_game_after_notice_
            ? "The saved game cannot be read and is kept as .bad: a new game starts once the player was told"
            : "The saved game cannot be read nor kept aside: no new game starts");
    notice_ = show_unreadable_save_notice(menu_control(), *game_session);
}

void SVMainMenuScreen::ask_new_or_continue()
{
    if (question_ || notice_)
        return;
    // With nothing to continue or lose, the question is skipped.
    if (!has_saved_game()) {
        start_new_game();
        return;
    }
    GameSession* game_session = session();
    logic::BaseGame* game = game_session ? game_session->game().get() : nullptr;
    // The main menu usually has no running game, so the session's resources are passed along for
    // the window's fonts and pictures.
    question_ = std::make_unique<NewOrContinueGameScreen>(
        game, game_session ? game_session->game_resources() : boost::shared_ptr<GameResources>());
    kiln::Control& menu = menu_control();
    menu.attach(question_.get());
    const auto area = menu.dimensions();
    const auto size = question_->dimensions();
    // Centres the window by its present size, which its background may have set: 640 x 480 in a
    // menu of 1024 x 768 lands at 192, 144. A window larger than the menu gets a negative position
    // and overhangs evenly.
    question_->set_position({(area.width - size.width) / 2, (area.height - size.height) / 2});
}

void SVMainMenuScreen::open_options()
{
    // One child at a time: a second press, or another window still open, is ignored.
    if (options_ || question_ || high_scores_ || notice_)
        return;
    GameSession* game_session = session();
    options_ = std::make_unique<SVOptionsScreenControl>(
        game_session ? game_session->game().get() : nullptr,
        game_session ? game_session->game_resources() : boost::shared_ptr<GameResources>());
    kiln::Control& menu = menu_control();
    menu.attach(options_.get());
    const auto area = menu.dimensions();
    const auto size = options_->dimensions();
    options_->set_position({(area.width - size.width) / 2, (area.height - size.height) / 2});
}

void SVMainMenuScreen::open_high_scores()
{
    if (high_scores_ || options_ || question_ || notice_)
        return;
    high_scores_ = std::make_unique<HighScoresScreenControl>(session());
    menu_control().attach(high_scores_.get());
}

void SVMainMenuScreen::refresh_control()
{
    gui::BaseMainMenuScreen::refresh_control();
    refresh_continue();
}

void SVMainMenuScreen::on_calculate()
{
    gui::BaseMainMenuScreen::on_calculate();
    // A game that ended left a save (save and leave) or took it (a finished
    // game, a new game that never saved).
    const GameSession* game_session = session();
    const bool running = game_session && game_session->game();
    // The exchange stores the present state and gives back the previous one, so the button is
    // refreshed only on the pass where a running game is found to be gone, and the save file is
    // not checked on each pass.
    if (std::exchange(game_running_, running) && !running)
        refresh_continue();
    // Dropped here, never inside its own button's callback.
    if (options_ && options_->finished()) {
        options_->detach();
        options_.reset();
    }
    if (high_scores_ && high_scores_->exit_pressed()) {
        high_scores_->detach();
        high_scores_.reset();
    }
    if (notice_ && notice_->is_closed()) {
        notice_->detach();
        notice_.reset();
        // The flag is cleared as it is read, so one notice starts at most one game.
        if (std::exchange(new_game_after_notice_, false))
            start_new_game();
    }
    if (!question_ || question_->choice() == NewOrContinueGameScreen::none)
        return;
    // Copied out because the question is destroyed before the answer is acted on; continue_game
    // may then put up the notice with the question already gone. Cancel matches neither branch
    // below and just closes the window.
    const std::int32_t answer = question_->choice();
    question_->detach();
    question_.reset();
    if (answer == NewOrContinueGameScreen::new_game)
        start_new_game();
    else if (answer == NewOrContinueGameScreen::continue_game)
        continue_game();
}

void SVMainMenuScreen::exit_game()
{
    close();
}

} // namespace orvel::kiln_game::sun_vale
