#pragma once
// Kiln::ButtonListener: what a button's owner hears of it. Buttons hold their
// listener as a plain pointer given at construction; the listener outlives
// them. Every notification is empty except ButtonPressedCount, which passes
// the press on without its click count. Main thread only.

namespace Kiln {

class ButtonListener
{
public:
    virtual ~ButtonListener() = default;

    virtual void ButtonPressedCount(int id, int /*clickCount*/) { ButtonPressed(id); }
    virtual void ButtonPressed(int /*id*/) {}
    // Only for a release over the button; a press dragged off and released
    // elsewhere is no click.
    virtual void ButtonReleased(int /*id*/) {}
    // Every fixed update while the button is held with the pointer over it.
    virtual void ButtonHeldTick(int /*id*/) {}
    virtual void ButtonPointerEntered(int /*id*/) {}
    virtual void ButtonPointerLeft(int /*id*/) {}
    // Button coordinates.
    virtual void ButtonPointerMoved(int /*id*/, int /*x*/, int /*y*/) {}
};

} // namespace Kiln
