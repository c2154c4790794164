#pragma once
// orvel::kiln::KilnVisualHoldersEventListener: told by the visual holders
// overlay about keys, characters and selection of one registered holder (the
// in-place text editor listens so). The overlay keeps the Control and Shift
// flags current. Not owned by the overlay.

#include "properties/Forward.h"

namespace orvel::kiln {

class KilnVisualHoldersEventListener
{
public:
    virtual ~KilnVisualHoldersEventListener() = default;
    virtual void on_key_pressed(RectanglePropertyHolderBase*, int) {}
    virtual void on_char_typed(RectanglePropertyHolderBase*, wchar_t) {}
    virtual void on_selected(RectanglePropertyHolderBase*) {}
    virtual void on_deselected(RectanglePropertyHolderBase*) {}

    void set_ctrl_down(bool down) { ctrl_ = down; }
    void set_shift_down(bool down) { shift_ = down; }
    bool ctrl_down() const { return ctrl_; }
    bool shift_down() const { return shift_; }

private:
    bool ctrl_ = false;
    bool shift_ = false;
};

} // namespace orvel::kiln
