#pragma once
// An intro animation of the main menu: advanced and drawn by the menu's
// background control until it reports its end or a click skips it. The game
// layers add their own intros on this interface. Main thread only.
namespace Kiln {
class Graphics;
}

namespace orvel::kiln_game::gui {

class BaseIntro
{
public:
    virtual ~BaseIntro() = default;
    virtual void update(float seconds) = 0;
    virtual void draw(Kiln::Graphics* graphics) = 0;
    // True once the intro is over; `overshoot` (may be null) receives by how
    // many seconds its end was passed.
    virtual bool finished(float* overshoot) = 0;
    // Whether the intro may be cut short now; `background_available` tells
    // whether something can be shown in its place.
    virtual bool skip(bool background_available) = 0;
};

// Whether an intro loads what it shows before its first update rather than
// on a thread of its own: while a demo that the command line named plays or
// records (not the recording every run makes unasked). A page that waits
// for a loader thread turns at an update that follows the machine's load,
// and the demo's clicks would then meet another page.
bool intro_loads_at_once();

} // namespace orvel::kiln_game::gui
