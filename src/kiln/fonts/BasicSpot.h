#pragma once
// orvel::kiln::BasicSpot: a drawable rectangle that is not a control (text
// and image spots of screens and dialogs). It lives here, below the GUI
// controls, because the text spot is its first user. Main thread only.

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

    // Draws the spot when it is visible.
    virtual void on_draw(Kiln::Graphics& graphics) = 0;
    virtual bool inside(const orvel::math::Point2<int>& point) const;
    virtual void on_position_changed() {}
    virtual void on_dimensions_changed() {}

    void set_position(const orvel::math::Point2<int>& position);
    // Calls on_dimensions_changed.
    void set_dimensions(const orvel::math::Dimensions2<int>& dimensions);
    orvel::math::Dimensions2<int> dimensions() const { return {m_rect.mWidth, m_rect.mHeight}; }
    orvel::math::Point2<int> position() const { return {m_rect.mX, m_rect.mY}; }
    const Kiln::Rect& rectangle() const { return m_rect; }
    void draw(Kiln::Graphics& graphics);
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
