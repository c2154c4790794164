#pragma once
// The second layer's time-units bar ("time_units"): like the stat bars, but
// the bar grows in width and height with the hero's maximum up to the full
// scale "max_value", carries a cap ("progress_top_image") and a highlight
// ("lighting_image") on the filling's top edge, and its tooltip zone is a
// child control at the node's "/tooltip_zone". The interface creates and
// feeds it but does not show it. Main thread only.
#include "ash_hollow/hud/panels/InterfaceStatBar.h"

#include <memory>

namespace orvel::kiln_game::ash_hollow {

class InterfaceTimeUnitsStatValueControl : public InterfaceStatBar
{
public:
    InterfaceTimeUnitsStatValueControl(const std::string& base_path, const std::string& name,
                                       const boost::shared_ptr<sun_vale::SceneResourcesObject>& resources,
                                       const std::string& manager_id);
    ~InterfaceTimeUnitsStatValueControl() override;

    void on_draw(Kiln::Graphics* graphics) override;

protected:
    bool in_tooltip_zone(const orvel::math::Point2<int>& point) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
