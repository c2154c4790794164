#pragma once
// orvel::kiln::BasicScreen: the screen of the kiln layer. It owns one root
// control (by default a ScreenControl that fills the screen with the skin's
// background), knows its skin path (whose manifest group the language skin
// loads when the screen is made) and its own resource group (requested from
// the group resource manager while the screen is on the stack), pushes a
// loading screen over itself on opening while its groups are not loaded, and
// hands the Escape, Enter and select leftovers that no control took to its
// hooks. Every game screen, the loading screen and the logo screens derive
// from it. Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <set>
#include <string>

#include "orvel/Math2D.h"
#include "orvel_kiln_gui/screens/Screen.h"

namespace Kiln {
class Graphics;
}

namespace orvel::kiln {

class BasicScreen_Impl_;
class Control;
class ScreenEffect;
class ScreenEffectControl;

class BasicScreen : public orvel::screens::Screen
{
public:
    using GroupSet = std::set<std::string>;

    // No skin path; a screen control with an empty path.
    BasicScreen();
    // Loads the skin group of the path (when not empty) and makes a screen
    // control for it.
    explicit BasicScreen(const std::string& skin_path);
    ~BasicScreen() override;

    void on_open() override;
    void deactivate() override;
    void load_resources() override;
    void unload_resources() override;
    void on_show() override;
    void on_hide() override;
    void refresh_control() override;
    void on_leave_top() override;
    void on_calculate() override;
    void reserved_hook() override;

    // Before the control's widget joins the widget manager; after it left.
    virtual void on_install();
    virtual void install_effect();
    virtual void on_uninstall();
    // Moves the control to minus the game-area offset (centred when asked).
    virtual void place_control();
    virtual void activate();
    virtual boost::shared_ptr<orvel::screens::Screen> create_loading_screen();
    virtual void collect_resource_groups(GroupSet& groups);
    virtual void reserved_hook19();
    // Leftovers: Escape, Enter and select presses no control handled.
    virtual void on_escape();
    virtual void on_enter();
    virtual void on_select();
    // Draws over the background with the root control's graphics.
    virtual void draw(Kiln::Graphics* graphics);
    virtual void on_cursor_move(int x, int y);
    virtual boost::shared_ptr<ScreenEffect> create_effect();
    virtual void on_effect_finished();
    virtual boost::shared_ptr<ScreenEffect> create_close_effect();
    virtual void on_close_effect_finished();

    // The installed root control; throws std::logic_error "There is no
    // control installed." when there is none.
    Control& control() const;
    const std::string& skin_path() const;
    const std::string& resource_group() const;
    void set_resource_group(const std::string& name);
    orvel::math::Dimensions2<int> dimensions() const;
    // Plays the close effect, or closes at once (when pop_when_none).
    void close_with_effect(bool pop_when_none);
    ScreenEffectControl& effect_control() const;
    const GroupSet& group_set() const;

protected:
    // Replaces the root control (the screen owns it).
    void set_control(std::unique_ptr<Control> control);

private:
    std::unique_ptr<BasicScreen_Impl_> m_basic;
};

} // namespace orvel::kiln
