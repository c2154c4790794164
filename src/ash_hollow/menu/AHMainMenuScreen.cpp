/*
 * Builds and runs the main menu: buttons, welcome lines, logo, animations and background, and the
 * choice of the player to greet. The constructor makes the lasting buttons and drawing controls; a
 * separate build step fits them to the design and can run again on a later action. Player data
 * goes from the session's user to the last-game summary, and from there to the greeting, the
 * logoff button and the hero picture. A return from a game is only noted when its action arrives,
 * and the next refresh reloads the summary. All state sits in one Impl record, which draw
 * functions and callbacks read when they run.
 */
#include "ash_hollow/menu/AHMainMenuScreen.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/menu/AHCreditsScreenControl.h"
#include "ash_hollow/menu/AHMainMenuScreen_impl.h"
#include "ash_hollow/menu/AHOptionsScreenControl.h"
#include "ash_hollow/menu/AHProfilesScreenControl.h"
#include "ash_hollow/menu/ConfirmNewGameControl.h"
#include "ash_hollow/menu/SelectCharacterSetControl.h"
#include "ash_hollow/scene/AHGame.h"
#include "ash_hollow/screens/AHLoadingProgressRenderable.h"
#include "game/core/BaseAction.h"
#include "game/core/User.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/GameSession.h"
#include "game/logic/HighScoreTable.h"
#include "game/logic/LastGameInfo.h"
#include "game/logic/MusicSwitcher.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/LogChannel.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln/VersionText.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/app/HighScoresScreenControl.h"
#include "sun_vale/app/NewOrContinueGameScreen.h"
#include "sun_vale/app/SVNoticeBox.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char menu_design[] = "root/gui/main_menu";
const char slide_design[] = "root/common/arrive_controllers/main_menu";
const char background_name[] = "main_menu/background";
// The music switcher's silence after an in-game track.
constexpr float in_game_pause_seconds = 120.0f;

// One row per menu button. The name serves as the key in the button map, the design folder and the
// text key, so a rename has to reach all three.
struct ButtonDesign
{
    const char* name;
    void (AHMainMenuScreen::*handler)();
    // True picks the shared default button sound, false the main menu's own sound pattern.
    bool default_sound;
};

// In the order they are set up.
const ButtonDesign button_designs[] = {
    {"exit", &AHMainMenuScreen::on_exit, false},
    {"credits", &AHMainMenuScreen::on_credits, false},
    {"options", &AHMainMenuScreen::on_options, false},
    {"high_scores", &AHMainMenuScreen::on_high_scores, false},
    {"start", &AHMainMenuScreen::on_start, false},
    {"logoff", &AHMainMenuScreen::on_logoff, true},
};

std::string version_label()
{
    return std::string(kiln::version_text()) + " (" + kiln::build_text() + ")";
}

} // namespace

// Writes only when the channel hands out a stream, so callers need no test of their own.
void main_menu_log(const std::string& text)
{
    if (orvel::LogMessage m = log_channel(LayerChannel::main_menu_screen).message(); m.stream)
        *m.stream << text << std::endl;
}

AHMainMenuScreen::Impl::Impl(gui::GameScreenSystem& screen_system)
    : system(screen_system), slides(slide_design, texts::common_property_manager_id)
{
}

AHMainMenuScreen::AHMainMenuScreen(gui::GameScreenSystem& system) : impl_(std::make_unique<Impl>(system))
{
    // The button objects are made once and live as long as the map. These names have to match
    // button_designs, because build_controls() dereferences the entries without a test.
    for (const char* name : {"logoff", "start", "high_scores", "options", "credits", "exit"})
        impl_->buttons[name] = boost::make_shared<gui::ButtonWithSpots>();
    const auto size = control().dimensions();
    impl_->logo_drawing = boost::make_shared<kiln::FakeDrawingControl>();
    impl_->logo_drawing->set_dimensions(size);
    // The function reads the record at each draw, so a logo or animation replaced by
    // build_controls() shows without setting it again. The animation is drawn first and therefore
    // lies under the logo.
    impl_->logo_drawing->set_draw_function([this](Kiln::Graphics* graphics) {
        if (!graphics)
            return;
        if (impl_->first_animation.has_animation())
            impl_->first_animation.render(*graphics);
        if (impl_->logo)
            kiln::draw_image(impl_->logo, graphics, impl_->logo_position.x, impl_->logo_position.y);
    });
    impl_->welcome_drawing = boost::make_shared<kiln::FakeDrawingControl>();
    impl_->welcome_drawing->set_dimensions(size);
    impl_->welcome_drawing->set_draw_function([this](Kiln::Graphics* graphics) {
        if (!graphics)
            return;
        if (impl_->second_animation.has_animation())
            impl_->second_animation.render(*graphics);
        // The two lines are made in build_controls(), later than this function is set, and a line
        // may have no spot, so both are tested at each draw.
        for (const auto* line : {impl_->welcome1.get(), impl_->welcome2.get()})
            if (line && line->spot())
                line->spot()->on_draw(*graphics);
    });
    if (sun_vale::GameSession* game_session = session()) {
        impl_->registrator = std::make_unique<logic::PacketActionRegistrator>(game_session->dispatcher());
        for (LayerAction action : {LayerAction::exit_from_game_menu, LayerAction::make_app_window})
            impl_->registrator->register_action(action_id(action),
                                                [this](const logic::BaseAction& a) { on_action(a); });
        if (game_session->music_switcher())
            game_session->music_switcher()->pause = in_game_pause_seconds;
    }
}

AHMainMenuScreen::~AHMainMenuScreen()
{
    // The registrator goes first, which ends the registrations, so no action calls on_action() on
    // a screen that is being taken down.
    impl_->registrator.reset();
    // The list holds copies of the pointers under their common base type, which keeps each window
    // alive through its detach(). An empty pointer is skipped.
    for (const boost::shared_ptr<kiln::Control>& window :
         {boost::shared_ptr<kiln::Control>(impl_->notice), boost::shared_ptr<kiln::Control>(impl_->selector),
          boost::shared_ptr<kiln::Control>(impl_->confirm), boost::shared_ptr<kiln::Control>(impl_->options),
          boost::shared_ptr<kiln::Control>(impl_->credits),
          boost::shared_ptr<kiln::Control>(impl_->high_scores),
          boost::shared_ptr<kiln::Control>(impl_->profiles),
          boost::shared_ptr<kiln::Control>(impl_->question)})
        if (window)
            window->detach();
}

sun_vale::GameSession* AHMainMenuScreen::session() const
{
    // The cast gives null both for no session and for a session of another type, so callers test
    // the result before they use it.
    return dynamic_cast<sun_vale::GameSession*>(impl_->system.session().get());
}

boost::shared_ptr<GameResources> AHMainMenuScreen::menu_resources() const
{
    // The session's own resources win over the general ones. build_controls() and on_menu_shown()
    // are prepared for an empty result.
    const sun_vale::GameSession* game_session = session();
    if (game_session && game_session->game_resources())
        return game_session->game_resources();
    return game_resources();
}

// Can run again on a menu that is already up: kept controls are emptied and detached first, and
// replaced ones are detached before their pointer is overwritten. Callers follow it with
// update_welcome() and update_visibility(), because the second welcome line is made anew here and
// gets its greeting only there.
void AHMainMenuScreen::build_controls()
{
    Impl& s = *impl_;
    s.design = sun_vale::wide_resource_name(menu_design);
    const boost::shared_ptr<GameResources> resources = menu_resources();
    boost::shared_ptr<kiln::ImageLoader> images;
    boost::shared_ptr<kiln::FontLoader> fonts;
    if (resources) {
        images = gui::make_game_resources_image_loader(resources);
        fonts = gui::make_game_resources_font_loader(resources);
    }
    const std::string manager = texts::common_property_manager_id;
    for (const ButtonDesign& design : button_designs) {
        gui::ButtonWithSpots& button = *s.buttons[design.name];
        const std::string path = s.design + "/" + design.name;
        // The button may come from an earlier run. Without this step a second run would add
        // another picture and title on top of the old ones.
        button.remove_spots();
        button.detach();
        // The holder is given a raw pointer to the button and is stored with that same button,
        // which ties it to the control it works on.
        button.set_keep_alive(boost::make_shared<kiln::PropertyControlHolder>(&button, path, manager));
        button.add_spot(gui::make_image_button_spot(path + "/back", manager, images), 0);
        button.add_spot(gui::make_text_button_spot(
                            sun_vale::screen_text(std::string("root/screens/main_menu/@") + design.name),
                            path + "/title", manager, fonts),
                        0);
        button.set_sound(design.default_sound ? sun_vale::default_button_sound()
                                              : sun_vale::sounds_folder() + "/main_menu_%state%");
        // The member pointer is copied into the callback, so nothing there refers to the loop's
        // row. For "start" the press ends up in on_start() on this screen.
        const auto handler = design.handler;
        button.set_callback([this, handler] { (this->*handler)(); });
        control().attach(&button);
    }
    // Set up like the others and then hidden; it stays in the map, so button("high_scores") still
    // finds it.
    s.buttons["high_scores"]->hide();

    s.welcome1 = std::make_unique<kiln::TextSpotProp>(s.welcome_drawing.get(), s.design + "/welcome1", fonts,
                                                      "root/screens/main_menu/@welcome1", manager,
                                                      texts::lang_property_manager_id);
    s.welcome2 = std::make_unique<kiln::TextSpotProp>(s.welcome_drawing.get(), s.design + "/welcome2", fonts,
                                                      "", manager, texts::lang_property_manager_id);

    if (s.character_drawer)
        s.character_drawer->detach();
    // The callback answers from the current summary each time it is asked, so a reloaded
    // last_game_info needs no new drawer. It gives no picture without a summary, while the session
    // has a game, or when the image set is "default".
    s.character_drawer = boost::make_shared<SubjectImageDrawer>(s.design + "/subject_image", [this] {
        const sun_vale::GameSession* game_session = session();
        const boost::shared_ptr<sun_vale::LastGameInfo>& info = impl_->last_game_info;
        if (!info || (game_session && game_session->game()) || info->image_set == "default")
            return boost::shared_ptr<Kiln::Image>();
        return info->hero_image;
    });
    s.character_drawer->set_dimensions(menu_control().dimensions());
    control().attach(s.character_drawer.get());

    if (s.version)
        s.version->detach();
    s.version = boost::make_shared<ProductVersionControl>(s.design + "/version", version_label(), resources);
    control().attach(s.version.get());

    // Shared by both animations. The position is read once for each run, with no updater, so a
    // changed design position is taken up at the next build_controls(). The holder is kept in the
    // record beside its animation.
    const auto place_animation = [&](kiln::a3d::AnimationRender& render, const std::string& name,
                                     std::unique_ptr<kiln::KilnPropertyHolder>& holder) {
        boost::shared_ptr<kiln::a3d::Animation> animation;
        if (resources)
            resources->get_animation(animation, "main_menu/" + name);
        render.set_animation(animation);
        holder = std::make_unique<kiln::KilnPropertyHolder>(s.design + "/" + name, manager);
        const auto at = holder->value<orvel::math::Point2<int>>("position", {0, 0});
        render.set_position(static_cast<float>(at.x), static_cast<float>(at.y));
    };
    place_animation(s.first_animation, "additional_animation1", s.animation_holder1);
    place_animation(s.second_animation, "additional_animation2", s.animation_holder2);

    // Cleared first, so that a run without resources leaves no logo instead of the one from an
    // earlier run.
    s.logo.reset();
    if (resources)
        resources->get_image(s.logo, "logotype/logo");
    s.logo_holder = std::make_unique<kiln::KilnPropertyHolder>(s.design + "/logotype", manager);
    // The updater writes into the record, and the logo's draw function reads the position from
    // there at each draw.
    s.logo_holder->value<orvel::math::Point2<int>>("position", {0, 0},
                                                   orvel::properties::make_value_updater(&s.logo_position));
}

void AHMainMenuScreen::build_menu(kiln::Control& menu)
{
    sun_vale::GameSession* game_session = session();
    if (game_session && game_session->high_scores())
        game_session->high_scores()->load(game_session->game_resources());
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        app->SetCustomCursorsEnabled(kiln::startup_config::custom_cursor.get());
    // The order matters: the controls exist before a player is chosen, since that step may open
    // the profiles or start a game, and the greeting comes after it because it reads the user and
    // summary settled there.
    build_controls();
    choose_user_at_start();
    update_welcome();
    // On the root beside the buttons, shown only with the menu container:
    // drawn inside the container they end up under the background picture.
    (void)menu;
    // Attached here and not in build_controls(), which leaves these two controls in place when it
    // runs again.
    control().attach(impl_->welcome_drawing.get());
    control().attach(impl_->logo_drawing.get());
    update_visibility();
}

// Settles who the menu greets. A last player who loads and has a summary becomes the session's
// user; one who fails either test leaves the session without a user, and the profiles open
// instead. A session that already has a user keeps it.
void AHMainMenuScreen::choose_user_at_start()
{
    sun_vale::GameSession* game_session = session();
    if (!game_session)
        return;
    logic::Users& users = game_session->users();
    const std::wstring name = users.last_user();
    if (!game_session->user() && !name.empty()) {
        const boost::shared_ptr<logic::User> user = users.load_user(name);
        if (user)
            impl_->last_game_info = game_session->load_last_game_info(user);
        if (user && impl_->last_game_info)
            game_session->set_user(user);
        else
            // Kept: its saves and its folder stay for the player to choose
            // or delete in the profiles window.
            main_menu_log(user ? "The last player has no summary of a last game: the profiles open"
                               : "The last player cannot be loaded: the profiles open");
    }
    // Reached without a last player's name as well as after a failed load. The reset drops what
    // the attempt left behind, and with no profile entries nothing opens here.
    if (!game_session->user()) {
        impl_->last_game_info.reset();
        if (!users.entries().empty())
            on_logoff();
    } else if (kiln::startup_config::fast_start.get()) {
        // Fast start applies only once a user is set, so it cannot begin a game for nobody.
        start_new_game(std::wstring());
    }
}

void AHMainMenuScreen::update_welcome()
{
    const sun_vale::GameSession* game_session = session();
    // A user alone is not enough: the greeting needs the hero name from the summary. The same
    // condition decides whether the logoff button shows.
    const bool known = game_session && game_session->user() && impl_->last_game_info;
    if (known) {
        orvel::TextParams params;
        params.set_text(L"%name%", welcomed_name(impl_->last_game_info->hero_name, *game_session->user()));
        impl_->welcome_text = sun_vale::screen_text("root/screens/main_menu/@welcome2", params);
        if (impl_->welcome2 && impl_->welcome2->spot())
            impl_->welcome2->spot()->set_text(impl_->welcome_text);
    }
    impl_->buttons["logoff"]->set_visible(known);
}

void AHMainMenuScreen::reload_last_game_info()
{
    sun_vale::GameSession* game_session = session();
    // The reset comes before the test, so that without a user no earlier player's summary is left
    // to be greeted or pictured.
    impl_->last_game_info.reset();
    if (game_session && game_session->user())
        impl_->last_game_info = game_session->load_last_game_info(game_session->user());
}

void AHMainMenuScreen::on_menu_shown()
{
    const boost::shared_ptr<GameResources> resources = menu_resources();
    if (resources) {
        const boost::shared_ptr<kiln::ImageLoader> loader = gui::make_game_resources_image_loader(resources);
        const std::string folder = sun_vale::character_gui_path("hero");
        // Both image sets come from the same hero folder and differ only in the set's name.
        impl_->girl_image.create(folder, "hero", "girl_set", loader.get());
        impl_->boy_image.create(folder, "hero", "boy_set", loader.get());
    }
    if (const sun_vale::GameSession* game_session = session(); game_session && game_session->music_switcher())
        game_session->music_switcher()->set_mode(menu_music_mode);
}

void AHMainMenuScreen::on_intro_finished()
{
    // An earlier overlay is detached before its pointer is overwritten, so a repeated call does
    // not leave two of them on the control.
    if (impl_->overlay)
        impl_->overlay->detach();
    impl_->overlay = boost::make_shared<MenuShowingControl>(control());
    control().attach(impl_->overlay.get());
}

boost::shared_ptr<BaseProgressRenderable> AHMainMenuScreen::create_load_progress_renderable()
{
    return boost::make_shared<AHLoadingProgressRenderable>();
}

boost::shared_ptr<BaseRenderable> AHMainMenuScreen::create_background_renderable()
{
    auto background = boost::make_shared<sun_vale::MainMenuBackRenderable>(menu_resources(), background_name);
    background->build();
    // The record keeps only a weak reference and the caller gets the owning pointer. on_action()
    // therefore has to lock it, and rebuilds the background only while it still exists.
    impl_->background = background;
    return background;
}

boost::shared_ptr<logic::BaseGame> AHMainMenuScreen::create_game()
{
    return boost::make_shared<AHGame>();
}

void AHMainMenuScreen::on_action(const logic::BaseAction& action)
{
    if (action.id == action_id(LayerAction::exit_from_game_menu)) {
        // Only noted here; refresh_control() reloads the summary and the greeting. The music mode
        // and the background are switched at once.
        impl_->returned_from_game = true;
        if (const sun_vale::GameSession* game_session = session();
            game_session && game_session->music_switcher())
            game_session->music_switcher()->set_mode(menu_music_mode);
        if (const auto background = impl_->background.lock())
            background->build();
    } else if (action.id == action_id(LayerAction::make_app_window)) {
        // Runs the same build as at the start but without choosing a player, so the current user
        // and summary carry over to the new controls.
        build_controls();
        update_welcome();
        update_visibility();
    }
}

void AHMainMenuScreen::refresh_control()
{
    gui::BaseMainMenuScreen::refresh_control();
    if (!impl_->returned_from_game)
        return;
    // Cleared before the reload, so one return from a game causes one reload, and further
    // refreshes stop at the base class's work.
    impl_->returned_from_game = false;
    reload_last_game_info();
    update_welcome();
}

gui::ButtonWithSpots* AHMainMenuScreen::button(const std::string& name) const
{
    // The search adds nothing for an unknown name, where operator[] would leave an empty entry in
    // the map. The returned pointer stays owned by the map.
    const auto found = impl_->buttons.find(name);
    return found == impl_->buttons.end() ? nullptr : found->second.get();
}

const std::wstring& AHMainMenuScreen::welcome_text() const
{
    return impl_->welcome_text;
}

const boost::shared_ptr<sun_vale::LastGameInfo>& AHMainMenuScreen::last_game_info() const
{
    return impl_->last_game_info;
}

bool AHMainMenuScreen::new_user_pending() const
{
    return impl_->new_user_pending;
}

sun_vale::MoveControlsController& AHMainMenuScreen::slides() const
{
    return impl_->slides;
}

} // namespace orvel::kiln_game::ash_hollow
