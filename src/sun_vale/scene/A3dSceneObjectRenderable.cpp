/*
 * Places, draws and hit-tests an animation, with all of its state held in render_. A hit test
 * turns the map point into the animation's own unscaled coordinates, rejects it by the box, and
 * only then asks for a pixel. Pixel answers are filled in lazily in a table that current_hits
 * rebuilds when the animation, its time or its mirroring differs from the remembered one. Position
 * and scale are not part of that key, because they are already taken out of the point.
 */
#include "sun_vale/scene/A3dSceneObjectRenderable.h"

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

// Half away from zero, as lround, without a library call for the values a
// map holds: in double precision value + 0.5 is exact for every float.
int round_away(float value)
{
    if (!(std::fabs(value) < 1e9f))
        return static_cast<int>(std::lround(value));
    // The cast cuts toward zero, so the half is added away from zero first: 2.5 becomes 3, -2.5
    // becomes -3 and 2.4 becomes 2.
    const double v = value;
    return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5);
}

// Larger boxes are tested pixel by pixel without being remembered.
constexpr long long max_remembered_pixels = 1 << 20;

// The integers i with low <= i < high, as a start and a count; none for an
// empty, reversed or unbounded range.
std::pair<int, int> integer_span(float low, float high)
{
    if (!(low < high) || !std::isfinite(low) || !std::isfinite(high) || low < -1e9f || high > 1e9f)
        return {0, 0};
    // Rounding both ends up yields a half-open range: from -1.5 to 2.5 it starts at -1 and counts
    // 4, that is -1, 0, 1 and 2. The 1e9 limits above keep the count within an int.
    const int first = static_cast<int>(std::ceil(low));
    const int end = static_cast<int>(std::ceil(high));
    return {first, std::max(0, end - first)};
}

} // namespace

A3dSceneObjectRenderable::A3dSceneObjectRenderable(const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation)
{
    render_.set_animation(animation);
}

void A3dSceneObjectRenderable::set_position(const orvel::math::Point2<int>& position)
{
    render_.set_position(static_cast<float>(position.x), static_cast<float>(position.y));
}

orvel::math::Point2<int> A3dSceneObjectRenderable::position() const
{
    const auto [x, y] = render_.position();
    return {round_away(x), round_away(y)};
}

orvel::math::Dimensions2<int> A3dSceneObjectRenderable::dimensions() const
{
    const orvel::kiln::a3d::FloatRect box = render_.out_box();
    return {round_away(box.right - box.left), round_away(box.bottom - box.top)};
}

bool A3dSceneObjectRenderable::inside(const orvel::math::Point2<int>& point) const
{
    const orvel::math::Point2<int> origin = position();
    int x = point.x - origin.x;
    int y = point.y - origin.y;
    const float scale = render_.scale();
    if (!(scale > 0.0f))
        return false;
    // At scale 2, a point 11 pixels right of the origin is tested at 5.5, rounded to 6.
    if (scale != 1.0f) {
        x = round_away(static_cast<float>(x) / scale);
        y = round_away(static_cast<float>(y) / scale);
    }
    // current_hits dereferences the animation, so it may be called only after this check.
    if (!render_.animation())
        return false;
    const Hits& hits = current_hits();
    // The box test of the pixel test itself, on the remembered box.
    const float fx = static_cast<float>(hits.mirrored ? -x : x);
    const float fy = static_cast<float>(y);
    const auto& r = hits.box;
    if (!(r.right >= r.left && r.bottom >= r.top && r.left <= fx && fx < r.right && r.top <= fy && fy < r.bottom))
        return false;
    const int column = static_cast<int>(fx) - hits.left;
    const int row = y - hits.top;
    // No table exists for a box that is too large or unbounded; such points are drawn and tested
    // afresh each time.
    if (hits.pixels.empty() || column < 0 || row < 0 || column >= hits.width || row >= hits.height)
        return (render_.get_pixel(x, y) >> 24) != 0;
    // The table is indexed by the mirrored column, while get_pixel takes the unmirrored x. A
    // change of mirroring drops the table, so one cell never mixes two different points.
    std::uint8_t& known = hits_.pixels[std::size_t(row) * std::size_t(hits.width) + std::size_t(column)];
    if (known == 0)
        known = (render_.get_pixel(x, y) >> 24) != 0 ? 2 : 1;
    return known == 2;
}

const A3dSceneObjectRenderable::Hits& A3dSceneObjectRenderable::current_hits() const
{
    // forget_hits empties the remembered animation, so this comparison then fails for a real one
    // and the table is rebuilt.
    if (hits_.animation == render_.animation() && hits_.time == render_.time() &&
        hits_.mirrored == render_.mirrored())
        return hits_;
    hits_.animation = render_.animation();
    hits_.time = render_.time();
    hits_.mirrored = render_.mirrored();
    hits_.box = hits_.animation->dimensions(hits_.time);
    const auto [left, width] = integer_span(hits_.box.left, hits_.box.right);
    const auto [top, height] = integer_span(hits_.box.top, hits_.box.bottom);
    hits_.left = left;
    hits_.top = top;
    hits_.width = width;
    hits_.height = height;
    hits_.pixels.clear();
    if (static_cast<long long>(width) * height <= max_remembered_pixels)
        hits_.pixels.assign(std::size_t(width) * std::size_t(height), 0);
    return hits_;
}

void A3dSceneObjectRenderable::on_update(float seconds)
{
    if (is_visible())
        render_.update(seconds);
}

void A3dSceneObjectRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (graphics)
        render_.render(*graphics);
}

} // namespace orvel::kiln_game::sun_vale
