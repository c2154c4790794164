#pragma once
// Choosing, for each part of the room, which of the variants already bought
// stands there. The control draws the home picture, shows a framed tooltip
// for the placed piece under the cursor (its name and what it improves while
// sleeping) and, on a click on a placed piece or on a part's pivot, steps the
// part to the next bought variant and stores it as placed in the catalogue
// at once. Pivots exist for parts with two bought variants or more; the
// client shows or hides them. The piece under the cursor is the topmost
// placed piece with a solid pixel (alpha 200 and above) there, else the last
// placed piece whose rectangle holds the point. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace orvel::kiln {
class Tooltip;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::sun_vale {
class SubjectImage;
}

namespace orvel::kiln_game::ash_hollow {

class AHScene;

class CustomizeFurnituresControl : public orvel::kiln::Control
{
public:
    static constexpr const char* design_path = "root/gui/customize-furniture";
    using Pivots = std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>>;

    // Tooltips are attached to `client`.
    CustomizeFurnituresControl(orvel::kiln::Control* client, AHScene* scene);
    ~CustomizeFurnituresControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void set_pivots_visible(bool visible);

    // The placed piece under a point of the picture; empty when none.
    std::string item_at(const orvel::math::Point2<int>& point) const;

    sun_vale::SubjectImage& home_image();
    const Pivots& pivots() const;
    const boost::shared_ptr<orvel::kiln::Tooltip>& item_tooltip() const;
    const std::string& tooltip_item() const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
