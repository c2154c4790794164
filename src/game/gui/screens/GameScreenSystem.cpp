/*
 * Runs the game session alongside the screen stack and steers both by the session's actions.
 * start() makes the session and subscribes on_action to its dispatcher; before that, update()
 * moves only the screens. Attaching makes a game screen and may push it, and two flags remember
 * which of these happened, so that detaching undoes just that. The pause count stops the session's
 * time while the screens keep updating.
 */
#include "game/gui/screens/GameScreenSystem.h"

#include "game/core/BaseAction.h"
#include "game/core/BaseGameSession.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/core/SetCursorAction.h"
#include "orvel_kiln_gui/widgets/A3DCursorDrawer.h"
#include "game/gui/screens/App.h"
#include "game/gui/screens/BaseGameScreen.h"
#include "game/gui/screens/GameGuiActions.h"
#include "game/gui/resources/GameResources.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_app/DebugLuaWndCallback.h"
#include "orvel_kiln_gui/common/GuiApp.h"

namespace orvel::kiln_game::gui {

namespace {

const UINT key_down_message = 256;
const WPARAM f8_key = 119;

// Evaluated for the base class's constructor argument, before app_ is set; a null application
// gives a null widget manager.
Kiln::WidgetManager* manager_of(App* app)
{
    return app ? app->mWidgetManager.get() : nullptr;
}

} // namespace

GameScreenSystem::GameScreenSystem(App* app) : kiln::ScreenSystem(manager_of(app)), app_(app) {}

GameScreenSystem::~GameScreenSystem()
{
    // The subscription goes first: it was made on the session's dispatcher, and its handler points
    // at this object.
    registrator_.reset();
    // A game screen still on the stack is subscribed to the session's bus:
    // the screens go before the session does.
    clear();
    game_screen_.reset();
    session_.reset();
}

void GameScreenSystem::start()
{
    session_ = create_game_session();
    // A session that brings its own resources keeps them; otherwise it shares the application's.
    if (session_ && !session_->game_resources() && app_)
        session_->set_game_resources(app_->game_resources());
    registrator_.reset();
    // An override of create_game_session may return nothing; the system then runs without a
    // session or subscriptions.
    if (!session_)
        return;
    registrator_ = std::make_unique<logic::PacketActionRegistrator>(&session_->dispatcher());
    // One handler serves all six ids, and on_action tells them apart.
    const auto handler = [this](const logic::BaseAction& action) { on_action(action); };
    for (const logic::ActionId& id : {logic::attach_game_action, logic::detach_game_action, pause_action,
                                      resume_action, logic::set_cursor_action, survey_screen_pushing_action})
        registrator_->register_action(id, handler);
}

// The id alone decides the static casts, so a sender must pair "set_cursor" with SetCursorEvent
// and the attach action with AttachGameAction.
void GameScreenSystem::on_action(const logic::BaseAction& action)
{
    if (action.id == logic::set_cursor_action) {
        on_set_cursor(static_cast<const SetCursorEvent&>(action).cursor);
    } else if (action.id == logic::attach_game_action) {
        const auto& attach = static_cast<const logic::AttachGameAction&>(action);
        game_screen_ = create_game_screen();
        if (attach.flag) {
            // The screen is on the stack before the game is attached to it.
            push(game_screen_);
            game_screen_->attach_game(*this);
        } else {
            // The screen exists but is not on the stack; the flag keeps the later detach from
            // popping some other screen.
            game_screen_not_pushed_ = true;
        }
        game_screen_shown_ = true;
    } else if (action.id == logic::detach_game_action) {
        if (!game_screen_not_pushed_ && game_screen_) {
            game_screen_->detach_game();
            pop();
        }
        // Only the flags change here. The reference to the screen is dropped in update(), outside
        // this dispatch.
        game_screen_shown_ = false;
        game_screen_not_pushed_ = false;
    } else if (action.id == pause_action) {
        // Pauses nest: after two pauses and one resume the count is 1 and the session still gets
        // no time.
        ++pause_count_;
    } else if (action.id == resume_action) {
        // A stray resume must not leave the game frozen for good.
        if (pause_count_ > 0)
            --pause_count_;
    } else if (action.id == survey_screen_pushing_action) {
        if (session_)
            session_->stop_game();
    }
}

// Maps the three built-in names to their kinds and treats any other name as a custom cursor to
// load. For example, "sword" looks for "cursors/sword", and if nothing is found the hand is shown
// instead.
void GameScreenSystem::on_set_cursor(const std::string& name)
{
    int kind = cursor_custom;
    if (name == "normal")
        kind = cursor_normal;
    else if (name == "none")
        kind = cursor_none;
    else if (name == "hand")
        kind = cursor_hand;
    // An override can change the kind before anything loads: turning custom into a built-in kind
    // skips loading, and turning a built-in kind into custom loads a cursor by that name.
    kind = cursor_kind(kind);
    if (kind == cursor_custom) {
        const boost::shared_ptr<Kiln::BaseCursorDrawer> drawer = load_cursor(name);
        // The drawer is installed before the kind is selected below. Without an application the
        // drawer is dropped, but the kind stays custom.
        if (drawer && app_)
            app_->SetCursorImage(cursor_custom, drawer);
        else if (!drawer)
            kind = cursor_hand;
    }
    if (app_)
        app_->SetCursorKind(kind);
    else
        kiln::set_app_cursor_kind(kind);
}

// The image is tried first, so it wins when an image and an animation share the name. An empty
// result makes on_set_cursor fall back to the hand.
boost::shared_ptr<Kiln::BaseCursorDrawer> GameScreenSystem::load_cursor(const std::string& name)
{
    if (!session_ || !session_->game_resources())
        return {};
    GameResources& resources = *session_->game_resources();
    const std::string resource = "cursors/" + name;
    boost::shared_ptr<Kiln::Image> image;
    resources.get_image(image, resource);
    if (image)
        return boost::shared_ptr<Kiln::BaseCursorDrawer>(new Kiln::CursorImageDrawer(image));
    boost::shared_ptr<kiln::a3d::Animation> animation;
    resources.get_animation(animation, resource);
    if (animation)
        return boost::shared_ptr<Kiln::BaseCursorDrawer>(new kiln::A3DCursorDrawer(animation));
    return {};
}

boost::shared_ptr<logic::BaseGameSession> GameScreenSystem::create_game_session()
{
    return boost::shared_ptr<logic::BaseGameSession>(new logic::BaseGameSession());
}

// on_action uses the result without a null check when the screen is to be pushed, so an override
// must return a screen.
boost::shared_ptr<BaseGameScreen> GameScreenSystem::create_game_screen()
{
    return boost::shared_ptr<BaseGameScreen>(new BaseGameScreen(*this));
}

float GameScreenSystem::frame_seconds() const
{
    const int64_t milliseconds = app_ ? app_->update_step_ms() : kiln::app_step_ms();
    // A step of 16 milliseconds gives 0.016 seconds.
    return static_cast<float>(static_cast<double>(static_cast<uint64_t>(milliseconds)) / 1000.0);
}

// The screens update first and do so even while paused; the session follows only at a pause count
// of zero.
void GameScreenSystem::update()
{
    kiln::ScreenSystem::update();
    if (pause_count_ == 0 && session_)
        session_->update(frame_seconds());
    // After a detach, the last step of the frame lets the screen go. If another game was attached
    // in the meantime, the flag is set again and the new screen stays.
    if (!game_screen_shown_ && game_screen_)
        game_screen_.reset();
}

void GameScreenSystem::on_window_message(UINT message, WPARAM wparam, LPARAM lparam)
{
    kiln::ScreenSystem::on_window_message(message, wparam, lparam);
    // Every message is passed on; on_key itself picks out the key-down of F8.
    on_key(message, wparam, lparam);
}

void GameScreenSystem::on_key(UINT message, WPARAM key, LPARAM)
{
    if (message != key_down_message || key != f8_key)
        return;
    // The window lives in an optional library: a player's key never loads
    // a library, only a developer's in design mode does.
    if (!kiln::startup_config::design_mode.get())
        return;
    auto& window = lua_debug_wnd::DebugLuaWndCallback::instance();
    if (window.is_open())
        window.close();
    else
        window.open();
}

} // namespace orvel::kiln_game::gui
