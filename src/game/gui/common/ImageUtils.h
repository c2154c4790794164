#pragma once
// Image utilities the game subsystems share: pixel tests for hit testing,
// derived images (grey version, soft round spot, glow or outline layer),
// alpha masking and saving as PNG. Pixels are 32-bit, alpha in the top byte,
// then red, green and blue, read and written through image locks; an image
// that hands out no pixels counts as transparent. Coordinates are compared
// unsigned, so negative ones lie outside. Main thread only.

#include "kiln/graphics/Color.h"
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln_game {

bool is_opaque_at(Kiln::Image* image, const orvel::math::Point2<int>& point);
bool is_transparent_at(Kiln::Image* image, const orvel::math::Point2<int>& point);

// Whether the visible pixels of the second image, placed at its position,
// lie only on visible pixels of the first; false when the rectangles do not
// overlap (touching edges included).
bool image_within_shape(const orvel::math::Point2<int>& first_position, const orvel::math::Point2<int>& second_position,
                        Kiln::Image* first, Kiln::Image* second);

// Each colour moved toward the pixel's grey by the factor (1: plain grey,
// 0: a copy); alpha kept.
boost::shared_ptr<Kiln::MemoryImage> make_desaturated_image(Kiln::Image* image, float factor);

// A 2r x 2r round spot of the colour, opaque at its centre (r, r) and fading
// to transparent at the radius.
boost::shared_ptr<Kiln::MemoryImage> make_soft_spot_image(const Kiln::Color& color, unsigned radius);

// A layer to draw with the image: a glow of the colour along the edge of the
// shape (the pixels whose alpha is at least the threshold). Mode 0 glows
// inside the shape, 1 outside, 2 on both sides; modes 1 and 2 make the layer
// larger by the radius on every side and report its offset from the image,
// (-radius, -radius), when `offset` is given. With recolour, the pixels
// below the threshold that are not transparent are copied in the glow
// colour. A negative radius counts as 0.
boost::shared_ptr<Kiln::MemoryImage> make_glow_image(Kiln::Image* image, const Kiln::Color& color, int mode,
                                                     uint8_t threshold, int radius, bool recolour,
                                                     orvel::math::Point2<int>* offset);

// Combines the mask's alpha into the target's where they overlap, the mask's
// (0, 0) on the target's `offset`: mode 0 multiplies, 1 adds, 2 subtracts,
// 3 replaces, other modes change nothing. Colours are kept.
void apply_alpha_mask(Kiln::Image* target, Kiln::Image* mask, const orvel::math::Point2<int>& offset, int mode);

// Writes the image as a PNG file, creating the missing folders; false when
// it could not be written.
bool save_image_file(const std::string& path, Kiln::Image* image);

} // namespace orvel::kiln_game
