#pragma once
// The geometry of spell figures: a figure (a spell's way points, or the
// points the player drew) is stretched to 64 x 64 and stamped with a pen
// into a mask image, and a drawn mask is compared with a spell's mask. The
// duel's drawing control and the global spell window share these, so both
// judge a drawing alike. A mask pixel is set when its alpha byte (the top
// byte of the ARGB word) is not 0. No state is kept; main thread only.
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>

namespace Kiln {
class Graphics;
class MemoryImage;
} // namespace Kiln
namespace orvel::kiln_game::gui {
class SubjectPointsHolder;
}

namespace orvel::kiln_game::sun_vale {

using FigurePath = std::list<orvel::math::Point2<int>>;

// The side of the square a figure is stretched to.
constexpr float figure_size = 64.0f;

// The figure's way points in walking order: from the first point (by name)
// through the first unvisited linked point each time; the first point is
// repeated at the end when it links to the last one.
void make_position_list(FigurePath& out, const gui::SubjectPointsHolder& ways);
// The smallest x and the smallest y of the ways' points; (0, 0) without any.
orvel::math::Point2<int> figure_origin(const gui::SubjectPointsHolder& ways);
// The bounding box; an empty path leaves the minima at the largest int and
// the maxima at the smallest.
void figure_bounds(const FigurePath& path, int& min_x, int& min_y, int& max_x, int& max_y);
// Every point becomes origin + (point - origin) x factor per axis, rounded
// half away from zero.
void scale_figure(FigurePath& path, float origin_x, float origin_y, float x_factor, float y_factor);
// The path stretched to 64 x 64 on each axis and stamped with the pen into a
// new mask (72 x 72 with an 8 x 8 pen); empty without a pen, or when the
// path is less than one pixel wide or high.
boost::shared_ptr<Kiln::MemoryImage> make_figure_mask(const FigurePath& path,
                                                      const boost::shared_ptr<Kiln::MemoryImage>& pen);
// A cleared image of (path width + pen width) x (path height + pen height)
// with consecutive points joined by stamps, the path's minimum corner at
// (pen width / 2, pen height / 2); empty without a pen or points.
boost::shared_ptr<Kiln::MemoryImage> create_mask_image(const FigurePath& path,
                                                       const boost::shared_ptr<Kiln::MemoryImage>& pen);
// Stamps the pen, centred, at from + (to - from) x i / length for
// i = 0, 1, ... below the length; the end point is left to the next segment.
void draw_stroke_segment(const orvel::math::Point2<int>& to, const boost::shared_ptr<Kiln::MemoryImage>& pen,
                         Kiln::Graphics& graphics, const orvel::math::Point2<int>& from);

// A new image of one colour: the 8 x 8 black pen (0xff000000), the red
// stand-in for a missing spell picture.
boost::shared_ptr<Kiln::MemoryImage> make_solid_image(int width, int height, std::uint32_t argb);

// The share of the reference's set pixels that the drawn mask also sets.
// With `stray`, and when the reference has clear pixels, the share of its
// clear pixels that the drawn mask sets. Drawn pixels beyond the drawn
// image count as clear. A reference without set pixels has no share to
// cover: it gives a quiet NaN, which fails every threshold comparison, so
// such a mask never qualifies, whatever the lowest share asked for (0 would
// pass a threshold of 0 or below).
float compare_figure_masks(Kiln::MemoryImage& reference, Kiln::MemoryImage& drawn, float* stray = nullptr);

} // namespace orvel::kiln_game::sun_vale
