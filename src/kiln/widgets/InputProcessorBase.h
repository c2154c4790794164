#pragma once
// The engine's view of the window's input: the widget manager forwards every
// input event to the installed processor after its own handling.
// Coordinates are the manager's (after its mouse mapping). Main thread only.

namespace Kiln {

class InputProcessorBase
{
public:
    virtual ~InputProcessorBase() = default;

    // Click codes: 1 left, 2 left double, -1 right, -2 right double, 3 middle.
    virtual void mouse_moved(int x, int y) = 0;
    virtual void mouse_pressed(int x, int y, int click_code) = 0;
    virtual void mouse_released(int x, int y, int click_code) = 0;
    virtual void wheel(int delta) = 0;
    virtual void mouse_hover(int x, int y) = 0;
    virtual void mouse_left_window() = 0;
    virtual void key_released(int virtual_key) = 0;
    virtual void key_pressed(int virtual_key) = 0;
    virtual void character(wchar_t code_unit) = 0;
};

} // namespace Kiln
