/*
 * Turns way points or drawn points into pen-stamped masks and measures how well two masks overlap.
 * Way points become a path through make_position_list; make_figure_mask then finds the path's box,
 * stretches a copy and passes it to create_mask_image, which draws one stroke per pair of
 * neighbouring points. compare_figure_masks reads the pixels of two finished masks from the same
 * top left corner and does no aligning of its own, so both should be built by the same route and
 * with the same pen size.
 */
#include "sun_vale/duel/FigureMasks.h"

#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

namespace {

// The int cast truncates toward zero, so the half is added away from zero first: 2.5 gives 3 and
// -2.5 gives -3.
int round_away(float value)
{
    return static_cast<int>(value >= 0.0f ? value + 0.5f : value - 0.5f);
}

bool alpha_set(std::uint32_t argb)
{
    return (argb >> 24) != 0;
}

} // namespace

void make_position_list(FigurePath& out, const gui::SubjectPointsHolder& ways)
{
    orvel::ProfileScope profile("UseSpellScreenControl::make_position_list");
    out.clear();
    std::vector<gui::SubjectPointsHolder::PointPtr> points;
    ways.all_points(points);
    if (points.empty())
        return;
    // Points are remembered by name, which ends the walk on a closed figure. The walk never backs
    // up: at a fork it takes one branch, and points reachable only through the other are left out.
    std::set<std::string> visited;
    gui::SubjectPointsHolder::PointPtr current = points.front();
    const std::string first = current->name();
    std::string last;
    while (current) {
        visited.insert(current->name());
        out.push_back(current->position());
        last = current->name();
        std::vector<gui::SubjectPointsHolder::PointPtr> linked;
        ways.linked_points(current->name(), linked);
        // Cleared before the search, so the loop ends when no unvisited neighbour is found.
        current.reset();
        for (const auto& next : linked)
            if (next && !visited.count(next->name())) {
                current = next;
                break;
            }
    }
    // Three points A, B, C linked in a ring give A, B, C, A, so the closing stroke is drawn too.
    // The test of first against last keeps a single point from being listed twice.
    if (!first.empty() && !last.empty() && first != last && ways.are_linked(first, last))
        out.push_back(points.front()->position());
}

orvel::math::Point2<int> figure_origin(const gui::SubjectPointsHolder& ways)
{
    std::vector<gui::SubjectPointsHolder::PointPtr> points;
    ways.all_points(points);
    if (points.empty())
        return {0, 0};
    orvel::math::Point2<int> origin{INT_MAX, INT_MAX};
    for (const auto& point : points) {
        origin.x = std::min(origin.x, point->position().x);
        origin.y = std::min(origin.y, point->position().y);
    }
    return origin;
}

void figure_bounds(const FigurePath& path, int& min_x, int& min_y, int& max_x, int& max_y)
{
    min_x = min_y = INT_MAX;
    max_x = max_y = INT_MIN;
    for (const auto& point : path) {
        min_x = std::min(min_x, point.x);
        min_y = std::min(min_y, point.y);
        max_x = std::max(max_x, point.x);
        max_y = std::max(max_y, point.y);
    }
}

void scale_figure(FigurePath& path, float origin_x, float origin_y, float x_factor, float y_factor)
{
    for (auto& point : path) {
        point.x = round_away(origin_x + (static_cast<float>(point.x) - origin_x) * x_factor);
        point.y = round_away(origin_y + (static_cast<float>(point.y) - origin_y) * y_factor);
    }
}

boost::shared_ptr<Kiln::MemoryImage> make_figure_mask(const FigurePath& path,
                                                      const boost::shared_ptr<Kiln::MemoryImage>& pen)
{
    if (!pen || path.empty())
        return {};
    // A copy, because scale_figure rewrites the points in place and the caller's path must stay as
    // it was.
    FigurePath scaled = path;
    int min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    figure_bounds(scaled, min_x, min_y, max_x, max_y);
    // Widths as floats: far-apart points cannot overflow the difference.
    const float width = static_cast<float>(max_x) - static_cast<float>(min_x);
    const float height = static_cast<float>(max_y) - static_cast<float>(min_y);
    // Both sizes are divisors below; a straight horizontal or vertical line has one of them at 0
    // and gets no mask.
    if (width < 1.0f || height < 1.0f)
        return {};
    // The minimum corner stays put and each axis has its own factor. A box 32 wide and 128 high at
    // (10, 20) gets factors 2 and 0.5, so its far corner (42, 148) moves to (74, 84).
    scale_figure(scaled, static_cast<float>(min_x), static_cast<float>(min_y), figure_size / width,
                 figure_size / height);
    return create_mask_image(scaled, pen);
}

boost::shared_ptr<Kiln::MemoryImage> create_mask_image(const FigurePath& path,
                                                       const boost::shared_ptr<Kiln::MemoryImage>& pen)
{
    if (!pen || path.empty())
        return {};
    int min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    figure_bounds(path, min_x, min_y, max_x, max_y);
    const int pen_width = pen->GetWidth();
    const int pen_height = pen->GetHeight();
    boost::shared_ptr<Kiln::MemoryImage> mask(new Kiln::MemoryImage());
    mask->Create(max_x - min_x + pen_width, max_y - min_y + pen_height);
    mask->ClearBits();
    Kiln::Graphics graphics(mask.get());
    // Leaves room for half a pen around the path. With an 8 x 8 pen and a 64 wide path the
    // leftmost point lands on x = 4 and its stamp starts at 0; the rightmost lands on 68 and its
    // stamp ends at 71, the last column of 72.
    const orvel::math::Point2<int> shift{pen_width / 2 - min_x, pen_height / 2 - min_y};
    // The empty check above makes stepping past the first point valid. A path of one point has no
    // segment and gives a mask with nothing set.
    auto previous = path.begin();
    for (auto next = std::next(previous); next != path.end(); previous = next++) {
        const orvel::math::Point2<int> from{previous->x + shift.x, previous->y + shift.y};
        const orvel::math::Point2<int> to{next->x + shift.x, next->y + shift.y};
        draw_stroke_segment(to, pen, graphics, from);
    }
    return mask;
}

void draw_stroke_segment(const orvel::math::Point2<int>& to, const boost::shared_ptr<Kiln::MemoryImage>& pen,
                         Kiln::Graphics& graphics, const orvel::math::Point2<int>& from)
{
    if (!pen)
        return;
    const float dx = static_cast<float>(to.x) - static_cast<float>(from.x);
    const float dy = static_cast<float>(to.y) - static_cast<float>(from.y);
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two equal neighbouring points add no stamp.
    if (!(length > 0.0f))
        return;
    const int half_width = pen->GetWidth() / 2;
    const int half_height = pen->GetHeight() / 2;
    // Stamps lie one pixel apart along the line, which leaves no gaps. From (0, 0) to (3, 4) the
    // length is 5 and i runs from 0 to 4: i = 1 stamps at (0.6, 0.8), rounded to (1, 1), and i = 4
    // at (2.4, 3.2), rounded to (2, 3).
    for (int i = 0; static_cast<float>(i) < length; ++i) {
        const float t = static_cast<float>(i) / length;
        const int x = round_away(static_cast<float>(from.x) + dx * t);
        const int y = round_away(static_cast<float>(from.y) + dy * t);
        graphics.DrawImage(pen.get(), x - half_width, y - half_height);
    }
}

float compare_figure_masks(Kiln::MemoryImage& reference, Kiln::MemoryImage& drawn, float* stray)
{
    const int width = reference.GetWidth();
    const int height = reference.GetHeight();
    const int drawn_width = drawn.GetWidth();
    const int drawn_height = drawn.GetHeight();
    const std::uint32_t* reference_bits = width > 0 && height > 0 ? reference.GetBits() : nullptr;
    const std::uint32_t* drawn_bits = drawn_width > 0 && drawn_height > 0 ? drawn.GetBits() : nullptr;
    std::uint64_t set_count = 0, covered = 0, clear_count = 0, stray_count = 0;
    // Only the reference's area is walked, so drawn pixels beyond its width or height count
    // neither as covered nor as stray.
    for (int y = 0; reference_bits && y < height; ++y) {
        const std::uint32_t* row = reference_bits + std::size_t(y) * std::size_t(width);
        const std::uint32_t* drawn_row =
            drawn_bits && y < drawn_height ? drawn_bits + std::size_t(y) * std::size_t(drawn_width) : nullptr;
        for (int x = 0; x < width; ++x) {
            const bool painted = drawn_row && x < drawn_width && alpha_set(drawn_row[x]);
            if (alpha_set(row[x])) {
                ++set_count;
                covered += painted ? 1 : 0;
            } else {
                ++clear_count;
                stray_count += painted ? 1 : 0;
            }
        }
    }
    // Without clear pixels the caller's value is left untouched, so it has to be set before the
    // call. With 400 clear pixels of which 20 are painted the stray share is 0.05.
    if (stray && clear_count > 0)
        *stray = static_cast<float>(stray_count) / static_cast<float>(clear_count);
    return set_count > 0 ? static_cast<float>(covered) / static_cast<float>(set_count)
                         : std::numeric_limits<float>::quiet_NaN();
}

boost::shared_ptr<Kiln::MemoryImage> make_solid_image(int width, int height, std::uint32_t argb)
{
    boost::shared_ptr<Kiln::MemoryImage> image(new Kiln::MemoryImage());
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    // The sizes must not be negative: the cast to size_t would turn such a size into a huge count.
    std::fill(bits, bits + std::size_t(width) * std::size_t(height), argb);
    // The pixels were written through the raw pointer and not by a drawing call, so the image has
    // to be told.
    image->MarkBitsChanged();
    return image;
}

} // namespace orvel::kiln_game::sun_vale
