/*
 * Fills one rectangle whose position, size and colour come from a property node. The constructor
 * registers the three properties with updaters that write into the fields, and draw and the bounds
 * read those fields, so a property change shows at the next draw.
 */
#include "game/gui/spots/SpotsPanelColorSpot.h"

#include "kiln/graphics/Graphics.h"
#include "orvel/Profiler.h"
#include "properties/ValueUpdaters.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::gui {

// The updaters capture this, so the spot has to stay at one address for as long as its holder
// lives; the factory makes it in shared storage.
SpotsPanelColorSpot::SpotsPanelColorSpot(const std::string& path, const std::string& manager_id)
    : holder_(path, manager_id)
{
    using orvel::properties::make_property_value_updater;
    holder_.value("position", orvel::math::Point2<int>(0, 0),
                  make_property_value_updater<orvel::math::Point2<int>>(
                      [this](const orvel::math::Point2<int>& p) { position_ = p; }));
    holder_.value("dimensions", orvel::math::Dimensions2<int>(50, 50),
                  make_property_value_updater<orvel::math::Dimensions2<int>>(
                      [this](const orvel::math::Dimensions2<int>& d) { dimensions_ = d; }));
    holder_.value("color", Kiln::Color(255, 255, 255, 255),
                  make_property_value_updater<Kiln::Color>([this](const Kiln::Color& c) { color_ = c; }));
}

void SpotsPanelColorSpot::update(float) {}

void SpotsPanelColorSpot::position(orvel::math::Point2<int>& out)
{
    out = {position_.x + offset_.x, position_.y + offset_.y};
}

void SpotsPanelColorSpot::dimensions(orvel::math::Dimensions2<int>& out)
{
    out = dimensions_;
}

void SpotsPanelColorSpot::draw(Kiln::Graphics* graphics, const orvel::math::Point2<int>& panel)
{
    orvel::ProfileScope scope("SpotsPanelColorSpot::draw");
    const Kiln::Color previous = graphics->GetColor();
    graphics->SetColor(color_);
    // Three parts add up: position 10, offset 5 and panel 100 fill from x 115. position() gives
    // 15, without the panel.
    graphics->FillRect(position_.x + offset_.x + panel.x, position_.y + offset_.y + panel.y,
                       dimensions_.width, dimensions_.height);
    graphics->SetColor(previous);
}

boost::shared_ptr<SpotsPanelColorSpot> make_spots_panel_color_spot(const std::string& path,
                                                                   const std::string& manager_id)
{
    return boost::make_shared<SpotsPanelColorSpot>(path, manager_id);
}

} // namespace orvel::kiln_game::gui
