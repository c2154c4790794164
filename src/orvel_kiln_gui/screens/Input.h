#pragma once
// orvel::kiln::Input: the input state the input processor keeps and every
// event refers to: the cursor position in widget-manager coordinates and one
// byte per key code 0..255 (1 while held). Zero-filled when made. Main thread
// only.

#include <array>
#include <cstddef>
#include <cstdint>

#include "orvel/Math2D.h"

namespace orvel::kiln {

class Input
{
public:
    Input() = default;
    virtual ~Input() = default;

    orvel::math::Point2<int> cursor_position() const { return {x_, y_}; }
    void move_cursor(int dx, int dy)
    {
        x_ += dx;
        y_ += dy;
    }
    void set_cursor_position(int x, int y)
    {
        x_ = x;
        y_ = y;
    }
    // Codes outside 0..255 are not recorded.
    void set_key(int key, bool down)
    {
        if (key >= 0 && key < 256)
            keys_[std::size_t(key)] = down ? 1 : 0;
    }
    bool key_pressed(int key) const { return key >= 0 && key < 256 && keys_[std::size_t(key)] == 1; }

private:
    int32_t x_ = 0;
    int32_t y_ = 0;
    std::array<uint8_t, 256> keys_{};
};

} // namespace orvel::kiln
