#pragma once
// Kiln::SliderListener: the owner of a slider, told the value (0 to 1) while
// the thumb is dragged and when the mouse button is released. Held as a
// plain pointer, never deleted by the slider.

namespace Kiln {

class SliderListener
{
public:
    virtual void SliderValueChanged(int id, double value) = 0;

protected:
    ~SliderListener() = default;
};

} // namespace Kiln
