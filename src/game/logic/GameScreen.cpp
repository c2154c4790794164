/*
 * Runs a game on screen: it turns the session's actions into loading, intro, menu, options and
 * layer changes. "attach_scene" starts a thread that preloads the scene's resources, and
 * on_calculate, called on each step, watches it and ends the loading on the main thread. Loading,
 * intro and fade hand over to one another through loading_resources_, intro_ and showing_control_;
 * while one of them is set, the game's input is off. The menu and the options share one pause,
 * which options_hold_pause_ carries from the one to the other. Views come from game_screen_makers,
 * and a missing maker just leaves its part out.
 */
#include "game/logic/GameScreen.h"

#include "game/core/BaseAction.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseScene.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/BaseIntro.h"
#include "game/gui/renderables/BaseProgressRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/screens/GameGuiActions.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/renderables/RenderLayerControl.h"
#include "game/logic/Game.h"
#include "game/logic/GameScene.h"
#include "game/logic/GameScreenActions.h"
#include "game/logic/GameScreenParts.h"
#include "game/logic/GameSession.h"
#include "game/logic/MusicSwitcher.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Exception.h"
#include "orvel/LogChannel.h"
#include "orvel/Profiler.h"
#include "orvel/TextConvert.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/ScreenImages.h"
#include "properties/KilnVisualHoldersManager.h"
#include "resources/GroupResourceManager.h"
#include "webstats/WebStatistics.h"
#include "windows.h"

#include <boost/make_shared.hpp>

#include <exception>
#include <optional>

namespace orvel::kiln_game::sun_vale {

namespace {

using logic::ActionId;

// These texts are matched with what other senders use, so they must stay letter for letter the
// same: InputHandler sends "restart_current_scene" by its text, and start_loading does so with
// "push_modal_state".
const ActionId start_game_intro_action("start_game_intro");
const ActionId attach_game_action("attach_game");
const ActionId detach_game_action("detach_game");
const ActionId attach_scene_action("attach_scene");
const ActionId detach_scene_action("detach_scene");
const ActionId want_game_menu_action("want_game_menu");
const ActionId show_control_layer_action("show_control_layer");
const ActionId freeze_control_layer_action("freeze_control_layer");
const ActionId push_modal_state_action("push_modal_state");
const ActionId pop_modal_state_action("pop_modal_state");
const ActionId hide_city_action("hide_city");
const ActionId restart_current_scene_action("restart_current_scene");
const ActionId exit_from_game_menu_action("exit_from_game_menu");
const ActionId cheat_tasks_complete_action("cheat_tasks_complete");

// Keys under which controls_mover_ knows the two sliding controls; add, show, hide, is_hidden and
// remove must all be given the same one.
const char* const game_menu_name = "game_menu_control";
const char* const options_name = "options_control";

constexpr int escape_key = 27;

// The first scene object that can load the scene's resources.
SceneResourcesLoading* resources_loading(const boost::shared_ptr<io::Object>& object)
{
    // An empty pointer or an object of another kind gives null, which start_loading takes as
    // nothing to load.
    return dynamic_cast<SceneResourcesLoading*>(object.get());
}

// Asks the scene through GameScene, since BaseScene alone does not offer its resources object. A
// scene without that interface, or no scene, gives an empty pointer and so no loading.
boost::shared_ptr<io::Object> scene_resources(const boost::shared_ptr<io::Object>& scene_object)
{
    if (const auto* scene = dynamic_cast<const GameScene*>(scene_object.get()))
        return scene->scene_resources_object();
    return {};
}

bool is_release(const kiln::events::Event& event)
{
    return dynamic_cast<const kiln::SelectReleaseEvent*>(&event) != nullptr;
}

} // namespace

// --- nested controls --------------------------------------------------------

kiln::AcceptResult GameScreen::IntroControl::accepts(const kiln::events::Event&)
{
    // Accepts every event, so that while the intro is attached it can hold the input as well as
    // notice a click.
    return kiln::AcceptResult().set(true);
}

kiln::HandleResult GameScreen::IntroControl::handle(const kiln::events::Event& event)
{
    // Only a select release skips, and only if the intro agrees to it. The flag leaves the
    // teardown to on_calculate; dropping intro_control_ here could destroy the control inside its
    // own handler.
    if (is_release(event) && intro && intro->skip(true))
        skip_requested = true;
    return true;
}

void GameScreen::IntroControl::on_draw(Kiln::Graphics* graphics)
{
    if (intro)
        intro->draw(graphics);
}

// The picture is taken while this control is still being constructed, so it cannot contain the
// fade itself. It then thins out over whatever the screen draws by now.
GameScreen::GameShowingControl::GameShowingControl(kiln::Control& from)
{
    set_dimensions(from.dimensions());
    try {
        picture = kiln::capture_control(from);
    } catch (const std::exception&) {
        // Without a picture the fade still holds the input for its second.
        picture.reset();
    }
}

kiln::AcceptResult GameScreen::GameShowingControl::accepts(const kiln::events::Event&)
{
    return kiln::AcceptResult().set(true);
}

kiln::HandleResult GameScreen::GameShowingControl::handle(const kiln::events::Event&)
{
    return true;
}

void GameScreen::GameShowingControl::on_update(float seconds)
{
    // The clamp matters beyond drawing: on_calculate waits for alpha to be exactly 0.0f. With 0.01
    // left and a step of 0.016 the plain result would be -0.006, and the fade would never be seen
    // as ended.
    alpha -= seconds;
    if (alpha < 0.0f)
        alpha = 0.0f;
}

void GameScreen::GameShowingControl::on_draw(Kiln::Graphics* graphics)
{
    if (!picture || !graphics)
        return;
    // The cast cuts off the fraction: alpha 0.5 gives 127.5 and so an opacity of 127.
    const int opacity = static_cast<int>(alpha * 255.0f);
    graphics->SetColorizeImages(true);
    graphics->SetColor(Kiln::Color(255, 255, 255, opacity));
    graphics->DrawImage(picture.get(), 0, 0);
    // Colorizing is a state of the graphics object, so it is switched off again lest images drawn
    // afterwards be tinted too.
    graphics->SetColorizeImages(false);
}

kiln::AcceptResult GameScreen::InputHandler::accepts(const kiln::events::Event& event)
{
    return kiln::AcceptResult().set(dynamic_cast<const kiln::KeyPressEvent*>(&event) != nullptr);
}

// Answers false in every case, even after a key has sent an action, so a debug key is not used up
// here. Keys that something else has handled, and all keys during a loading, are ignored.
kiln::HandleResult GameScreen::InputHandler::handle(const kiln::events::Event& event)
{
    const auto* key = dynamic_cast<const kiln::KeyPressEvent*>(&event);
    if (!key || event.handled() != 0 || screen_.loading())
        return false;
    const boost::shared_ptr<logic::BaseGameSession>& session = screen_.game_screen_system().session();
    if (!session)
        return false;
    logic::ActionDispatcher& bus = session->dispatcher();
    const int code = key->key();
    // Needs design mode alone, without Alt and without cheats, which is why it stands before the
    // check below.
    if (orvel::kiln::startup_config::design_mode.get() && code == 'W')
        bus.dispatch(logic::BaseAction(ActionId("toggle_design_subject_way")));
    // While the property editor edits live, Alt+key belongs to it.
    if (!orvel::kiln::startup_config::cheat_enabled.get() || orvel::kiln::visual_holders_manager_active() ||
        !key->key_down(VK_MENU))
        return false;
    auto send = [&](const char* name) { bus.dispatch(logic::BaseAction(ActionId(name))); };
    switch (code) {
    case 'D': send("debug_print_user_profile"); break;
    case 'E': send("debug_enable_scroll_items"); break;
    case 'G': send("cheat_add_gold"); break;
    case 'L': send("load_game"); break;
    case 'P':
        orvel::write_profile(0.1);
        orvel::reset_profile();
        break;
    case 'Q': ::WebStatistics::instance().start_upload(); break;
    case 'R': send("restart_current_scene"); break;
    case 'S': send("save_game"); break;
    case 'T': send("debug_enable_buildings"); break;
    case 107: send("increase_hero_speed"); break;
    case 109: send("decrease_hero_speed"); break;
    case 122:
    case 123:
        // The first number tells whether Ctrl is held, the second whether the key was 122. Ctrl
        // with 122 sends 1 and 1; 123 alone sends 0 and 0.
        bus.dispatch(CheatTasksCompleteAction(cheat_tasks_complete_action, key->key_down(VK_CONTROL) ? 1 : 0,
                                              code == 122 ? 1 : 0));
        break;
    default: break;
    }
    return false;
}

kiln::AcceptResult GameScreen::GameMenuInputHandler::accepts(const kiln::events::Event& event)
{
    return kiln::AcceptResult().set(dynamic_cast<const kiln::KeyPressEvent*>(&event) != nullptr);
}

// Only asks for the menu by an action; on_action answers it with open_game_menu, which refuses a
// second menu. The event is left unhandled even then.
kiln::HandleResult GameScreen::GameMenuInputHandler::handle(const kiln::events::Event& event)
{
    const auto* key = dynamic_cast<const kiln::KeyPressEvent*>(&event);
    if (key && key->key() == escape_key && event.handled() == 0 && !screen_.loading()) {
        if (const boost::shared_ptr<logic::BaseGameSession>& session = screen_.game_screen_system().session())
            session->dispatcher().dispatch(logic::BaseAction(want_game_menu_action));
    }
    return false;
}

// --- the screen -------------------------------------------------------------

GameScreen::GameScreen(gui::GameScreenSystem& system)
    : BaseGameScreen(system), input_handler_(boost::make_shared<InputHandler>(*this)),
      game_menu_input_handler_(boost::make_shared<GameMenuInputHandler>(*this))
{
    // start_loading looks this group up again by resource_group(), so that the loader thread's
    // loads are counted to it.
    set_resource_group("city_map");
    if (game_screen_makers().controls_slider)
        controls_mover_ = game_screen_makers().controls_slider();
}

GameScreen::~GameScreen()
{
    // The thread must never outlive what it loads.
    stop_loader();
}

// Like the other create functions, gives null when the maker is not set; the callers test for that
// and go on without the view.
boost::shared_ptr<gui::BaseIntro> GameScreen::create_intro(kiln::Control& parent)
{
    return game_screen_makers().intro ? game_screen_makers().intro(parent) : nullptr;
}

boost::shared_ptr<OptionsView> GameScreen::create_options_control(gui::GameScreenSystem& system)
{
    return game_screen_makers().options ? game_screen_makers().options(system) : nullptr;
}

boost::shared_ptr<BaseProgressRenderable> GameScreen::create_loading_renderable()
{
    return game_screen_makers().loading_renderable ? game_screen_makers().loading_renderable() : nullptr;
}

boost::shared_ptr<GameMenuView> GameScreen::create_game_menu(gui::GameScreenSystem& system)
{
    return game_screen_makers().game_menu ? game_screen_makers().game_menu(system) : nullptr;
}

// Does nothing without a session, so callers need not check for one first.
void GameScreen::dispatch(const char* name)
{
    if (const boost::shared_ptr<logic::BaseGameSession>& session = game_screen_system().session())
        session->dispatcher().dispatch(logic::BaseAction(ActionId(name)));
}

// The key handler is attached even without a session, while the actions need the session's
// dispatcher. The registered handler holds this screen's plain address, so detach_game has to drop
// registrator_ before the screen goes.
void GameScreen::attach_game(gui::GameScreenSystem& system)
{
    BaseGameScreen::attach_game(system);
    control().attach(input_handler_.get());
    const boost::shared_ptr<logic::BaseGameSession>& session = system.session();
    if (!session)
        return;
    registrator_ = std::make_unique<logic::PacketActionRegistrator>(session->dispatcher());
    const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
    for (const ActionId& id :
         {start_game_intro_action, attach_game_action, detach_game_action, attach_scene_action, detach_scene_action,
          want_game_menu_action, gui::app_lost_focus_action, show_control_layer_action, freeze_control_layer_action,
          push_modal_state_action, pop_modal_state_action, hide_city_action, restart_current_scene_action})
        registrator_->register_action(id, handler);
    // The event carries a bare pointer; the screen keeps ownership and detaches the handler itself
    // in detach_game.
    session->dispatcher().dispatch(AttachControlEvent(game_menu_input_handler_.get(), 0, 0));
}

void GameScreen::detach_game()
{
    // The screen system outlives this game: a pause left held would freeze
    // the next one.
    release_options_pause();
    BaseGameScreen::detach_game();
    input_handler_->detach();
    game_menu_input_handler_->detach();
    registrator_.reset();
}

// The casts to the concrete action types are unchecked. Whoever sends "attach_scene" must send an
// ObjectAction, the two control layer actions need a ControlLayerAction, and "hide_city" needs a
// HideCityAction.
void GameScreen::on_action(const logic::BaseAction& action)
{
    if (action.id == start_game_intro_action) {
        intro_control_ = boost::make_shared<IntroControl>();
        // The control gets its size before create_intro, which receives it as the intro's parent.
        intro_control_->set_dimensions(control().dimensions());
        intro_ = create_intro(*intro_control_);
        if (intro_)
            intro_control_->intro = intro_;
        else
            intro_control_.reset();
        // The intro is only prepared here; attach_intro puts it on screen later, from
        // refresh_control or on_calculate.
        intro_attached_ = false;
    } else if (action.id == detach_game_action) {
        finish_loading();
    } else if (action.id == attach_scene_action) {
        const boost::shared_ptr<io::Object>& scene = static_cast<const logic::ObjectAction&>(action).object;
        if (orvel::kiln::startup_config::design_mode.get()) {
            const auto* named = dynamic_cast<const logic::BaseScene*>(scene.get());
            show_window_title(named ? named->name() : std::string());
        }
        start_loading(scene);
    } else if (action.id == detach_scene_action) {
        if (orvel::kiln::startup_config::design_mode.get())
            show_window_title(std::string());
        finish_loading();
    } else if (action.id == want_game_menu_action) {
        open_game_menu();
    } else if (action.id == show_control_layer_action) {
        const auto& layer = static_cast<const ControlLayerAction&>(action);
        show_control_layer(layer.index, layer.flag);
    } else if (action.id == freeze_control_layer_action) {
        const auto& layer = static_cast<const ControlLayerAction&>(action);
        freeze_control_layer(layer.index, layer.flag);
    } else if (action.id == push_modal_state_action) {
        set_modal(true);
    } else if (action.id == pop_modal_state_action) {
        set_modal(false);
    } else if (action.id == hide_city_action) {
        hide_city(static_cast<const HideCityAction&>(action).hide);
    } else if (action.id == restart_current_scene_action) {
        const boost::shared_ptr<logic::BaseGameSession>& session = game_screen_system().session();
        // Undoes every open hide before the scene is rebuilt. Each dispatch must come back through
        // on_action into hide_city and lower the count by one before it returns; that is what ends
        // the loop.
        while (hide_city_count_ > 0 && session)
            session->dispatcher().dispatch(HideCityAction(hide_city_action, false));
    }
}

// Modal states nest, and only the first push and the last pop touch the layers. Two pushes and one
// pop leave a count of 1 and the layers hidden; the second pop shows and unfreezes them.
void GameScreen::set_modal(bool push)
{
    if (push) {
        if (++modal_count_ != 1)
            return;
    } else {
        // A stray pop must not leave a debt that keeps the layers shown
        // through the next push.
        if (modal_count_ == 0)
            return;
        if (--modal_count_ != 0)
            return;
    }
    for (std::int32_t layer : {0, 1}) {
        show_control_layer(layer, !push);
        freeze_control_layer(layer, push);
    }
}

// Counts in the same way as set_modal, so several senders can hide the city at once and it returns
// when the last one lets go. A show without a hide before it is ignored.
void GameScreen::hide_city(bool hide)
{
    if (hide) {
        if (++hide_city_count_ != 1)
            return;
    } else {
        if (hide_city_count_ == 0)
            return;
        if (--hide_city_count_ != 0)
            return;
    }
    for (std::int32_t layer : {0, 1, 3}) {
        set_layer_visible(0, layer, !hide);
        freeze_layer(0, layer, hide);
    }
}

void GameScreen::show_window_title(const std::string& scene_name)
{
    Kiln::KilnAppBase* app = kiln::gui_app();
    if (!app || !app->GetMainWindow())
        return;
    // Starts from the application's own title each time, so scene names do not pile up: "main"
    // adds " - main", and an empty name brings back the plain title.
    std::string title = orvel::narrow(app->mTitle);
    if (!scene_name.empty())
        title += " - " + scene_name;
    SetWindowTextA(app->GetMainWindow(), title.c_str());
}

// Starts nothing unless the scene has a resources object with something left to load; a scene that
// is fully loaded gets no modal state, no picture and no thread.
void GameScreen::start_loading(const boost::shared_ptr<io::Object>& scene)
{
    const boost::shared_ptr<io::Object> resources = scene_resources(scene);
    SceneResourcesLoading* loading = resources_loading(resources);
    if (!loading)
        return;
    const std::int32_t loaded = loading->loaded_count();
    const std::int32_t total = loading->total_count();
    if (loaded >= total)
        return;
    // One loading at a time: a new scene's loading replaces the old one.
    if (loading_resources_)
        finish_loading();
    dispatch("push_modal_state");
    loading_modal_pushed_ = true;
    // This reference keeps the object alive for the plain pointers in loader_target_ and in the
    // thread. It may therefore be dropped only after stop_loader has joined the thread, the order
    // finish_loading keeps.
    loading_resources_ = resources;
    loading_renderable_ = create_loading_renderable();
    // A scene may arrive partly loaded: 10 of 40 starts the picture at 0.25. The total cannot be
    // zero here, since loaded is below it.
    if (loading_renderable_)
        loading_renderable_->set_progress(static_cast<float>(loaded) / static_cast<float>(total));
    // Both flags are cleared before the thread starts, or a stop or failure left from the last
    // loading would end this one at once.
    loader_stop_ = false;
    loader_failed_ = false;
    loader_target_ = loading;
    // The town's loads belong to this screen's group, also while the screen
    // system has not pushed the screen yet: a game started from the menu
    // begins loading before that, and loads that an earlier game left cached
    // end before it.
    orvel::resources::GroupResourceManager* manager = kiln::app_resource_manager();
    const std::shared_ptr<orvel::resources::Group> group =
        manager && !resource_group().empty() ? manager->get_group(resource_group()) : nullptr;
    // Assigning to a std::thread that is still joinable ends the program, so the previous loader
    // must have been joined by now; finish_loading above sees to that.
    loader_thread_ = std::thread([this, loading, manager, group] {
        // Stands outside the loop so that it covers every load of this thread; it stays empty when
        // there is no group.
        std::optional<orvel::resources::GroupResourceManager::ThreadGroupScope> counted;
        if (group)
            counted.emplace(*manager, group);
        // An exception leaving this thread would end the program. A preload
        // step that fails is logged and ends the loading: the scene takes
        // what is still missing when it first uses it.
        std::string reason;
        try {
            // The stop flag is looked at between steps only, so a step that has begun is always
            // carried through.
            while (!loader_stop_.load() && loading->load_next()) {
            }
            return;
        } catch (...) {
            reason = orvel::current_exception_reason();
        }
        if (LogMessage m = default_error_log().message(); m.stream)
            *m.stream << "Loading the scene's resources failed: " << reason << std::endl;
        // Without this the loaded count would stay below the total, and on_calculate would wait
        // for the loading for ever.
        loader_failed_ = true;
    });
    // The scene updates nothing of itself until its resources are in, so the
    // update at which the loader thread finishes decides when the town's
    // first steps run (inside the update that started the game or frames
    // later): a played demo would replay differently from run to run. It
    // waits for the loading here instead, which puts the end of it at the
    // same update in every playback; the screen's step ends the loading as
    // usual. A recording waits as its playback will, and so does a playback
    // that a loading screen holds paused. Only a demo that the command line
    // named: ordinary play shows the loading picture meanwhile.
    if (const Kiln::KilnAppBase* app = kiln::gui_app(); app && app->DemoNamed())
        loader_thread_.join();
    if (loading_renderable_) {
        if (const boost::shared_ptr<logic::BaseGameSession>& session = game_screen_system().session())
            session->dispatcher().dispatch(AddRenderableEvent(loading_renderable_, 1, 0));
    }
}

// The order of the tests matters: no target counts as done and keeps the later ones from following
// a null pointer.
bool GameScreen::loader_done() const
{
    return !loader_target_ || loader_failed_.load() || loader_target_->loaded_count() >= loader_target_->total_count();
}

// Blocks the caller until the step in progress is over. It can be called repeatedly: a thread
// already joined, or never started, is passed over.
void GameScreen::stop_loader()
{
    if (loader_thread_.joinable()) {
        loader_stop_ = true;
        loader_thread_.join();
    }
    loader_target_ = nullptr;
}

void GameScreen::start_fade()
{
    showing_control_ = boost::make_shared<GameShowingControl>(control());
    control().attach(showing_control_.get());
}

// Ends a loading whether it is complete, failed, replaced or cut off by a leaving scene or game.
// The thread is stopped first, because everything after it gives up what the thread uses. When
// nothing is loading and no modal state is held, nothing changes.
void GameScreen::finish_loading()
{
    stop_loader();
    // Under an intro no fade starts here; on_calculate starts it when the intro ends. The picture
    // for the fade is taken before the loading picture is dismissed below.
    if (loading_resources_ && !showing_control_ && !intro_)
        start_fade();
    // The loading's modal state ends with it, unless an intro still runs:
    // its end pops it then.
    if (loading_modal_pushed_ && !intro_) {
        loading_modal_pushed_ = false;
        dispatch("pop_modal_state");
    }
    if (loading_renderable_) {
        loading_renderable_->die();
        loading_renderable_.reset();
    }
    loading_resources_.reset();
}

void GameScreen::scene_loaded()
{
    finish_loading();
}

// Music mode 3 follows the mode 1 that attach_intro set, whether the intro was skipped or ran to
// its end.
void GameScreen::intro_finished(bool)
{
    if (auto* session = dynamic_cast<GameSession*>(game_screen_system().session().get()))
        if (session->music_switcher())
            session->music_switcher()->set_mode(3);
}

void GameScreen::refresh_control()
{
    BaseGameScreen::refresh_control();
    attach_intro();
}

void GameScreen::attach_intro()
{
    if (intro_ && intro_control_ && !intro_attached_) {
        // Set before the dispatch, so that a call coming back in, or the next step, does not
        // attach the intro twice.
        intro_attached_ = true;
        if (auto* session = dynamic_cast<GameSession*>(game_screen_system().session().get()))
            if (session->music_switcher())
                session->music_switcher()->set_mode(1);
        if (const boost::shared_ptr<logic::BaseGameSession>& session = game_screen_system().session())
            session->dispatcher().dispatch(AttachControlEvent(intro_control_.get(), 2, 9));
    }
}

void GameScreen::open_game_menu()
{
    // A second request (Escape again) while the menu is open or sliding out
    // would stack a second menu and a second pause that one choice never
    // resumes.
    if (game_menu_)
        return;
    menu_choice_ = 0;
    game_menu_ = create_game_menu(game_screen_system());
    if (!game_menu_)
        return;
    const boost::shared_ptr<logic::BaseGameSession>& session = game_screen_system().session();
    if (session)
        session->dispatcher().dispatch(AttachControlEvent(game_menu_.get(), 2, 9));
    if (controls_mover_) {
        const orvel::math::Point2<int> shown = game_menu_->position();
        // The hidden place lies one menu height above the window's upper edge: a menu 300 high
        // waits at y = -300 with the same x. Putting it there first makes show slide it in from
        // above.
        controls_mover_->add(game_menu_name, game_menu_, shown, {shown.x, -game_menu_->dimensions().height});
        controls_mover_->move_to_hidden(game_menu_name);
        controls_mover_->show(game_menu_name);
    }
    // The pause is sent only once a menu exists, since it is the player's choice in the menu that
    // ends it.
    if (session)
        session->dispatcher().dispatch(logic::BaseAction(gui::pause_action));
}

// Works in two phases over many steps. While menu_choice_ is 0 it waits for a choice; afterwards
// it waits for the menu to slide out and then acts on the choice. False means that the game was
// stopped, and the caller must not go on with this step.
bool GameScreen::step_game_menu()
{
    if (!game_menu_)
        return true;
    // A copy and not a reference, so the session lives through stop_game below even if the screen
    // system lets go of it.
    const boost::shared_ptr<logic::BaseGameSession> session = game_screen_system().session();
    if (menu_choice_ == 0) {
        const std::int32_t choice = game_menu_->choice();
        if (choice == 0)
            return true;
        // Options keep the menu's pause until they close (step_options).
        if (choice == 2)
            options_hold_pause_ = true;
        else if (session)
            session->dispatcher().dispatch(logic::BaseAction(gui::resume_action));
        menu_choice_ = choice;
        if (choice == 1 || choice == 2) {
            if (controls_mover_)
                controls_mover_->hide(game_menu_name);
        } else if (choice == 3) {
            // Leaving does not wait for the slide: the menu is removed at once, because no later
            // step of this game would do it.
            game_menu_->detach();
            if (controls_mover_)
                controls_mover_->remove(game_menu_name);
            game_menu_.reset();
            menu_choice_ = 0;
            // Saving comes before stop_game, while the session still has its game.
            if (auto* saving = dynamic_cast<GameSession*>(session.get()))
                saving->save(saving->game(), saving->user());
            if (session) {
                session->dispatcher().dispatch(logic::BaseAction(exit_from_game_menu_action));
                session->stop_game();
            }
            return false;
        }
        return true;
    }
    // Without a mover there is no slide to wait for, and the menu goes on the first step after the
    // choice.
    if (controls_mover_ && !controls_mover_->is_hidden(game_menu_name))
        return true;
    game_menu_->detach();
    if (controls_mover_)
        controls_mover_->remove(game_menu_name);
    game_menu_.reset();
    if (menu_choice_ == 2) {
        options_control_ = create_options_control(game_screen_system());
        if (options_control_) {
            ::WebStatistics::instance().post_event("game&to=options");
            control().attach(options_control_.get());
            const auto size = options_control_->dimensions();
            const auto window = gui::app_effective_size();
            // Centres the options: in a window of 1024 by 768, a control of 600 by 400 goes to
            // 212, 184.
            const orvel::math::Point2<int> shown{(window.width - size.width) / 2, (window.height - size.height) / 2};
            options_control_->set_position(shown);
            if (controls_mover_) {
                controls_mover_->add(options_name, options_control_, shown, {shown.x, -size.height});
                controls_mover_->move_to_hidden(options_name);
                controls_mover_->show(options_name);
            }
        }
        // With no options view nobody would ever close it, so the pause kept for it is given back
        // right away.
        if (!options_control_)
            release_options_pause();
    }
    menu_choice_ = 0;
    return true;
}

// Sends at most one resume for each pause held. The flag falls before the dispatch, so a handler
// that comes back here does not send another.
void GameScreen::release_options_pause()
{
    if (!options_hold_pause_)
        return;
    options_hold_pause_ = false;
    if (const boost::shared_ptr<logic::BaseGameSession>& session = game_screen_system().session())
        session->dispatcher().dispatch(logic::BaseAction(gui::resume_action));
}

// Called on every step: the first one after the close request starts the slide, the following ones
// let it run, and the one that finds the control hidden removes it and resumes the game.
void GameScreen::step_options()
{
    if (!options_control_ || !options_control_->wants_close())
        return;
    if (!controls_mover_ || controls_mover_->is_hidden(options_name)) {
        options_control_->detach();
        if (controls_mover_)
            controls_mover_->remove(options_name);
        options_control_.reset();
        release_options_pause();
    } else if (!controls_mover_->is_hiding(options_name)) {
        controls_mover_->hide(options_name);
    }
}

void GameScreen::on_calculate()
{
    orvel::ProfileScope scope("GameScreen::on_calculate()");
    if (showing_control_ && showing_control_->alpha == 0.0f) {
        showing_control_->detach();
        showing_control_.reset();
        // The faded picture's textures are the bulk of what the fade made.
        if (Kiln::KilnAppBase* app = kiln::gui_app())
            app->ReleaseTextureData();
    }
    const boost::shared_ptr<logic::BaseGameSession> session = game_screen_system().session();
    // Worked out anew on each step and set before the base class calculates, so the game never
    // keeps an outdated permission.
    if (auto* game = session ? dynamic_cast<Game*>(session->game().get()) : nullptr)
        game->set_input_enabled(!loading_resources_ && !intro_ && !showing_control_);

    BaseGameScreen::on_calculate();
    // The screen system refreshes a screen's control only when it becomes
    // active; an intro asked for while the screen is on top attaches here.
    attach_intro();
    const float seconds = game_screen_system().frame_seconds();
    if (controls_mover_)
        controls_mover_->update(seconds);

    // An intro that is not attached yet does not advance, so none of it is lost before it can be
    // seen.
    if (intro_ && intro_attached_) {
        intro_->update(seconds);
        if (intro_->finished(nullptr) || (intro_control_ && intro_control_->skip_requested)) {
            // Read before the intro's control is released below, since the flag lives in it.
            const bool skipped = intro_control_ && intro_control_->skip_requested;
            // If the loading is still running, the fade is left to finish_loading, which finds no
            // intro by then. So whichever of the two ends last starts the fade.
            if (!showing_control_ && !loading_resources_)
                start_fade();
            // A loading that ended under the intro left its modal state for now.
            if (loading_modal_pushed_ && !loading_resources_) {
                loading_modal_pushed_ = false;
                dispatch("pop_modal_state");
            }
            if (intro_control_)
                intro_control_->detach();
            intro_.reset();
            intro_control_.reset();
            intro_attached_ = false;
            intro_finished(skipped);
        }
    }

    // After a stopped game the options and the loading must not be touched in this step.
    if (!step_game_menu())
        return;
    step_options();

    if (loading_resources_ && loader_target_) {
        const std::int32_t loaded = loader_target_->loaded_count();
        const std::int32_t total = loader_target_->total_count();
        // A failed loading ends just like a complete one. Otherwise the picture follows the count,
        // so 30 of 40 shows 0.75.
        if (loaded < total && !loader_failed_.load()) {
            if (loading_renderable_)
                loading_renderable_->set_progress(static_cast<float>(loaded) / static_cast<float>(total));
        } else {
            scene_loaded();
        }
    }
}

// One set for the whole program, empty until someone fills it. The constructor reads
// controls_slider, so that maker has to be set before a screen is made; the others are read when
// their view is needed.
GameScreenMakers& game_screen_makers()
{
    static GameScreenMakers makers;
    return makers;
}

} // namespace orvel::kiln_game::sun_vale
