/*
 * Shows a still picture by passing position and drawing on to an inner ImageRenderable, which
 * holds both the image and its place. Size and hit tests read the image from there and treat a
 * missing one as empty.
 */
#include "sun_vale/scene/ImageSceneObjectRenderable.h"

#include "game/gui/common/ImageUtils.h"
#include "kiln/graphics/Image.h"

namespace orvel::kiln_game::sun_vale {

ImageSceneObjectRenderable::ImageSceneObjectRenderable(const boost::shared_ptr<Kiln::Image>& image)
    : image_renderable_(image, 0)
{
}

void ImageSceneObjectRenderable::set_position(const orvel::math::Point2<int>& position)
{
    image_renderable_.set_position(position);
}

orvel::math::Point2<int> ImageSceneObjectRenderable::position() const
{
    return image_renderable_.position();
}

orvel::math::Dimensions2<int> ImageSceneObjectRenderable::dimensions() const
{
    const boost::shared_ptr<Kiln::Image>& picture = image_renderable_.image();
    if (!picture)
        return {0, 0};
    return {picture->GetWidth(), picture->GetHeight()};
}

bool ImageSceneObjectRenderable::inside(const orvel::math::Point2<int>& point) const
{
    const boost::shared_ptr<Kiln::Image>& picture = image_renderable_.image();
    if (!picture)
        return false;
    const orvel::math::Point2<int> origin = position();
    const orvel::math::Point2<int> local(point.x - origin.x, point.y - origin.y);
    // The bounds come first so that only pixels within the picture are looked up. For a 10 by 10
    // image at (100, 50), the point (109, 59) becomes (9, 9) and is looked up, while (110, 50)
    // becomes (10, 0) and misses.
    if (local.x < 0 || local.y < 0 || local.x >= picture->GetWidth() || local.y >= picture->GetHeight())
        return false;
    return is_opaque_at(picture.get(), local);
}

void ImageSceneObjectRenderable::on_draw(Kiln::Graphics* graphics)
{
    image_renderable_.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
