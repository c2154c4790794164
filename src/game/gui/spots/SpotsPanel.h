#pragma once
// orvel::kiln_game::gui::SpotsPanel: a light-weight drawing of several
// property-described parts (text, image, filled rectangle) at positions
// relative to one panel position. Not a control: its owner moves, updates
// and draws it from its own update and draw. Spots draw in the order they
// were added. Main thread only.

#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Kiln {
class Graphics;
}

namespace orvel::kiln_game::gui {

class SpotsPanel
{
public:
    class BaseSpot
    {
    public:
        virtual ~BaseSpot() = default;
        virtual void update(float seconds) = 0;
        // Draws relative to the panel position.
        virtual void draw(Kiln::Graphics* graphics, const orvel::math::Point2<int>& panel) = 0;
        // Top-left relative to the panel, after alignment.
        virtual void position(orvel::math::Point2<int>& out) = 0;
        virtual void dimensions(orvel::math::Dimensions2<int>& out) = 0;
    };

    // An empty pointer is ignored.
    void add_spot(const boost::shared_ptr<BaseSpot>& spot);
    void clear() { spots_.clear(); }
    std::size_t spot_count() const { return spots_.size(); }
    void set_position(const orvel::math::Point2<int>& position) { position_ = position; }
    const orvel::math::Point2<int>& position() const { return position_; }

    void update(float seconds);
    void draw(Kiln::Graphics* graphics);

    // Relative to the panel position; (INT_MAX, INT_MAX) and (INT_MIN,
    // INT_MIN) when the panel is empty.
    void spots_top_left(orvel::math::Point2<int>& out) const;
    void spots_bottom_right(orvel::math::Point2<int>& out) const;

private:
    std::vector<boost::shared_ptr<BaseSpot>> spots_;
    orvel::math::Point2<int> position_;
};

} // namespace orvel::kiln_game::gui
