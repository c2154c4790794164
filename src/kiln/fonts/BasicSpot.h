#pragma once
// orvel::kiln::BasicSpot: a drawable rectangle that is not a control (text,
// image and animation spots of screens and dialogs). It has no widget and
// takes no input: the control that keeps it draws it from its own on_draw.
// It lives here, below the GUI controls, because the text spot is its first
// user. Main thread only.

#include "orvel/Math2D.h"

#include "kiln/base/Rect.h"

namespace Kiln {
class Graphics;
class Image;
} // namespace Kiln

namespace orvel::kiln {

class BasicSpot
{
public:
    BasicSpot() = default;
    BasicSpot(const BasicSpot&) = delete;
    BasicSpot& operator=(const BasicSpot&) = delete;
    virtual ~BasicSpot() = default;

    // Draws the spot; nothing in the base.
    virtual void on_draw(Kiln::Graphics& graphics);
    // Advances a spot whose picture changes over time; true when the drawn
    // picture changed. False in the base.
    virtual bool update(float seconds);
    virtual bool inside(const orvel::math::Point2<int>& point) const;
    virtual void on_position_changed() {}
    virtual void on_dimensions_changed() {}

    // Moves keeping the size; on_position_changed runs even when nothing
    // moved.
    void set_position(const orvel::math::Point2<int>& position);
    // on_dimensions_changed only when the size differs.
    void set_dimensions(const orvel::math::Dimensions2<int>& dimensions);
    // Nothing when equal; otherwise the position hook unless the top-left
    // stayed, then the size hook unless the size stayed.
    void set_rectangle(const Kiln::Rect& rect);
    orvel::math::Dimensions2<int> dimensions() const { return {m_rect.mWidth, m_rect.mHeight}; }
    orvel::math::Point2<int> position() const { return {m_rect.mX, m_rect.mY}; }
    const Kiln::Rect& rectangle() const { return m_rect; }
    // on_draw while visible.
    void draw(Kiln::Graphics& graphics);
    void draw(Kiln::Graphics* graphics)
    {
        if (graphics)
            draw(*graphics);
    }
    // Runs update and gives its answer.
    bool step(float seconds) { return update(seconds); }
    bool visible() const { return m_visible; }
    bool is_visible() const { return m_visible; }
    void set_visible(bool visible) { m_visible = visible; }
    void hide() { m_visible = false; }

private:
    Kiln::Rect m_rect;
    bool m_visible = true;
};

// The whole image with its top left at (x, y), at full opacity and in the
// normal draw mode, untinted.
void draw_image(Kiln::Image* image, Kiln::Graphics* graphics, int x, int y);

} // namespace orvel::kiln
