#pragma once
// What the first layer's game screen needs of the first layer's world and
// interface screens, declared here so that they plug in (the scene's
// resources object, the game menu, the options screen, the controls slider,
// the intro and the loading animation) and the screen runs headless in
// tests. The first layer installs the makers at start-up; a missing maker
// makes nothing, and the screen then goes without that part.

#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace orvel::kiln_game {
class BaseProgressRenderable;
}

namespace orvel::kiln_game::gui {
class BaseIntro;
class GameScreenSystem;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

// The loading side of a scene's resources object. load_next runs on the
// game screen's loader thread; the counts are read on the main thread
// meanwhile (the object keeps them safe to read).
class SceneResourcesLoading
{
public:
    virtual ~SceneResourcesLoading() = default;
    virtual std::int32_t loaded_count() const = 0;
    virtual std::int32_t total_count() const = 0;
    // Loads the next resource; false when none was left.
    virtual bool load_next() = 0;
};

// The game menu slid in on Escape: 0 until the player chooses, then 1
// continue, 2 options, 3 save and leave.
class GameMenuView : public kiln::Control
{
public:
    virtual std::int32_t choice() const = 0;
};

// The options screen opened from the game menu.
class OptionsView : public kiln::Control
{
public:
    virtual bool wants_close() const = 0;
};

// Slides named controls between a shown and a hidden position.
class ControlsSlider
{
public:
    virtual ~ControlsSlider() = default;
    // The control is held weakly: one that goes reads as hidden.
    virtual void add(const std::string& name, const boost::shared_ptr<kiln::Control>& control,
                     const orvel::math::Point2<int>& shown, const orvel::math::Point2<int>& hidden) = 0;
    virtual void remove(const std::string& name) = 0;
    virtual void move_to_hidden(const std::string& name) = 0;
    virtual void show(const std::string& name) = 0;
    virtual void hide(const std::string& name) = 0;
    virtual bool is_hidden(const std::string& name) const = 0;
    virtual bool is_hiding(const std::string& name) const = 0;
    virtual void update(float seconds) = 0;
};

struct GameScreenMakers
{
    // The intro's pages are made under the parent (the screen's intro control).
    boost::function<boost::shared_ptr<gui::BaseIntro>(kiln::Control& parent)> intro;
    boost::function<boost::shared_ptr<GameMenuView>(gui::GameScreenSystem&)> game_menu;
    boost::function<boost::shared_ptr<OptionsView>(gui::GameScreenSystem&)> options;
    boost::function<boost::shared_ptr<BaseProgressRenderable>()> loading_renderable;
    // Built from "root/common/arrive_controllers/interface_screens".
    boost::function<boost::shared_ptr<ControlsSlider>()> controls_slider;
};

GameScreenMakers& game_screen_makers();

} // namespace orvel::kiln_game::sun_vale
