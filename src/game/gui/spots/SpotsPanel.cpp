/*
 * Passes update and draw on to the spots in the order they were added, and finds the box that
 * encloses them. Drawing hands the panel position to the spots, while the bounds leave it out, so
 * moving the panel does not change them.
 */
#include "game/gui/spots/SpotsPanel.h"

#include "orvel/Profiler.h"

#include <algorithm>
#include <climits>

namespace orvel::kiln_game::gui {

void SpotsPanel::add_spot(const boost::shared_ptr<BaseSpot>& spot)
{
    if (spot)
        spots_.push_back(spot);
}

void SpotsPanel::update(float seconds)
{
    orvel::ProfileScope scope("SpotsPanel::update");
    for (auto& spot : spots_)
        spot->update(seconds);
}

void SpotsPanel::draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope scope("SpotsPanel::draw");
    for (auto& spot : spots_)
        spot->draw(graphics, position_);
}

void SpotsPanel::spots_top_left(orvel::math::Point2<int>& out) const
{
    out = {INT_MAX, INT_MAX};
    for (auto& spot : spots_) {
        orvel::math::Point2<int> p;
        spot->position(p);
        out.x = std::min(out.x, p.x);
        out.y = std::min(out.y, p.y);
    }
}

// Starting from INT_MIN lets the first spot replace both values. Check spot_count before
// subtracting the two corners: for an empty panel INT_MIN - INT_MAX overflows.
void SpotsPanel::spots_bottom_right(orvel::math::Point2<int>& out) const
{
    out = {INT_MIN, INT_MIN};
    for (auto& spot : spots_) {
        orvel::math::Point2<int> p;
        orvel::math::Dimensions2<int> d;
        spot->position(p);
        spot->dimensions(d);
        out.x = std::max(out.x, p.x + d.width);
        out.y = std::max(out.y, p.y + d.height);
    }
}

} // namespace orvel::kiln_game::gui
