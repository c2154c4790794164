/*
 * Draws the crossing picture, scaled to a wanted width, into a new memory picture that keeps the
 * crossing's own height.
 */
#include "ash_hollow/screens/tasks/StrikeThroughImage.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/MathUtils.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

boost::shared_ptr<Kiln::MemoryImage> make_strike_through_image(Kiln::Image* crossing, int width)
{
    if (!crossing || width < 1 || crossing->GetWidth() < 1 || crossing->GetHeight() < 1)
        return {};
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, crossing->GetHeight());
    const float scale = static_cast<float>(width) / static_cast<float>(crossing->GetWidth());
    // The scaled height keeps the proportions, while the picture stays at the original height. A
    // 200 by 20 crossing at width 300 is drawn 300 by 30, and the lowest 10 rows fall outside.
    const int height = orvel::math::round_to_int(static_cast<float>(crossing->GetHeight()) * scale);
    Kiln::Graphics graphics(image.get());
    graphics.DrawImage_stretch(crossing, 0, 0, width, height);
    return image;
}

} // namespace orvel::kiln_game::ash_hollow
