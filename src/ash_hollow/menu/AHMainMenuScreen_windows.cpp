// The windows the main menu opens over itself, polled at each calculation.
#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/menu/AHCreditsScreenControl.h"
#include "ash_hollow/menu/AHMainMenuScreen_impl.h"
#include "ash_hollow/menu/AHOptionsScreenControl.h"
#include "ash_hollow/menu/AHProfilesScreenControl.h"
#include "ash_hollow/menu/ConfirmNewGameControl.h"
#include "ash_hollow/menu/SelectCharacterSetControl.h"
#include "ash_hollow/tasks/TutorialProfileObject.h"
#include "game/core/User.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/logic/GameSession.h"
#include "game/logic/LastGameInfo.h"
#include "game/logic/MusicSwitcher.h"
#include "orvel/Profiler.h"
#include "sun_vale/app/HighScoresScreenControl.h"
#include "sun_vale/app/NewOrContinueGameScreen.h"
#include "sun_vale/app/SVNoticeBox.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <utility>

namespace orvel::kiln_game::ash_hollow {

// Opens the menu's windows from its buttons and takes them down again by polling. Each window
// lives in its own slot of the shared state, and an occupied slot both blocks a second opening and
// hides the buttons. Sliding windows pass through place_sliding and must leave the slide
// controller when their slot is emptied. The way to a new game runs from question to confirm box
// to character set, each step creating the next window, and ends in start_new_game.
void AHMainMenuScreen::on_exit()
{
    close();
}

void AHMainMenuScreen::on_credits()
{
    if (impl_->credits)
        return;
    impl_->credits = boost::make_shared<AHCreditsScreenControl>(menu_resources());
    menu_control().attach(impl_->credits.get());
}

// The window gets the session's current game, or null when there is no session or no game in it.
void AHMainMenuScreen::on_options()
{
    if (impl_->options)
        return;
    sun_vale::GameSession* game_session = session();
    impl_->options = boost::make_shared<AHOptionsScreenControl>(
        game_session ? game_session->game().get() : nullptr, menu_resources());
    WebStatistics::instance().post_event("main_menu&to=options");
    place_sliding(impl_->options, options_name);
}

void AHMainMenuScreen::on_high_scores()
{
    if (impl_->high_scores)
        return;
    impl_->high_scores = boost::make_shared<sun_vale::HighScoresScreenControl>(session());
    place_sliding(impl_->high_scores, high_scores_name);
}

// Opens nothing unless every slot is empty, so a second press cannot stack another window.
void AHMainMenuScreen::on_start()
{
    if (!idle())
        return;
    sun_vale::GameSession* game_session = session();
    if (game_session && game_session->user()) {
        impl_->question = boost::make_shared<sun_vale::NewOrContinueGameScreen>(game_session->game().get(),
                                                                                menu_resources());
        place_sliding(impl_->question, question_name);
        return;
    }
    show_character_set_selector();
    // This flag tells poll_selector to make a player once a set is chosen, instead of replacing
    // the current player's game.
    impl_->new_user_pending = true;
}

// The current player's name is remembered before the session lets the player go, so that
// cancelling can bring it back. The last game's summary is dropped too, which empties the welcome
// while the window is open.
void AHMainMenuScreen::on_logoff()
{
    if (impl_->profiles)
        return;
    if (sun_vale::GameSession* game_session = session()) {
        impl_->user_before_profiles = game_session->user() ? game_session->user()->name() : std::wstring();
        game_session->set_user({});
    }
    impl_->last_game_info.reset();
    update_welcome();
    impl_->profiles = boost::make_shared<AHProfilesScreenControl>(impl_->system);
    menu_control().attach(impl_->profiles.get());
}

// The old player returns only if the session has none now, so a player already set meanwhile is
// kept. The remembered name is taken out on entry and cannot be used by a later cancel. The
// summary and welcome are rebuilt in each case, since on_logoff cleared them.
void AHMainMenuScreen::restore_user_before_profiles()
{
    sun_vale::GameSession* game_session = session();
    const std::wstring name = std::exchange(impl_->user_before_profiles, std::wstring());
    // A player deleted in the window meanwhile is not brought back.
    if (game_session && !game_session->user() && !name.empty() && game_session->users().exists(name))
        game_session->set_user(game_session->users().load_user(name));
    reload_last_game_info();
    update_welcome();
}

// Centres the window and parks it just above the top edge, from where it slides down. A 400 by 300
// window in a 1024 by 768 area is shown at (312, 234) and hidden at (312, -300). The window needs
// its final size before this call, as both positions are worked out from it.
void AHMainMenuScreen::place_sliding(const boost::shared_ptr<kiln::Control>& window, const std::string& name)
{
    const orvel::math::Dimensions2<int> area = gui::app_effective_size();
    const orvel::math::Dimensions2<int> size = window->dimensions();
    const orvel::math::Point2<int> shown{(area.width - size.width) / 2, (area.height - size.height) / 2};
    const orvel::math::Point2<int> hidden{shown.x, -size.height};
    menu_control().attach(window.get());
    impl_->slides.add_control(name, window, shown, hidden);
    window->set_position(hidden);
    impl_->slides.show(name);
}

// The selector is tied to the confirm box before it is placed, because placing it already asks the
// controller to show it.
void AHMainMenuScreen::show_character_set_selector()
{
    impl_->selector = boost::make_shared<SelectCharacterSetControl>(menu_resources());
    impl_->slides.show_after_hidden[selector_name] = {confirm_name};
    place_sliding(impl_->selector, selector_name);
}

// The polls run before the slides are advanced, so a hide or show they ask for counts in the same
// frame. Visibility comes after both, so the buttons return in the frame that empties the last
// slot.
void AHMainMenuScreen::on_calculate()
{
    orvel::ProfileScope profile("AHMainMenuScreen::on_calculate()");
    gui::BaseMainMenuScreen::on_calculate();
    if (impl_->overlay && impl_->overlay->opacity() <= 0.0f) {
        impl_->overlay->detach();
        impl_->overlay.reset();
    }
    if (impl_->notice && impl_->notice->is_closed()) {
        impl_->notice->detach();
        impl_->notice.reset();
        // The flag is cleared as it is read, so one notice starts at most one game. It is false
        // when the unreadable save stayed in place, and then closing the notice just returns to
        // the menu.
        if (std::exchange(impl_->new_game_after_notice, false))
            start_new_game(std::wstring());
    }
    poll_question();
    poll_selector();
    poll_confirm_box();
    poll_other_windows();
    const float seconds = impl_->system.frame_seconds();
    impl_->slides.on_update(seconds);
    update_visibility();
    impl_->first_animation.update(seconds);
    impl_->second_animation.update(seconds);
}

// The choice stays readable while the window slides out, so this runs again with the same answer
// until the window is hidden. Each case must therefore tolerate being repeated.
void AHMainMenuScreen::poll_question()
{
    Impl& s = *impl_;
    if (!s.question)
        return;
    switch (s.question->choice()) {
    case sun_vale::NewOrContinueGameScreen::new_game:
        // The confirm box itself marks the step as done: while it exists, the question is neither
        // hidden again nor given a second box.
        if (!s.confirm) {
            s.slides.hide(question_name);
            s.confirm = boost::make_shared<ConfirmNewGameControl>();
            s.confirm->build(menu_resources(), ConfirmNewGameControl::menu_design_path);
            // The box takes the size of its content before place_sliding, which centres it by its
            // dimensions.
            s.confirm->set_dimensions(s.confirm->content_size());
            s.slides.show_after_hidden[confirm_name] = {question_name};
            place_sliding(s.confirm, confirm_name);
        }
        break;
    case sun_vale::NewOrContinueGameScreen::continue_game:
        // Continuing skips the slide out. The question is removed before the load, so its slot is
        // already empty if a notice or a game takes over.
        s.question->detach();
        s.question.reset();
        s.slides.remove_control(question_name);
        continue_game();
        return;
    case sun_vale::NewOrContinueGameScreen::cancel:
        if (!s.slides.is_hiding(question_name) && !s.slides.is_hidden(question_name))
            s.slides.hide(question_name);
        break;
    default:
        // With no choice made, the removal below is skipped; the window starts at its hidden
        // position and must not be taken down for that.
        return;
    }
    if (s.question && s.slides.is_hidden(question_name)) {
        s.question->detach();
        s.question.reset();
        s.slides.remove_control(question_name);
    }
}

// Ends the character set step in one of three ways: cancelled, a set for a new player, or a set
// for the current one.
void AHMainMenuScreen::poll_selector()
{
    Impl& s = *impl_;
    if (!s.selector || (!s.selector->done() && !s.selector->cancelled()))
        return;
    // The answers are copied out first because the window is destroyed just below. Done outweighs
    // cancelled if both are set.
    const std::string set = s.selector->set();
    const bool cancelled = !s.selector->done();
    s.selector->detach();
    s.selector.reset();
    s.slides.remove_control(selector_name);
    if (cancelled) {
        // No new player after all: the one the players window let go stays.
        if (std::exchange(s.new_user_pending, false))
            restore_user_before_profiles();
        return;
    }
    // A set was chosen, so the player remembered by on_logoff must not come back later.
    s.user_before_profiles.clear();
    if (std::exchange(s.new_user_pending, false)) {
        // The order matters: the set is stored in the player just made, and the new game then
        // dresses the hero from it. No results are entered, as this player has no last game.
        create_automatic_user();
        store_character_set(set);
        start_new_game(std::wstring());
        return;
    }
    store_character_set(set);
    // A new game is a new hero, who does not inherit the last one's name.
    start_new_game(std::wstring(), true);
}

// An answered box is seen over several frames. The first one starts the slide out and acts on the
// answer, the following ones wait, and the last removes the box. Since the answer is read only in
// the frame that calls hide, it is acted on once.
void AHMainMenuScreen::poll_confirm_box()
{
    Impl& s = *impl_;
    if (!s.confirm || !s.confirm->answered())
        return;
    if (s.slides.is_hidden(confirm_name)) {
        s.confirm->detach();
        s.confirm.reset();
        s.slides.remove_control(confirm_name);
        return;
    }
    if (s.slides.is_hiding(confirm_name))
        return;
    s.slides.hide(confirm_name);
    if (s.confirm->answer() != texts::yes)
        return;
    sun_vale::GameSession* game_session = session();
    if (game_session && game_session->user())
        if (const auto tutorial =
                boost::dynamic_pointer_cast<TutorialProfileObject>(game_session->user()->object("tutorial")))
            tutorial->set_enabled(s.confirm->tutorial_checked());
    show_character_set_selector();
}

void AHMainMenuScreen::poll_other_windows()
{
    Impl& s = *impl_;
    if (s.profiles && s.profiles->closed()) {
        // Read before the window is destroyed.
        const bool new_requested = s.profiles->new_requested();
        s.profiles->detach();
        s.profiles.reset();
        if (new_requested) {
            show_character_set_selector();
            s.new_user_pending = true;
        } else {
            // Cancelled: the player before the window stays.
            restore_user_before_profiles();
        }
    }
    if (s.credits && s.credits->finished()) {
        s.credits->detach();
        s.credits.reset();
        // The credits' end puts the switcher back to the menu's playlist, provided the session has
        // one.
        if (const sun_vale::GameSession* game_session = session();
            game_session && game_session->music_switcher())
            game_session->music_switcher()->set_mode(menu_music_mode);
    }
    // Closes a sliding window over several frames: the first call with closed set starts the
    // slide, later ones wait, and the one that finds it hidden empties the slot. The slot is taken
    // by reference so that the reset reaches the menu's state.
    const auto poll_sliding = [&s](auto& window, bool closed, const char* name) {
        if (!window || !closed)
            return;
        if (s.slides.is_hidden(name)) {
            window->detach();
            window.reset();
            s.slides.remove_control(name);
        } else if (!s.slides.is_hiding(name)) {
            s.slides.hide(name);
        }
    };
    // The slot is tested here as well because the argument is evaluated before the lambda can
    // check for an empty window.
    poll_sliding(s.options, s.options && s.options->is_closed(), options_name);
    poll_sliding(s.high_scores, s.high_scores && s.high_scores->exit_pressed(), high_scores_name);
}

// Every new window slot must be added to this test, or the buttons would stay visible and on_start
// usable under that window.
bool AHMainMenuScreen::idle() const
{
    const Impl& s = *impl_;
    return !s.question && !s.profiles && !s.high_scores && !s.credits && !s.options && !s.confirm &&
           !s.selector && !s.notice;
}

// Needs the controls to be built already. Indexing the map with an unknown name would insert an
// empty pointer, so the names must match those given to the buttons.
void AHMainMenuScreen::update_visibility()
{
    Impl& s = *impl_;
    const bool shown = idle();
    for (const char* name : {"start", "credits", "exit", "options"})
        s.buttons[name]->set_visible(shown);
    // The logoff button and the welcome also depend on a last game's summary, so a player without
    // one sees neither.
    s.buttons["logoff"]->set_visible(shown && s.last_game_info);
    const bool with_menu = menu_control().visible();
    // The welcome and logo drawings also follow the menu's own visibility, which is not tested for
    // the buttons.
    s.welcome_drawing->set_visible(with_menu && shown && s.last_game_info);
    s.logo_drawing->set_visible(with_menu && shown);
    if (s.character_drawer)
        s.character_drawer->set_visible(shown);
}

sun_vale::NewOrContinueGameScreen* AHMainMenuScreen::question() const
{
    return impl_->question.get();
}

ConfirmNewGameControl* AHMainMenuScreen::confirm_box() const
{
    return impl_->confirm.get();
}

SelectCharacterSetControl* AHMainMenuScreen::character_set_selector() const
{
    return impl_->selector.get();
}

AHProfilesScreenControl* AHMainMenuScreen::profiles() const
{
    return impl_->profiles.get();
}

AHOptionsScreenControl* AHMainMenuScreen::options() const
{
    return impl_->options.get();
}

AHCreditsScreenControl* AHMainMenuScreen::credits() const
{
    return impl_->credits.get();
}

sun_vale::HighScoresScreenControl* AHMainMenuScreen::high_scores() const
{
    return impl_->high_scores.get();
}

sun_vale::SVNoticeBox* AHMainMenuScreen::unreadable_save_notice() const
{
    return impl_->notice.get();
}

} // namespace orvel::kiln_game::ash_hollow
