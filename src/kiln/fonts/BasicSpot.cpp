/*
 * Keeps a spot's rectangle and visibility, calls the change hooks when the rectangle is set, and
 * draws an image with neutral graphics settings. The setters store the new values before calling a
 * hook, so an override already sees the new rectangle.
 */
#include "kiln/fonts/BasicSpot.h"

#include "kiln/graphics/Graphics.h"

namespace orvel::kiln {

bool BasicSpot::inside(const orvel::math::Point2<int>& point) const
{
    // The right and bottom edges are outside: x 10 with width 5 covers 10 to 14, and a zero width
    // or height contains no point.
    return point.x >= m_rect.mX && point.y >= m_rect.mY && point.x < m_rect.mX + m_rect.mWidth &&
           point.y < m_rect.mY + m_rect.mHeight;
}

void BasicSpot::on_draw(Kiln::Graphics&) {}

bool BasicSpot::update(float)
{
    return false;
}

void BasicSpot::set_position(const orvel::math::Point2<int>& position)
{
    m_rect.mX = position.x;
    m_rect.mY = position.y;
    on_position_changed();
}

void BasicSpot::set_dimensions(const orvel::math::Dimensions2<int>& dimensions)
{
    if (m_rect.mWidth == dimensions.width && m_rect.mHeight == dimensions.height)
        return;
    m_rect.mWidth = dimensions.width;
    m_rect.mHeight = dimensions.height;
    on_dimensions_changed();
}

void BasicSpot::set_rectangle(const Kiln::Rect& rect)
{
    const bool moved = rect.mX != m_rect.mX || rect.mY != m_rect.mY;
    const bool resized = rect.mWidth != m_rect.mWidth || rect.mHeight != m_rect.mHeight;
    if (!moved && !resized)
        return;
    // Both parts are stored before either hook runs, so the position hook does not see the old
    // size.
    m_rect = rect;
    if (moved)
        on_position_changed();
    if (resized)
        on_dimensions_changed();
}

void BasicSpot::draw(Kiln::Graphics& graphics)
{
    if (m_visible)
        on_draw(graphics);
}

void draw_image(Kiln::Image* image, Kiln::Graphics* graphics, int x, int y)
{
    if (!image || !graphics)
        return;
    // The caller's colour, mode and colorize flag are kept here and put back after the draw, so
    // later drawing is unaffected.
    const Kiln::Color color = graphics->GetColor();
    const int mode = graphics->GetDrawMode();
    const bool colorize = graphics->GetColorizeImages();
    graphics->SetColor(Kiln::Color(255, 255, 255, 255));
    graphics->SetDrawMode(0);
    graphics->SetColorizeImages(false);
    graphics->DrawImage(image, x, y);
    graphics->SetColor(color);
    graphics->SetDrawMode(mode);
    graphics->SetColorizeImages(colorize);
}

} // namespace orvel::kiln
