#pragma once
// The second layer's magic and morale bars ("magic_units", "morale"): the
// frame, the filling rising from the bottom in proportion to the value
// against the hero's maximum, a translucent band up to the target or a
// preview, a double line and a "max" label beside the bar when the hero's
// maximum is below the bar's full scale "max_value", and the stat animation
// in two layers ("animation1" under the filling's top, "animation2" over
// it) that the interface starts when the value rises. The tooltip zone is
// "tooltip_zone_position" / "tooltip_zone_dimensions" within the bar.
// Main thread only.
#include "ash_hollow/hud/panels/InterfaceStatBar.h"

#include <memory>

namespace orvel::kiln_game::ash_hollow {

class InterfaceStatValueControl : public InterfaceStatBar
{
public:
    // The owner passes "root/gui/interface", the name, the scene's
    // resources and "common_property_manager_id".
    InterfaceStatValueControl(const std::string& base_path, const std::string& name,
                              const boost::shared_ptr<sun_vale::SceneResourcesObject>& resources,
                              const std::string& manager_id);
    ~InterfaceStatValueControl() override;

    void update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Starts both animation layers from 0 unless they already play.
    void play_animation();
    bool playing() const;

protected:
    bool in_tooltip_zone(const orvel::math::Point2<int>& point) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
