/*
 * Draws images through a Kiln::Graphics by two routes. Most functions take the graphics'
 * destination image, add the translation themselves and blit onto it inside the clip rectangle;
 * the sized, quad and transformed draws call the Graphics' own functions instead, the last two
 * setting its state and putting it back. The opacity variants turn the opacity into a white colour
 * with that alpha and forward to the colour variant. Missing images or graphics are refused before
 * anything is read from them.
 */
#include "orvel_kiln_gui/skin/ImageDrawing.h"

#include <algorithm>
#include <cmath>

#include "kiln/base/Matrix3.h"
#include "kiln/base/Rect.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/TriVertex.h"

namespace orvel::kiln {
namespace {

// Half up. Truncating value + 0.5 toward zero would move every position
// left of the destination's origin one pixel right (-2 drawn at -1).
int round_half(float value)
{
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, so neighbouring images
    // keep their spacing when they cross the origin.
    return static_cast<int>(std::floor(value + 0.5f));
}

// Only the upper end is limited here, so callers that can be given a negative opacity must refuse
// it first. An opacity of 0.5 gives 127.5 and so alpha 128; 3.0 gives 255.
Kiln::Color opacity_color(float opacity)
{
    return Kiln::Color(255, 255, 255, round_half(std::min(opacity, 1.0f) * 255.0f));
}

// Builds 0xAARRGGBB for the vertices. Each channel is clamped first because a value such as 256
// would spill into the channel above it; white with alpha 128 packs to 0x80FFFFFF.
uint32_t packed(const Kiln::Color& c)
{
    auto byte = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return byte(c.mAlpha) << 24 | byte(c.mRed) << 16 | byte(c.mGreen) << 8 | byte(c.mBlue);
}

// Rectangles that lie apart give a negative size, not an empty rectangle: x 0 width 10 against x
// 20 width 5 gives left 20, right 10, width -10. A further intersection keeps it negative, so
// callers can chain calls and test the size once at the end.
Kiln::Rect intersection(const Kiln::Rect& a, const Kiln::Rect& b)
{
    const int left = std::max(a.mX, b.mX);
    const int top = std::max(a.mY, b.mY);
    const int right = std::min(a.mX + a.mWidth, b.mX + b.mWidth);
    const int bottom = std::min(a.mY + a.mHeight, b.mY + b.mHeight);
    return Kiln::Rect(left, top, right - left, bottom - top);
}

// The blits below go straight to the image, so it is told here which graphics is drawing. Null
// when the graphics has no destination image, which each caller has to check.
Kiln::Image* destination(Kiln::Graphics* graphics)
{
    Kiln::Image* dest = graphics->mDestImage;
    if (dest)
        dest->SetDrawingGraphics(graphics);
    return dest;
}

Kiln::Rect whole(const Kiln::Image* image)
{
    return Kiln::Rect(0, 0, image->GetWidth(), image->GetHeight());
}

} // namespace

void draw_image(const boost::shared_ptr<Kiln::Image>& image, Kiln::Graphics* graphics, int x, int y)
{
    draw_image_alpha(image.get(), graphics, x, y, 1.0f, 0);
}

void draw_image_alpha(Kiln::Image* image, Kiln::Graphics* graphics, int x, int y, float opacity, int draw_mode)
{
    // The opacity is tested before the conversion, which has no lower limit: -0.5 would become
    // alpha -127.
    if (!image || !graphics || opacity <= 0)
        return;
    draw_image_colored(image, graphics, x, y, opacity_color(opacity), draw_mode);
}

void draw_image_colored(Kiln::Image* image, Kiln::Graphics* graphics, int x, int y, const Kiln::Color& color,
                        int draw_mode)
{
    if (!image || !graphics)
        return;
    Kiln::Image* dest = destination(graphics);
    if (!dest)
        return;
    // The translation is added before rounding, so its fraction counts: a translation of 10.4 and
    // x 3 give 13.4 and draw at 13. Rounding the two parts separately could land one pixel off.
    const int dx = round_half(graphics->mTransX + static_cast<float>(x));
    const int dy = round_half(graphics->mTransY + static_cast<float>(y));
    Kiln::Rect covered(dx, dy, image->GetWidth(), image->GetHeight());
    covered = intersection(covered, whole(dest));
    covered = intersection(covered, graphics->GetClipRect());
    // Below 1 covers both an empty overlap and the negative sizes of rectangles that lie apart.
    if (covered.mWidth < 1 || covered.mHeight < 1)
        return;
    // The source starts as far into the image as clipping cut off. A 20 pixel wide image at dx -5
    // is covered from 0 for 15 pixels, so the source begins at column 5.
    const Kiln::Rect source(covered.mX - dx, covered.mY - dy, covered.mWidth, covered.mHeight);
    dest->Blt(image, covered.mX, covered.mY, source, color, draw_mode);
}

void draw_image_scaled(Kiln::Image* image, Kiln::Graphics* graphics, int x, int y, const Kiln::Color& color,
                       float scale, int draw_mode)
{
    if (!image || !graphics || scale <= 0)
        return;
    // At exactly full size the plain blit does the job without any stretching.
    if (scale == 1.0f) {
        draw_image_colored(image, graphics, x, y, color, draw_mode);
        return;
    }
    Kiln::Image* dest = destination(graphics);
    if (!dest)
        return;
    // Position and size are rounded independently: a 15 pixel wide image at scale 1.5 becomes 22.5
    // and so 23 pixels wide, whatever the fraction of its position.
    const Kiln::Rect target(round_half(graphics->mTransX + static_cast<float>(x)),
                            round_half(graphics->mTransY + static_cast<float>(y)),
                            round_half(scale * static_cast<float>(image->GetWidth())),
                            round_half(scale * static_cast<float>(image->GetHeight())));
    // The target is not cut down here as in the unscaled draw, since that would change the ratio
    // between source and target; the clip rectangle is passed along instead.
    dest->StretchBlt(image, target, whole(image), graphics->GetClipRect(), color, draw_mode, false);
}

void draw_image_scaled_alpha(Kiln::Image* image, Kiln::Graphics* graphics, int x, int y, float opacity,
                             float scale, int draw_mode)
{
    if (!image || !graphics || opacity <= 0 || scale <= 0)
        return;
    draw_image_scaled(image, graphics, x, y, opacity_color(opacity), scale, draw_mode);
}

void draw_image_sized(Kiln::Image* image, Kiln::Graphics* graphics, int x, int y, int width, int height)
{
    if (!image || !graphics || width == 0 || height == 0)
        return;
    // The position goes in without the translation because the call is made on the graphics
    // itself, not on its destination image.
    graphics->DrawImage_stretch(image, x, y, width, height);
}

void draw_image_at(Kiln::Image* image, Kiln::Graphics* graphics, float x, float y, const Kiln::Color& color,
                   int draw_mode)
{
    if (!image || !graphics)
        return;
    // Nothing is rounded on this path, so an image moved by fractions of a pixel keeps them.
    if (Kiln::Image* dest = destination(graphics))
        dest->BltF(image, graphics->mTransX + x, graphics->mTransY + y, whole(image), graphics->GetClipRect(),
                   color, draw_mode);
}

void draw_image_rotated(Kiln::Image* image, Kiln::Graphics* graphics, float x, float y, const Kiln::Color& color,
                        float angle, float center_x, float center_y, int draw_mode)
{
    if (!image || !graphics)
        return;
    // The translation moves only the position. The centre is measured from the image's own corner
    // and must not get it too.
    if (Kiln::Image* dest = destination(graphics))
        dest->BltRotated(image, graphics->mTransX + x, graphics->mTransY + y, whole(image),
                         graphics->GetClipRect(), color, draw_mode, -static_cast<double>(angle), center_x,
                         center_y);
}

void draw_image_rotated_alpha(Kiln::Image* image, Kiln::Graphics* graphics, float x, float y, float opacity,
                              float angle, float center_x, float center_y, int draw_mode)
{
    if (!image || !graphics || opacity <= 0)
        return;
    draw_image_rotated(image, graphics, x, y, opacity_color(opacity), angle, center_x, center_y, draw_mode);
}

void draw_image_rotated_centered(Kiln::Image* image, Kiln::Graphics* graphics, float x, float y,
                                 const Kiln::Color& color, float angle, int draw_mode)
{
    if (!image || !graphics)
        return;
    // The halves are taken in floating point: a 15 pixel wide image turns about 7.5, where an
    // integer division would give 7 and make it wobble.
    draw_image_rotated(image, graphics, x, y, color, angle, static_cast<float>(image->GetWidth()) * 0.5f,
                       static_cast<float>(image->GetHeight()) * 0.5f, draw_mode);
}

void draw_image_rotated_centered_alpha(Kiln::Image* image, Kiln::Graphics* graphics, float x, float y,
                                       float opacity, float angle, int draw_mode)
{
    if (!image || !graphics || opacity <= 0)
        return;
    draw_image_rotated_centered(image, graphics, x, y, opacity_color(opacity), angle, draw_mode);
}

void draw_image_quad(Kiln::Image* image, Kiln::Graphics* graphics, const math::Vector2<float>& p0,
                     const math::Vector2<float>& p1, const math::Vector2<float>& p2, const math::Vector2<float>& p3,
                     const Kiln::Color& color, int draw_mode)
{
    if (!image || !graphics)
        return;
    // The colour travels in the vertices, so the draw mode is the only graphics state to set and
    // restore.
    const uint32_t argb = packed(color);
    auto vertex = [argb](const math::Vector2<float>& p, float u, float v) {
        Kiln::TriVertex t;
        t.x = p.x;
        t.y = p.y;
        t.u = u;
        t.v = v;
        t.color = argb;
        return t;
    };
    // The two triangles share the diagonal from p0 to p2, and each corner keeps the same texture
    // coordinates in both, so the halves meet along it. Each triangle maps its own half of the
    // image.
    const Kiln::TriVertex triangles[2][3] = {{vertex(p0, 0, 0), vertex(p1, 1, 0), vertex(p2, 1, 1)},
                                             {vertex(p0, 0, 0), vertex(p3, 0, 1), vertex(p2, 1, 1)}};
    const int previous_mode = graphics->GetDrawMode();
    graphics->SetDrawMode(draw_mode);
    graphics->DrawTrianglesTex(image, triangles, 2);
    graphics->SetDrawMode(previous_mode);
}

void draw_image_quad_alpha(Kiln::Image* image, Kiln::Graphics* graphics, const math::Vector2<float>& p0,
                           const math::Vector2<float>& p1, const math::Vector2<float>& p2,
                           const math::Vector2<float>& p3, float opacity, int draw_mode)
{
    // Out of range opacities are caught later by the clamp in packed: 1.5 gives 383 and ends as
    // 255, -0.5 gives -127 and ends as 0. The quad is still submitted when the alpha is 0.
    draw_image_quad(image, graphics, p0, p1, p2, p3, Kiln::Color(255, 255, 255, round_half(opacity * 255.0f)),
                    draw_mode);
}

void draw_image_transformed(Kiln::Image* image, Kiln::Graphics* graphics, float x, float y, float scale_x,
                            float scale_y, const Kiln::Color& color, int draw_mode)
{
    if (!image || !graphics)
        return;
    // The matrix draw takes no colour or mode argument, so both are passed through the graphics'
    // state. All three settings are saved first; a return added before they are restored would
    // leak them into later draws.
    const int previous_mode = graphics->GetDrawMode();
    const Kiln::Color previous_color = graphics->GetColor();
    const bool previous_colorize = graphics->GetColorizeImages();
    graphics->SetDrawMode(draw_mode);
    graphics->SetColor(color);
    graphics->SetColorizeImages(true);
    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    Kiln::Matrix3 matrix;
    // The order of these steps matters, as scaling and shifting do not commute. For a 100 pixel
    // wide image at scale_x 2 the horizontal values are -50, then 2, then 200, then x.
    matrix.Translate(-w * 0.5f, -h * 0.5f);
    matrix.Scale(scale_x, scale_y);
    matrix.Translate(w * scale_x, h * scale_y);
    matrix.Translate(x, y);
    graphics->DrawImageMatrix(image, matrix, whole(image), 0.0f, 0.0f);
    graphics->SetDrawMode(previous_mode);
    graphics->SetColor(previous_color);
    graphics->SetColorizeImages(previous_colorize);
}

} // namespace orvel::kiln
