#pragma once
// orvel::kiln_game::ash_hollow::TutorialSpot: one element of a tutorial
// step over the game (an animation, a text balloon or a click-through
// region), made by the tutorial screen control by kind and attached as its
// child. The control asks each spot whether it takes part in clicks,
// whether a click on it closes the step and whether clicks on it reach the
// game; the base answers no to all three. With draws_bounds set every spot
// outlines its rectangle in red. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

namespace orvel::kiln_game::ash_hollow {

class TutorialSpot : public orvel::kiln::Control
{
public:
    TutorialSpot() = default;

    virtual bool close_on_click() const { return false; }
    virtual bool click_through() const { return false; }
    virtual bool catches_clicks() const { return false; }

    bool draws_bounds = false;

protected:
    // The red outline when draws_bounds is set; the kinds draw after it.
    void on_draw(Kiln::Graphics* graphics) override;
};

} // namespace orvel::kiln_game::ash_hollow
