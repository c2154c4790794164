#pragma once
// The hero statistics' vehicle panel: a background, the picture of the
// hero's vehicle ("gui/icons/vehicles/tower/<name>_big", or
// "gui/icons/vehicles/tower/default_vehicle" without a vehicle) and a
// title, with a tooltip of the vehicle's name, speed (with the hero's
// discipline bonus) and comfort when the vehicles catalogue knows it.
// Layout below the path Q: "/title", "/background" and "/vehicle"
// ("position", "path") and "/tooltip" ("max_width"). Built once; the
// pictures' positions follow later layout changes. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class StatsVehicleControl : public orvel::kiln::Control
{
public:
    StatsVehicleControl(const std::string& path, Scene& scene);
    ~StatsVehicleControl() override;

    void on_draw(Kiln::Graphics* graphics) override;

    const boost::shared_ptr<Kiln::Image>& vehicle_picture() const;
    orvel::math::Point2<int> vehicle_position() const;
    // The tooltip's text; empty when the panel has no tooltip.
    const std::wstring& tooltip_text() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
