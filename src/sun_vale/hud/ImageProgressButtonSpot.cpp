/*
 * Draws a button picture cut off on the right according to a progress value. The picture and its
 * position for the current state come from the base spot, and draw replaces the base drawing with
 * a partial copy. The progress field is read at each draw, so a new value shows at the next one.
 */
#include "sun_vale/hud/ImageProgressButtonSpot.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/MathUtils.h"
#include "orvel/Profiler.h"

namespace orvel::kiln_game::sun_vale {

ImageProgressButtonSpot::ImageProgressButtonSpot(const std::string& path, const std::string& manager_id,
                                                 const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                                                 float fill)
    : gui::ImageButtonSpot({}, {}, {}, {}, path, manager_id, images, false), progress(fill)
{
}

// The source rectangle starts at the picture's left edge and keeps its full height, so the visible
// part grows rightwards from a fixed position.
void ImageProgressButtonSpot::draw(Kiln::Graphics* graphics, State state)
{
    orvel::ProfileScope profile("ImageProgressButtonSpot::draw");
    const orvel::math::Point2<int> at = position(state);
    const boost::shared_ptr<Kiln::Image>& picture = image(state);
    if (!graphics || !picture)
        return;
    // The share comes from saved learn progress over data's units: kept in
    // 0..1 (a NaN as nothing) so that the width is defined and within the
    // picture.
    const float share = orvel::math::clamp_number(progress, 0.0f, 1.0f);
    // Adding 0.5 before the cast rounds to the nearest pixel: a 50 pixel picture at 0.25 gives
    // 12.5 and so 13 pixels.
    const int width = static_cast<int>(static_cast<float>(picture->GetWidth()) * share + 0.5f);
    graphics->DrawImage_src(picture.get(), at.x, at.y, Kiln::Rect(0, 0, width, picture->GetHeight()));
}

// Returns the spot as the base type, the form in which a button takes its spots.
boost::shared_ptr<gui::ButtonWithSpots::BaseSpot>
make_image_progress_button_spot(const std::string& path, const std::string& manager_id,
                                const boost::shared_ptr<orvel::kiln::ImageLoader>& images, float progress)
{
    return boost::shared_ptr<gui::ButtonWithSpots::BaseSpot>(
        new ImageProgressButtonSpot(path, manager_id, images, progress));
}

} // namespace orvel::kiln_game::sun_vale
