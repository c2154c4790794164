#include "sun_vale/scene/A3dSceneObjectRenderable.h"

#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

int round_away(float value)
{
    return static_cast<int>(std::lround(value));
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
    if (scale != 1.0f) {
        x = round_away(static_cast<float>(x) / scale);
        y = round_away(static_cast<float>(y) / scale);
    }
    return (render_.get_pixel(x, y) >> 24) != 0;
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
