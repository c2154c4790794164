#pragma once
// Image drawing through a Kiln::Graphics with the variations the interface
// draws every frame: at a point with an opacity or a colour, scaled, sized,
// at a fractional position, rotated, mapped onto a quadrilateral and
// transformed; and a recoloured copy of an image (shift_hsi). Positions are
// in the graphics' coordinates (its translation is added). Every function
// does nothing when the image or the graphics is missing, never throws and
// keeps nothing; only shift_hsi allocates.
//
// An opacity becomes the colour (255, 255, 255, round(min(opacity, 1) x 255)).
// The plain draw_image (x, y) of a raw image is BasicSpot.h's.

#include <boost/shared_ptr.hpp>

#include "kiln/fonts/BasicSpot.h"
#include "kiln/graphics/Color.h"
#include "orvel/Math2D.h"

namespace Kiln {
class Graphics;
class Image;
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln {

void draw_image(const boost::shared_ptr<Kiln::Image>& image, Kiln::Graphics* graphics, int x, int y);
// Nothing when opacity <= 0.
void draw_image_alpha(Kiln::Image* image, Kiln::Graphics* graphics, int x, int y, float opacity, int draw_mode);
// Clipped to the destination image and the graphics' clip rectangle.
void draw_image_colored(Kiln::Image* image, Kiln::Graphics* graphics, int x, int y, const Kiln::Color& color,
                        int draw_mode);
// Grows right and down from (x, y); nothing when scale <= 0.
void draw_image_scaled(Kiln::Image* image, Kiln::Graphics* graphics, int x, int y, const Kiln::Color& color,
                       float scale, int draw_mode);
void draw_image_scaled_alpha(Kiln::Image* image, Kiln::Graphics* graphics, int x, int y, float opacity,
                             float scale, int draw_mode);
// The graphics' own colour and mode; nothing when width or height is 0.
void draw_image_sized(Kiln::Image* image, Kiln::Graphics* graphics, int x, int y, int width, int height);
void draw_image_at(Kiln::Image* image, Kiln::Graphics* graphics, float x, float y, const Kiln::Color& color,
                   int draw_mode);
// Rotates by the negated angle about the centre, given in image coordinates.
void draw_image_rotated(Kiln::Image* image, Kiln::Graphics* graphics, float x, float y, const Kiln::Color& color,
                        float angle, float center_x, float center_y, int draw_mode);
void draw_image_rotated_alpha(Kiln::Image* image, Kiln::Graphics* graphics, float x, float y, float opacity,
                              float angle, float center_x, float center_y, int draw_mode);
void draw_image_rotated_centered(Kiln::Image* image, Kiln::Graphics* graphics, float x, float y,
                                 const Kiln::Color& color, float angle, int draw_mode);
void draw_image_rotated_centered_alpha(Kiln::Image* image, Kiln::Graphics* graphics, float x, float y,
                                       float opacity, float angle, int draw_mode);
// p0 is the image's top-left corner, p1 top-right, p2 bottom-right, p3
// bottom-left.
void draw_image_quad(Kiln::Image* image, Kiln::Graphics* graphics, const math::Vector2<float>& p0,
                     const math::Vector2<float>& p1, const math::Vector2<float>& p2, const math::Vector2<float>& p3,
                     const Kiln::Color& color, int draw_mode);
// The opacity (0 to 1) is not clamped here.
void draw_image_quad_alpha(Kiln::Image* image, Kiln::Graphics* graphics, const math::Vector2<float>& p0,
                           const math::Vector2<float>& p1, const math::Vector2<float>& p2,
                           const math::Vector2<float>& p3, float opacity, int draw_mode);
// Scaled about the image centre through the graphics' matrix draw.
void draw_image_transformed(Kiln::Image* image, Kiln::Graphics* graphics, float x, float y, float scale_x,
                            float scale_y, const Kiln::Color& color, int draw_mode);

// A new image with hue, saturation and intensity shifted; fully transparent
// pixels are copied bit for bit. Hue runs 0..1 (wrapped once), saturation
// 0..1 and intensity 0..255 (both clamped). Opaque black stays black.
boost::shared_ptr<Kiln::MemoryImage> shift_hsi(Kiln::Image* image, float hue_shift, float saturation_shift,
                                               float intensity_shift);
// The recolouring that character pieces in the HSB colour mode get: the
// same operation as shift_hsi under the name the game layers call it by.
inline boost::shared_ptr<Kiln::MemoryImage> adjust_image_hsi(Kiln::Image* image, float hue_shift,
                                                             float saturation_shift, float intensity_shift)
{
    return shift_hsi(image, hue_shift, saturation_shift, intensity_shift);
}
// rgb: red, green, blue 0..255; hsi: hue 0..1, saturation 0..1, intensity
// 0..255. hsi_to_rgb truncates each channel and clamps it to [0, 255].
void rgb_to_hsi(const float rgb[3], float hsi[3]);
void hsi_to_rgb(const float hsi[3], float rgb[3]);

} // namespace orvel::kiln
