/*
 * Shows one picture in a panel, either handed in by the maker or loaded by the name in the "image"
 * property. Property updaters keep the picture, position and alignment words current; position()
 * turns these into a top-left corner using the picture's size, and draw adds the panel position to
 * that corner.
 */
#include "game/gui/spots/SpotsPanelImageSpot.h"

#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::gui {

SpotsPanelImageSpot::SpotsPanelImageSpot(const boost::shared_ptr<Kiln::Image>& image, bool image_given,
                                         const std::string& path, const std::string& manager_id,
                                         const boost::shared_ptr<orvel::kiln::ImageLoader>& images)
    : holder_(path, manager_id), image_loader_(images), image_(image)
{
    using orvel::kiln::TextPropertyUpdater;
    // A given image leaves the property unregistered, so no later change of "image" can replace
    // it.
    if (!image_given) {
        holder_.value("image", "", TextPropertyUpdater::make([this](const std::string& name) {
                          // The old picture is let go before loading, so without a loader the spot
                          // ends up empty instead of showing the picture of the previous name.
                          image_.reset();
                          if (image_loader_)
                              image_loader_->load(image_, name);
                      }));
    }
    holder_.value("position", orvel::math::Point2<int>(0, 0),
                  orvel::properties::make_property_value_updater<orvel::math::Point2<int>>(
                      [this](const orvel::math::Point2<int>& p) { position_ = p; }));
    holder_.value("h_align", "left",
                  TextPropertyUpdater::make([this](const std::string& w) { h_align_ = w; }));
    holder_.value("v_align", "top",
                  TextPropertyUpdater::make([this](const std::string& w) { v_align_ = w; }));
    // The selecters list the words offered for the alignment properties. Without a registry this
    // step is skipped, and the alignment itself still works.
    if (orvel::properties::ValueSelecters* selecters = orvel::properties::value_selecters()) {
        using orvel::properties::make_strings_selecter;
        orvel::properties::value_selecters_register(
            *selecters, path, "h_align", make_strings_selecter("left; center; right", false, false, false));
        orvel::properties::value_selecters_register(
            *selecters, path, "v_align", make_strings_selecter("top; center; bottom", false, false, false));
    }
}

void SpotsPanelImageSpot::update(float) {}

void SpotsPanelImageSpot::dimensions(orvel::math::Dimensions2<int>& out)
{
    orvel::ProfileScope scope("SpotsPanelImageSpot::dimensions");
    out = image_ ? orvel::math::Dimensions2<int>(image_->GetWidth(), image_->GetHeight())
                 : orvel::math::Dimensions2<int>(0, 0);
}

// The alignment says which point of the picture lies on the position. With position 200 and width
// 101, "left" starts at 200, "center" at 200 - 50 = 150 and "right" at 99. An unknown word acts as
// "left" or "top". An empty picture has size 0, so its position does not shift.
void SpotsPanelImageSpot::position(orvel::math::Point2<int>& out)
{
    out = {position_.x + offset_.x, position_.y + offset_.y};
    orvel::math::Dimensions2<int> d;
    dimensions(d);
    if (h_align_ == "right")
        out.x -= d.width;
    else if (h_align_ == "center")
        out.x -= d.width / 2;
    if (v_align_ == "bottom")
        out.y -= d.height;
    else if (v_align_ == "center")
        out.y -= d.height / 2;
}

void SpotsPanelImageSpot::draw(Kiln::Graphics* graphics, const orvel::math::Point2<int>& panel)
{
    orvel::ProfileScope scope("SpotsPanelImageSpot::draw");
    if (!image_)
        return;
    orvel::math::Point2<int> p;
    position(p);
    orvel::kiln::draw_image(image_, graphics, p.x + panel.x, p.y + panel.y);
}

boost::shared_ptr<SpotsPanelImageSpot>
make_spots_panel_image_spot(const std::string& path, const std::string& manager_id,
                            const boost::shared_ptr<orvel::kiln::ImageLoader>& images)
{
    return boost::make_shared<SpotsPanelImageSpot>(nullptr, false, path, manager_id, images);
}

boost::shared_ptr<SpotsPanelImageSpot>
make_spots_panel_image_spot(const boost::shared_ptr<Kiln::Image>& image, const std::string& path,
                            const std::string& manager_id,
                            const boost::shared_ptr<orvel::kiln::ImageLoader>& images)
{
    // The flag is passed as true even when the image pointer is empty; the spot then stays blank
    // and does not fall back on the "image" property.
    return boost::make_shared<SpotsPanelImageSpot>(image, true, path, manager_id, images);
}

} // namespace orvel::kiln_game::gui
