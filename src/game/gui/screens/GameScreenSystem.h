#pragma once
// orvel::kiln_game::gui::GameScreenSystem: the root screen system of the
// game layers. It owns the game session and gives it the frame time every
// frame while the pause count is zero; it makes the in-game screen when a
// game is attached ("attach_game", pushed when asked) and pops it when the
// game is detached; it counts "pause" and "resume" (never below zero), turns
// "set_cursor" into the application's cursor, stops the game when the
// survey screen is about to be pushed, and toggles the developer script
// window with F8 in design mode. Main thread only.
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>

namespace Kiln {
class BaseCursorDrawer;
}

namespace orvel::kiln_game::logic {
struct BaseAction;
class BaseGameSession;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::gui {

class App;
class BaseGameScreen;

class GameScreenSystem : public kiln::ScreenSystem
{
public:
    // Cursor kinds of the framework.
    static const int cursor_normal = 0;
    static const int cursor_hand = 1;
    static const int cursor_none = 11;
    static const int cursor_custom = 12;

    // Over the application's widget manager; a null application makes a
    // system without input (tools and tests).
    explicit GameScreenSystem(App* app);
    ~GameScreenSystem() override;

    // Makes the session and subscribes to its actions.
    void start();
    void update() override;
    // Window messages: the F8 key-down toggles the script debug window.
    void on_window_message(UINT message, WPARAM wparam, LPARAM lparam) override;
    virtual void on_key(UINT message, WPARAM key, LPARAM unused);
    virtual int cursor_kind(int kind) { return kind; }
    // A cursor drawer over the image, else the 3D animation, named
    // "cursors/" + name in the session's game resources; empty otherwise.
    virtual boost::shared_ptr<Kiln::BaseCursorDrawer> load_cursor(const std::string& name);
    virtual boost::shared_ptr<logic::BaseGameSession> create_game_session();
    virtual boost::shared_ptr<BaseGameScreen> create_game_screen();

    const boost::shared_ptr<logic::BaseGameSession>& session() const { return session_; }
    App* app() const { return app_; }
    const boost::shared_ptr<BaseGameScreen>& game_screen() const { return game_screen_; }
    bool paused() const { return pause_count_ > 0; }
    std::int32_t pause_count() const { return pause_count_; }
    // The application's frame time in seconds (0 without an application).
    float frame_seconds() const;
    bool game_screen_active() const { return game_screen_shown_ && !game_screen_not_pushed_; }
    bool game_screen_shown() const { return game_screen_shown_; }

private:
    void on_action(const logic::BaseAction& action);
    void on_set_cursor(const std::string& name);

    App* app_ = nullptr;
    boost::shared_ptr<logic::BaseGameSession> session_;
    boost::shared_ptr<BaseGameScreen> game_screen_;
    bool game_screen_shown_ = false;
    bool game_screen_not_pushed_ = false;
    std::unique_ptr<logic::PacketActionRegistrator> registrator_;
    std::int32_t pause_count_ = 0;
};

} // namespace orvel::kiln_game::gui
