/*
 * Draws a horizontal slice of one picture as a progress bar. The fill is turned into whole pixels
 * on every draw, so a caller only has to change the public value.
 */
#include "sun_vale/hud/SpotsPanelImageProgressSpot.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::sun_vale {

SpotsPanelImageProgressSpot::SpotsPanelImageProgressSpot(
    const std::string& path, const std::string& manager_id,
    const boost::shared_ptr<orvel::kiln::ImageLoader>& images, float fill)
    : SpotsPanelImageSpot(boost::shared_ptr<Kiln::Image>(), false, path, manager_id, images), progress(fill)
{
    // False is the default when the property is absent. The updater gets the address of the same
    // member that draw() reads each time, so the fill side is not cached anywhere else.
    inverse_oriented_ = holder_.bool_value("inverse_oriented", false,
                                           orvel::properties::make_value_updater<bool>(&inverse_oriented_));
}

void SpotsPanelImageProgressSpot::draw(Kiln::Graphics* graphics, const orvel::math::Point2<int>& panel)
{
    if (!graphics || !image_)
        return;
    orvel::math::Point2<int> at;
    position(at);
    at.x += panel.x;
    at.y += panel.y;
    const int width = image_->GetWidth();
    const int height = image_->GetHeight();
    // The source rectangle stays within the picture whatever the progress
    // (above 1, below 0 or no number).
    const float share = progress > 0.0f ? (progress < 1.0f ? progress : 1.0f) : 0.0f;
    // Rounded to the nearest pixel: a picture 200 wide at 0.254 gives 50.8, which becomes 51.
    const int filled = static_cast<int>(static_cast<float>(width) * share + 0.5f);
    // From the right, the target and the source shift by the same amount, so the visible part
    // stays in its place: with 50 of 200 filled, columns 150 to 199 are drawn at x + 150.
    if (!inverse_oriented_)
        graphics->DrawImage_src(image_.get(), at.x, at.y, Kiln::Rect(0, 0, filled, height));
    else
        graphics->DrawImage_src(image_.get(), at.x + width - filled, at.y,
                                Kiln::Rect(width - filled, 0, filled, height));
}

boost::shared_ptr<SpotsPanelImageProgressSpot>
make_spots_panel_image_progress_spot(const std::string& path, const std::string& manager_id,
                                     const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                                     float progress)
{
    return boost::shared_ptr<SpotsPanelImageProgressSpot>(
        new SpotsPanelImageProgressSpot(path, manager_id, images, progress));
}

} // namespace orvel::kiln_game::sun_vale
