#pragma once
// orvel::kiln_game::gui::App: the application of the game layers. Its root
// screen is a GameScreenSystem, which owns the game session; the main
// window's creation and focus changes are announced on the session's action
// bus ("make_app_window", "app_got_focus", "app_lost_focus"); the program
// shuts down once the screen stack is empty; after the engine's Init the
// language is the publisher's. Main thread only.
#include "game/core/ActionId.h"
#include "orvel_kiln_app/App.h"
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::gui {

class GameScreenSystem;

class App : public kiln::App
{
public:
    App();
    ~App() override;

    void CreateMainWindow() override;
    void Init() override;
    void AppGotFocus() override;
    void AppLostFocus() override;
    // True without a game screen system or once its stack is empty.
    bool should_shutdown() override;
    // create_screen_system, then its start.
    std::unique_ptr<kiln::ScreenSystem> create_root_screen() override;
    virtual std::unique_ptr<GameScreenSystem> create_screen_system();

    // The root screen system as the game's, or null.
    GameScreenSystem* game_screen_system() const;
    // The application's named resources, handed over by the main function.
    const boost::shared_ptr<GameResources>& game_resources() const { return game_resources_; }
    void set_game_resources(const boost::shared_ptr<GameResources>& resources) { game_resources_ = resources; }

    // The "language" of "./publisher/app.xml" when it is a plain folder
    // name, else "en".
    static std::string publisher_language();

private:
    // Dispatches an action without data on the session's bus, when there is one.
    void announce(logic::ActionId id);

    boost::shared_ptr<GameResources> game_resources_;
};

} // namespace orvel::kiln_game::gui
