/*
 * Draws an image by the cheapest call that fits its state. on_draw sets the colour and alpha
 * operations around draw_image, which picks the path: free corners first, then scaled, scaled and
 * turned, plain, or turned only. The two quadrilateral paths carry the tint in the vertices; the
 * others set it on the Graphics through a TintScope.
 */
#include "game/gui/renderables/ImageRenderable.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/TriVertex.h"
#include "orvel/NumberText.h"

#include <cmath>

namespace orvel::kiln_game {

namespace {

// Alpha goes in the top byte, then red, green and blue, so opaque red is 0xFFFF0000. The masks
// keep a component from spilling into its neighbour.
uint32_t packed(const Kiln::Color& c)
{
    return (uint32_t(c.mAlpha & 255) << 24) | (uint32_t(c.mRed & 255) << 16) | (uint32_t(c.mGreen & 255) << 8) |
           uint32_t(c.mBlue & 255);
}

// The cast drops the fraction, so for values from 0 up 2.4 becomes 2 and 2.5 becomes 3.
int round_half_up(float v)
{
    return static_cast<int>(v + 0.5f);
}

// Tint and draw mode for one image operation, restored when it ends.
class TintScope
{
public:
    // The initialisers read the old state before the body changes it.
    TintScope(Kiln::Graphics& graphics, const Kiln::Color& color, int draw_mode)
        : graphics_(graphics), color_(graphics.GetColor()), colorize_(graphics.GetColorizeImages()),
          draw_mode_(graphics.GetDrawMode())
    {
        graphics.SetColor(color);
        graphics.SetColorizeImages(true);
        graphics.SetDrawMode(draw_mode);
    }
    ~TintScope()
    {
        graphics_.SetColor(color_);
        graphics_.SetColorizeImages(colorize_);
        graphics_.SetDrawMode(draw_mode_);
    }
    // A copy would restore the state a second time, at the end of its own life.
    TintScope(const TintScope&) = delete;
    TintScope& operator=(const TintScope&) = delete;

private:
    Kiln::Graphics& graphics_;
    Kiln::Color color_;
    bool colorize_;
    int draw_mode_;
};

// The whole image mapped onto the quadrilateral as two textured triangles,
// the tint carried by the vertices.
void draw_quad(Kiln::Graphics& graphics, Kiln::Image* image, const std::array<orvel::math::Vector2<float>, 4>& p,
               const Kiln::Color& color, int draw_mode)
{
    const int saved_mode = graphics.GetDrawMode();
    const bool saved_colorize = graphics.GetColorizeImages();
    graphics.SetDrawMode(draw_mode);
    // The vertices already hold the tint, so the image colouring is switched off for this call.
    graphics.SetColorizeImages(false);
    const uint32_t argb = packed(color);
    auto vertex = [&](int i, float u, float v) {
        Kiln::TriVertex t;
        t.x = p[size_t(i)].x;
        t.y = p[size_t(i)].y;
        t.u = u;
        t.v = v;
        t.color = argb;
        return t;
    };
    // Both triangles share the diagonal from corner 0 to corner 2, so the corners must come in
    // order around the shape; u and v run from 0 to 1 across the image.
    const Kiln::TriVertex triangles[2][3] = {{vertex(0, 0, 0), vertex(1, 1, 0), vertex(2, 1, 1)},
                                             {vertex(0, 0, 0), vertex(3, 0, 1), vertex(2, 1, 1)}};
    graphics.DrawTrianglesTex(image, triangles, 2);
    graphics.SetColorizeImages(saved_colorize);
    graphics.SetDrawMode(saved_mode);
}

} // namespace

ImageRenderable::ImageRenderable(const boost::shared_ptr<Kiln::Image>& image, int32_t deep_level) : image_(image)
{
    set_deep_level(deep_level);
}

void ImageRenderable::set_position(const orvel::math::Point2<int>& position)
{
    x_ = static_cast<float>(position.x);
    y_ = static_cast<float>(position.y);
}

orvel::math::Point2<int> ImageRenderable::position() const
{
    return orvel::math::Point2<int>(orvel::math::round_to_int(x_), orvel::math::round_to_int(y_));
}

void ImageRenderable::set_corners(const Corner& top_left, const Corner& top_right, const Corner& bottom_right,
                                  const Corner& bottom_left)
{
    corners_ = {top_left, top_right, bottom_right, bottom_left};
    has_corners_ = true;
}

bool ImageRenderable::get_corners(Corner& top_left, Corner& top_right, Corner& bottom_right,
                                  Corner& bottom_left) const
{
    if (!has_corners_)
        return false;
    top_left = corners_[0];
    top_right = corners_[1];
    bottom_right = corners_[2];
    bottom_left = corners_[3];
    return true;
}

void ImageRenderable::make_corners()
{
    // Existing corners are kept, so a repeated call does not undo changes made to them.
    if (has_corners_ || !image_)
        return;
    const float w = scale * static_cast<float>(image_->GetWidth());
    const float h = scale * static_cast<float>(image_->GetHeight());
    // The angle is not applied here. A 50 x 30 image at (10, 20) with scale 2 gets its
    // bottom-right corner at (110, 80).
    set_corners(Corner(x_, y_), Corner(x_ + w, y_), Corner(x_ + w, y_ + h), Corner(x_, y_ + h));
}

void ImageRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (!image_ || !graphics)
        return;
    const int saved_color_op = graphics->GetColorOp();
    const int saved_alpha_op = graphics->GetAlphaOp();
    graphics->SetColorOp(color_op);
    graphics->SetAlphaOp(alpha_op);
    if (color_.mAlpha > 0)
        draw_image(*graphics);
    graphics->SetColorOp(saved_color_op);
    graphics->SetAlphaOp(saved_alpha_op);
}

void ImageRenderable::draw_image(Kiln::Graphics& graphics)
{
    Kiln::Image* image = image_.get();
    // Tested before the scale, which has no effect once corners are set.
    if (has_corners_) {
        draw_quad(graphics, image, corners_, color_, draw_mode);
        return;
    }
    // Written as a negation so that a NaN scale draws nothing either.
    if (!(scale > 0))
        return;
    const float width = static_cast<float>(image->GetWidth());
    const float height = static_cast<float>(image->GetHeight());
    if (scale != 1 && angle == 0) {
        // The top-left stays at the position; the image grows right and down.
        TintScope tint(graphics, color_, draw_mode);
        graphics.DrawImage_stretch(image, round_half_up(x_), round_half_up(y_), round_half_up(scale * width),
                                   round_half_up(scale * height));
    } else if (scale != 1) {
        const float half_w = width * scale / 2, half_h = height * scale / 2;
        // The scaled image turns about its own centre; rotation_center plays no part in this path.
        const float cx = x_ + half_w, cy = y_ + half_h;
        const float c = std::cos(angle), s = std::sin(angle);
        const float offsets[4][2] = {{-half_w, -half_h}, {half_w, -half_h}, {half_w, half_h}, {-half_w, half_h}};
        std::array<Corner, 4> turned;
        for (size_t i = 0; i < 4; ++i) {
            const float ox = offsets[i][0], oy = offsets[i][1];
            // A plain rotation, clockwise because y points down: at a quarter turn the top-left
            // offset (-20, -10) becomes (10, -20), so that corner moves to the top right.
            turned[i] = Corner(cx + ox * c - oy * s, cy + ox * s + oy * c);
        }
        draw_quad(graphics, image, turned, color_, draw_mode);
    } else if (angle == 0) {
        TintScope tint(graphics, color_, draw_mode);
        graphics.DrawImageF(image, x_, y_, Kiln::Rect(0, 0, image->GetWidth(), image->GetHeight()));
    } else {
        // Measured from the image's top-left, not from the screen.
        const float center_x = rotation_center ? rotation_center->x : width / 2;
        const float center_y = rotation_center ? rotation_center->y : height / 2;
        TintScope tint(graphics, color_, draw_mode);
        // The framework's rotated blit turns the other way round.
        graphics.DrawImageRotatedF(image, x_, y_, -angle, center_x, center_y, nullptr);
    }
}

} // namespace orvel::kiln_game
