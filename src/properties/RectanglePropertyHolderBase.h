#pragma once
// orvel::kiln::RectanglePropertyHolderBase: an object with editable
// properties that occupies a rectangle of the screen, so that a developer can
// pick it with the mouse while the visual holders are shown.

namespace orvel::kiln {

class RectanglePropertyHolderBase
{
public:
    virtual ~RectanglePropertyHolderBase() = default;
    virtual void dimensions(int& width, int& height) const = 0;
    // Screen coordinates of the top-left corner.
    virtual void absolute_position(int& x, int& y) const = 0;
    virtual bool is_visible() const = 0;
};

} // namespace orvel::kiln
