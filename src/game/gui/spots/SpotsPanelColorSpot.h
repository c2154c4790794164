#pragma once
// orvel::kiln_game::gui::SpotsPanelColorSpot: a filled rectangle in a spots
// panel, white 50 x 50 at the panel position unless its properties say
// otherwise. It has no alignment. Main thread only.

#include "game/gui/spots/SpotsPanel.h"
#include "kiln/graphics/Color.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::gui {

class SpotsPanelColorSpot : public SpotsPanel::BaseSpot
{
public:
    SpotsPanelColorSpot(const std::string& path, const std::string& manager_id);

    void update(float seconds) override;
    void draw(Kiln::Graphics* graphics, const orvel::math::Point2<int>& panel) override;
    void position(orvel::math::Point2<int>& out) override;
    void dimensions(orvel::math::Dimensions2<int>& out) override;

    void set_offset(const orvel::math::Point2<int>& offset) { offset_ = offset; }

private:
    orvel::kiln::KilnPropertyHolder holder_;
    orvel::math::Point2<int> position_;
    orvel::math::Dimensions2<int> dimensions_{50, 50};
    Kiln::Color color_{255, 255, 255, 255};
    orvel::math::Point2<int> offset_;
};

boost::shared_ptr<SpotsPanelColorSpot> make_spots_panel_color_spot(const std::string& path,
                                                                   const std::string& manager_id);

} // namespace orvel::kiln_game::gui
