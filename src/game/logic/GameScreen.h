#pragma once
// orvel::kiln_game::sun_vale::GameScreen: the screen the first layer's game
// is played on (the second layer derives its own). Over the base game
// screen it loads an attached scene's resources on a loader thread behind a
// progress animation, then fades from the last picture into the live scene;
// plays the game's intro in a full-screen control that a click may skip;
// opens the game menu on Escape and the options screen from it; counts
// modal states and "hide_city" requests, which hide and freeze layers; and
// handles the developer and cheat keys. Every frame it tells the game
// whether the player's input may act (no loading, intro or fade).
//
// The modal state that a loading pushes is popped exactly once: when the
// loading ends, or, when an intro runs then, when the intro ends. The loader
// thread only loads and reads an atomic stop flag; the main thread sets the
// flag and joins the thread before it drops the loading state.

#include "game/gui/screens/BaseGameScreen.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace Kiln {
class MemoryImage;
}

namespace orvel::io {
class Object;
}

namespace orvel::kiln_game {
class BaseProgressRenderable;
}

namespace orvel::kiln_game::gui {
class BaseIntro;
}

namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class ControlsSlider;
class GameMenuView;
class OptionsView;
class SceneResourcesLoading;

class GameScreen : public gui::BaseGameScreen
{
public:
    // Shows the intro full screen; wants every event and marks it handled; a
    // release of the select button skips the intro when it allows that.
    class IntroControl : public kiln::Control
    {
    public:
        kiln::AcceptResult accepts(const kiln::events::Event& event) override;
        kiln::HandleResult handle(const kiln::events::Event& event) override;
        bool draws_content() override { return true; }
        void on_draw(Kiln::Graphics* graphics) override;

        boost::shared_ptr<gui::BaseIntro> intro;
        bool skip_requested = false;
    };

    // Covers the screen with a picture of it and fades it out over a second;
    // wants every event and marks it handled.
    class GameShowingControl : public kiln::Control
    {
    public:
        explicit GameShowingControl(kiln::Control& from);
        kiln::AcceptResult accepts(const kiln::events::Event& event) override;
        kiln::HandleResult handle(const kiln::events::Event& event) override;
        void on_update(float seconds) override;
        bool draws_content() override { return true; }
        void on_draw(Kiln::Graphics* graphics) override;

        boost::shared_ptr<Kiln::MemoryImage> picture;
        float alpha = 1.0f;
    };

    // The developer and cheat keys; never marks events handled.
    class InputHandler : public kiln::Control
    {
    public:
        explicit InputHandler(GameScreen& screen) : screen_(screen) {}
        kiln::AcceptResult accepts(const kiln::events::Event& event) override;
        kiln::HandleResult handle(const kiln::events::Event& event) override;

    private:
        GameScreen& screen_;
    };

    // Escape asks for the game menu.
    class GameMenuInputHandler : public kiln::Control
    {
    public:
        explicit GameMenuInputHandler(GameScreen& screen) : screen_(screen) {}
        kiln::AcceptResult accepts(const kiln::events::Event& event) override;
        kiln::HandleResult handle(const kiln::events::Event& event) override;

    private:
        GameScreen& screen_;
    };

    explicit GameScreen(gui::GameScreenSystem& system);
    ~GameScreen() override;

    void refresh_control() override;
    void on_calculate() override;
    void attach_game(gui::GameScreenSystem& system) override;
    void detach_game() override;

    // The scene's resources are all loaded: ends the loading.
    virtual void scene_loaded();
    // The intro ended (skipped by the player or not).
    virtual void intro_finished(bool skipped);
    // The intro of a new game, whose pages go under `parent`.
    virtual boost::shared_ptr<gui::BaseIntro> create_intro(kiln::Control& parent);
    virtual boost::shared_ptr<OptionsView> create_options_control(gui::GameScreenSystem& system);
    virtual boost::shared_ptr<BaseProgressRenderable> create_loading_renderable();
    virtual boost::shared_ptr<GameMenuView> create_game_menu(gui::GameScreenSystem& system);

    std::int32_t modal_count() const { return modal_count_; }
    std::int32_t hide_city_count() const { return hide_city_count_; }
    bool loading() const { return loading_resources_ != nullptr; }
    bool loader_running() const { return loader_thread_.joinable(); }
    // Whether the loader thread has loaded everything (or given up): the
    // next update then ends the loading. True without a loading.
    bool loader_done() const;
    const boost::shared_ptr<BaseProgressRenderable>& loading_renderable() const { return loading_renderable_; }
    const boost::shared_ptr<IntroControl>& intro_control() const { return intro_control_; }
    const boost::shared_ptr<gui::BaseIntro>& intro() const { return intro_; }
    const boost::shared_ptr<GameShowingControl>& showing_control() const { return showing_control_; }
    const boost::shared_ptr<GameMenuView>& game_menu() const { return game_menu_; }
    const boost::shared_ptr<OptionsView>& options_control() const { return options_control_; }
    InputHandler& key_handler() const { return *input_handler_; }
    GameMenuInputHandler& game_menu_input_handler() const { return *game_menu_input_handler_; }

private:
    void on_action(const logic::BaseAction& action);
    void dispatch(const char* name);
    // Design mode: the main window's title is the application's, then " - "
    // and the attached scene's name when one is given.
    void show_window_title(const std::string& scene_name);
    void start_loading(const boost::shared_ptr<orvel::io::Object>& scene);
    void finish_loading();
    void stop_loader();
    void start_fade();
    void attach_intro();
    void open_game_menu();
    void set_modal(bool push);
    void hide_city(bool hide);
    // Returns false when the frame's step ends here.
    bool step_game_menu();
    void step_options();
    // Gives back the pause the options held, once.
    void release_options_pause();

    std::int32_t modal_count_ = 0;
    std::int32_t hide_city_count_ = 0;
    boost::shared_ptr<InputHandler> input_handler_;
    boost::shared_ptr<GameMenuInputHandler> game_menu_input_handler_;
    boost::shared_ptr<orvel::io::Object> loading_resources_;
    boost::shared_ptr<BaseProgressRenderable> loading_renderable_;
    boost::shared_ptr<IntroControl> intro_control_;
    boost::shared_ptr<gui::BaseIntro> intro_;
    bool intro_attached_ = false;
    boost::shared_ptr<GameShowingControl> showing_control_;
    std::int32_t menu_choice_ = 0;
    boost::shared_ptr<GameMenuView> game_menu_;
    boost::shared_ptr<OptionsView> options_control_;
    // The game menu's "pause", kept while the options chosen from it are
    // open so that the town stands still behind them as behind the menu.
    bool options_hold_pause_ = false;
    std::thread loader_thread_;
    SceneResourcesLoading* loader_target_ = nullptr;
    std::atomic<bool> loader_stop_{false};
    // Set by the loader thread when a step threw: the loading is over.
    std::atomic<bool> loader_failed_{false};
    // Whether the running (or ended) loading's "push_modal_state" still waits
    // for its pop.
    bool loading_modal_pushed_ = false;
    std::unique_ptr<logic::PacketActionRegistrator> registrator_;
    boost::shared_ptr<ControlsSlider> controls_mover_;
};

} // namespace orvel::kiln_game::sun_vale
