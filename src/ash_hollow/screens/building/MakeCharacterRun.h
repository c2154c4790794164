#pragma once
// The making of the player's character inside a building: on the scene's
// "show_make_character_screen" the screen's scroll is disabled and the
// make-character window is attached over the screen (control layer 2,
// order 0); once the window has closed and faded out, the scroll comes
// back, the hero takes the made image (wearing, in their colours, the
// clothes the hero had on), set and name, the new image's
// clothes and the scene's default furniture are recorded (a piece the
// player already placed keeps its place), and the action
// list "root/scenes/main/make_character/on_complete" runs. The window's
// set is the current user's "player" choice, "boy_set" without one. The
// window's two values become the game's mode and tutorial flag, saved with
// the game. The screen's scroll is reached through a callback that does
// nothing while unset. The scene keeps the mark "character_made" once the
// run completes: the marks are saved with the game, so a new game (a new
// scene) makes its own character and names its own hero. Main thread only.
#include "orvel/Math2D.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class AHMakeCharacterScreenControl;

class MakeCharacterRun
{
public:
    // The scene must outlive this object.
    explicit MakeCharacterRun(sun_vale::Scene& scene);
    ~MakeCharacterRun();

    static constexpr const char* made_mark = "character_made";
    static constexpr const char* home_note = "home-activated";
    // Whether this game's character has been made.
    static bool made(const sun_vale::Scene& scene);
    // The home's visit in a game whose character is not made. The window
    // comes with the tutorial's home note ("home-activated") when that note
    // closes; a tutorial the player switched off in the new-game box (or
    // one that showed the note before) shows none, so then the window is
    // asked for at once through "show_make_character_screen". Call before
    // the tutorial is asked for the note.
    static void offer_at_home(sun_vale::Scene& scene);

    // The screen's scroll window switched off (false) and on (true).
    boost::function<void(bool)> set_scroll_enabled;

    // Makes and attaches the window, sized as given.
    void show(const orvel::math::Dimensions2<int>& dimensions);
    // Completes the run once the window has faded out; true when it did.
    bool update();

    const boost::shared_ptr<AHMakeCharacterScreenControl>& control() const { return control_; }
    // The player's chosen set for the scene's session.
    std::string character_set() const;

private:
    sun_vale::Scene* scene_ = nullptr;
    boost::shared_ptr<AHMakeCharacterScreenControl> control_;
};

} // namespace orvel::kiln_game::ash_hollow
