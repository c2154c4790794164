/*
 * Builds a fixed-size transparent image and blends a moved, scaled picture into it.
 */
#include "sun_vale/info/TrophyImageBox.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

boost::shared_ptr<Kiln::MemoryImage> make_image_box(const orvel::math::Dimensions2<int>& size,
                                                    const orvel::math::Vector2<int>& offset,
                                                    Kiln::Image* picture, float scale)
{
    if (size.width <= 0 || size.height <= 0)
        return {};
    auto box = boost::make_shared<Kiln::MemoryImage>();
    box->Create(size.width, size.height);
    // Clearing comes before the drawing, so the picture blends onto transparent pixels.
    box->ClearBits();
    if (picture) {
        // The graphics object draws straight into the box and ends with this block, before the box
        // is handed out.
        Kiln::Graphics graphics(box.get());
        orvel::kiln::draw_image_scaled_alpha(picture, &graphics, offset.x, offset.y, 1.0f, scale, 0);
    }
    return box;
}

} // namespace orvel::kiln_game::sun_vale
