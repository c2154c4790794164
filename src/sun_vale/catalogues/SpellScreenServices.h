#pragma once
// What the spells catalogue needs of the HUD and the duel, declared here so
// that those concerns plug in when they land and tests use recording fakes:
// the controller that slides the use-spell window in and out, the window
// itself, and the duel spells a "duel" spell is made of. Each maker is
// empty until its concern installs it; without a window maker "open_screen"
// opens nothing, without a mover the window goes at once on "close_screen",
// and without a duel-spell maker a battle list makes no duel spells.
// Installed at start-up, main thread only.
#include "orvel/Math2D.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

class BaseDuelSpell;
class Scene;

// Slides named controls between a shown and a hidden position.
class ControlsMover
{
public:
    virtual ~ControlsMover() = default;
    virtual void add_control(const std::string& name, const boost::weak_ptr<orvel::kiln::Control>& control,
                             const orvel::math::Point2<int>& shown,
                             const orvel::math::Point2<int>& hidden) = 0;
    // Start sliding the control to its shown or hidden position.
    virtual void show(const std::string& name) = 0;
    virtual void hide(const std::string& name) = 0;
    // True when the control stands at its hidden position, and for a name
    // never added.
    virtual bool is_hidden(const std::string& name) const = 0;
    virtual void on_update(float seconds) = 0;
};

struct SpellScreenServices
{
    // A mover reading its speeds and sounds at (property path, manager id).
    boost::function<boost::shared_ptr<ControlsMover>(const std::string& path, const std::string& manager_id)>
        make_mover;
    // The use-spell window for the scene and a spell group.
    boost::function<boost::shared_ptr<orvel::kiln::Control>(Scene* scene, const std::string& group)>
        make_use_spell_screen;
    // A duel spell of a type ("attack", "defence", "heal", "change_mana") for
    // the scene, reading its parameters below the spell's battle path; empty
    // for a type it does not know.
    boost::function<boost::shared_ptr<BaseDuelSpell>(const std::string& type, const std::string& scene,
                                                     const std::string& battle_path)>
        make_duel_spell;
};

SpellScreenServices& spell_screen_services();

} // namespace orvel::kiln_game::sun_vale
