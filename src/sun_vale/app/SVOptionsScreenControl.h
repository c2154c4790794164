#pragma once
// orvel::kiln_game::sun_vale::SVOptionsScreenControl: the options window the
// game screen slides in from the game menu: full screen and custom cursor
// check boxes, sound and music volume sliders, OK and Cancel. The volumes
// and the cursor are tried out live while they change; OK (enabled only
// while something differs from the user configuration) stores them, writes
// the user configuration file at once and switches the screen mode; Cancel, or a press outside the window, puts the
// stored volumes and cursor back. Nothing is written unless something
// changed. While open it takes every event. Layout under "root/gui/options"
// of the common design manager; pictures and fonts from the game's
// resources. Main thread only.
#include "game/logic/GameScreenParts.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class ImageCheckButton;
class KilnPropertyHolder;
class PropertyControlHolder;
class Slidebar;
class TextSpotProp;
} // namespace orvel::kiln
namespace orvel::kiln_game {
class GameResources;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::logic {
class BaseGame;
}

namespace orvel::kiln_game::sun_vale {

// The options windows' common base (the second layer derives its own).
class OptionsScreenControl : public OptionsView
{
public:
    ~OptionsScreenControl() override = 0;
    // True once the player closed the window with OK or Cancel.
    virtual bool finished() const = 0;
    bool wants_close() const override { return finished(); }
};

class SVOptionsScreenControl : public OptionsScreenControl
{
public:
    // The game is not owned; its resources give the pictures and fonts
    // (the main menu, without a game yet, passes the session's). Without
    // either there are no pictures or fonts.
    explicit SVOptionsScreenControl(logic::BaseGame* game,
                                    const boost::shared_ptr<GameResources>& resources = {});
    ~SVOptionsScreenControl() override;

    bool finished() const override { return finished_; }
    kiln::AcceptResult accepts(const kiln::events::Event& event) override;
    kiln::HandleResult handle(const kiln::events::Event& event) override;
    void on_update(float seconds) override;
    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override;

    // The OK and Cancel presses; the second layer's window widens both.
    virtual void on_ok();
    virtual void on_cancel();
    // Whether the controls differ from the stored options.
    virtual bool changed() const;

    // The controls, for the game screen's tests and the design tools.
    kiln::ImageCheckButton& full_screen_check() const { return *full_screen_check_; }
    kiln::ImageCheckButton& custom_cursor_check() const { return *custom_cursor_check_; }
    kiln::Slidebar& sfx_slider() const { return *sfx_slider_; }
    kiln::Slidebar& music_slider() const { return *music_slider_; }
    gui::ButtonWithSpots& ok_button() const { return *ok_button_; }
    gui::ButtonWithSpots& cancel_button() const { return *cancel_button_; }
    // The sliders' values in whole percents, as their listeners heard them.
    int sfx_value() const { return sfx_value_; }
    int music_value() const { return music_value_; }
    // What a slider's listener does with a new value (also the way tests
    // move a slider).
    void on_sfx_changed(int percent);
    void on_music_changed(int percent);

protected:
    // The window's parts, for the second layer's window to add its own
    // (node below "root/gui/options").
    std::unique_ptr<kiln::TextSpotProp> make_text_spot(const std::string& node, const std::string& text_path);
    boost::shared_ptr<kiln::ImageCheckButton> make_check_button(const std::string& node,
                                                                std::unique_ptr<kiln::PropertyControlHolder>& holder);
    const boost::shared_ptr<GameResources>& resources() const { return resources_; }
    void mark_finished() { finished_ = true; }
    // The options just stored go to the user configuration file now, not
    // only when the program ends (a killed program keeps them).
    static void write_user_config();

private:
    std::unique_ptr<kiln::Slidebar> make_slider(const std::string& node, int percent,
                                                std::unique_ptr<kiln::KilnPropertyHolder>& holder);
    boost::shared_ptr<gui::ButtonWithSpots> make_button(const std::string& node, const std::string& text_path,
                                                        void (SVOptionsScreenControl::*action)());

    logic::BaseGame* game_;
    boost::shared_ptr<GameResources> resources_;
    boost::shared_ptr<Kiln::Image> background_;
    bool finished_ = false;
    int sfx_value_ = 0;
    int music_value_ = 0;
    std::unique_ptr<kiln::TextSpotProp> title_text_;
    std::unique_ptr<kiln::TextSpotProp> sfx_text_;
    std::unique_ptr<kiln::TextSpotProp> music_text_;
    std::unique_ptr<kiln::TextSpotProp> full_screen_text_;
    std::unique_ptr<kiln::TextSpotProp> custom_cursor_text_;
    boost::shared_ptr<kiln::ImageCheckButton> full_screen_check_;
    boost::shared_ptr<kiln::ImageCheckButton> custom_cursor_check_;
    std::unique_ptr<kiln::PropertyControlHolder> full_screen_holder_;
    std::unique_ptr<kiln::PropertyControlHolder> custom_cursor_holder_;
    std::unique_ptr<kiln::Slidebar> sfx_slider_;
    std::unique_ptr<kiln::Slidebar> music_slider_;
    std::unique_ptr<kiln::KilnPropertyHolder> sfx_holder_;
    std::unique_ptr<kiln::KilnPropertyHolder> music_holder_;
    boost::shared_ptr<gui::ButtonWithSpots> ok_button_;
    boost::shared_ptr<gui::ButtonWithSpots> cancel_button_;
    std::unique_ptr<kiln::PropertyControlHolder> holder_;
};

// Installs the window as the game screen's options maker.
void install_options_maker();

} // namespace orvel::kiln_game::sun_vale
