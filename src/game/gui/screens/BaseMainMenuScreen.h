#pragma once
// orvel::kiln_game::gui::BaseMainMenuScreen: the screen that starts the
// game. A background control plays an optional intro and then shows the
// background renderable, while the game's resources are prepared behind the
// logo and loading screens; the menu a derived screen builds in
// menu_control stays hidden until nothing loads and no intro runs, and is
// shown once. Resource groups: "main_menu" (its own), "main_menu_intro"
// (the intro's, when a loader is installed) and "loading". Main thread only.
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include <boost/shared_ptr.hpp>
#include <string>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game {
class BaseProgressRenderable;
class BaseRenderable;
class GameResources;
} // namespace orvel::kiln_game

namespace orvel::kiln_game::gui {

class BaseIntro;
class MainIntroLoader;
class MenuIntroBackgoundControl;

class BaseMainMenuScreen : public kiln::BasicScreen
{
public:
    BaseMainMenuScreen();
    ~BaseMainMenuScreen() override;

    // Enters "main_menu", pushes the logo screen when asked, and asks for
    // the group "loading".
    void load_resources() override;
    void on_calculate() override;
    void activate() override;
    boost::shared_ptr<orvel::screens::Screen> create_loading_screen() override;
    void collect_resource_groups(GroupSet& groups) override;

    virtual boost::shared_ptr<MainIntroLoader> create_intro_loader(const std::string& animation_name);
    virtual void build_menu(kiln::Control& menu) = 0;
    virtual void on_intro_started() {}
    virtual void on_intro_finished() {}
    virtual void on_menu_shown() {}
    virtual boost::shared_ptr<BaseProgressRenderable> create_load_progress_renderable();
    // A full-screen image of red 32, green 117, blue 182.
    virtual boost::shared_ptr<BaseRenderable> create_background_renderable();

    void set_show_logo(bool show) { show_logo_ = show; }
    bool show_logo() const { return show_logo_; }
    bool ready() const { return ready_; }
    bool intro_finished() const { return intro_finished_; }
    kiln::Control& menu_control() const { return *menu_control_; }
    MenuIntroBackgoundControl& background() const { return *background_; }
    const boost::shared_ptr<GameResources>& game_resources() const { return game_resources_; }

protected:
    // A derived screen installs its intro's loader here; the base never does.
    void set_intro_loader(const boost::shared_ptr<MainIntroLoader>& loader) { intro_loader_ = loader; }
    const boost::shared_ptr<MainIntroLoader>& intro_loader() const { return intro_loader_; }

private:
    void prepare_menu();
    void poll_intro();
    void finish_intro();

    boost::shared_ptr<kiln::Control> menu_control_;
    bool show_logo_ = false;
    bool intro_finished_ = false;
    bool ready_ = false;
    boost::shared_ptr<GameResources> game_resources_;
    boost::shared_ptr<MenuIntroBackgoundControl> background_;
    boost::shared_ptr<MainIntroLoader> intro_loader_;
    boost::shared_ptr<BaseIntro> pending_intro_;
};

} // namespace orvel::kiln_game::gui
