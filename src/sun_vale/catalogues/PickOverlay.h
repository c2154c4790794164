#pragma once
// What the two pick-on-screen pickers do to the application around their
// overlay. Main thread only.

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

// Sizes the control's widget to the whole window, adds it on top of the
// application's widgets with the keyboard focus, then sets cursor kind 0 and
// custom cursors off. Gives the custom-cursors flag it found (true without
// an application).
bool show_pick_overlay(orvel::kiln::Control& control);
// Removes the widget and sets the custom-cursors flag back.
void hide_pick_overlay(orvel::kiln::Control& control, bool custom_cursors);
// The property window's own on-screen editing would take the input.
void switch_off_visual_holders();
// The Windows keyboard focus back to the application's main window.
void focus_main_window();

} // namespace orvel::kiln_game::sun_vale
