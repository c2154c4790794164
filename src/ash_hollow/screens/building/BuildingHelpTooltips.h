#pragma once
// The building screen's three framed pop-ups: the info tooltip of a hovered
// shop item (its right edge at a design point, kept inside a vertical zone),
// and the requirements and no-money helps, both slid in from above the
// window by the one mover "root/common/arrive_controllers/requirements".
// Every pop-up is rebuilt around its content, never edited; each field is
// the only owner of its tooltip, so replacing it takes the previous one off
// the tooltip layer. A hidden help stays (attached, above the window) until
// the next show of its kind replaces it or drop_all releases it. The
// screen reaches its navigation through the two go callbacks, which do
// nothing while unset. Main thread only.
#include "orvel/Math2D.h"
#include "sun_vale/tasks/RequirementData.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>

namespace orvel::kiln {
class Control;
class Tooltip;
} // namespace orvel::kiln
namespace orvel::kiln_game::logic {
class BaseScene;
}
namespace orvel::kiln_game::sun_vale {
class MoveControlsController;
}

namespace orvel::kiln_game::ash_hollow {

class RequirementsControl;

class BuildingHelpTooltips
{
public:
    // The screen's design values ("tooltip_info_rt_pos" already less the
    // game area offset, "tooltip_zone_min_y", "tooltip_zone_max_y").
    struct Placement
    {
        orvel::math::Point2<int> info_right_top{512, 100};
        int zone_min_y = 90;
        int zone_max_y = 570;
    };

    static constexpr const char* requirements_name = "tooltip_help_control";
    static constexpr const char* no_money_name = "help_no_money_control";

    // The layer is the screen's plain full-window child the pop-ups join.
    BuildingHelpTooltips(const logic::BaseScene* scene, const boost::shared_ptr<orvel::kiln::Control>& layer);
    ~BuildingHelpTooltips();
    BuildingHelpTooltips(const BuildingHelpTooltips&) = delete;
    BuildingHelpTooltips& operator=(const BuildingHelpTooltips&) = delete;

    void set_placement(const Placement& placement) { placement_ = placement; }
    const Placement& placement() const { return placement_; }
    // Where both helps stand; asked each time a help is shown (the screen
    // reads "requirements_position" of its design). Unset: (0, 0).
    void set_requirements_position(const boost::function<orvel::math::Point2<int>()>& position);
    void set_go_to_requirement(const boost::function<void(sun_vale::RequirementData)>& go);
    void set_go_to_job_building(const boost::function<void()>& go);

    // Once closing, no info tooltip is shown any more and the next call
    // clears the current one.
    void set_closing(bool closing) { closing_ = closing; }

    // The info tooltip's rectangle in the layer (left, top, right, bottom),
    // or all zeros when none is shown. Only the anchor's y is used.
    orvel::math::Box2<int> set_tooltip_info(const boost::shared_ptr<orvel::kiln::Control>& content,
                                            const orvel::math::Point2<int>& anchor);
    // An empty control only slides the current help out.
    void show_requirements(const boost::shared_ptr<RequirementsControl>& control);
    void show_no_money_help();
    void hide_requirements();
    void hide_no_money_help();
    // Releases all three pop-ups (the screen's pending drop after closing).
    void drop_all();

    // Runs the slides; the screen calls it every update.
    void on_update(float seconds);

    const boost::shared_ptr<orvel::kiln::Tooltip>& info_tooltip() const { return info_tooltip_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& requirements_tooltip() const { return requirements_tooltip_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& no_money_tooltip() const { return no_money_tooltip_; }
    sun_vale::MoveControlsController& mover() { return *mover_; }

private:
    void slide_in_(const boost::shared_ptr<orvel::kiln::Tooltip>& tooltip, const char* name);

    const logic::BaseScene* scene_ = nullptr;
    boost::shared_ptr<orvel::kiln::Control> layer_;
    Placement placement_;
    boost::function<orvel::math::Point2<int>()> requirements_position_;
    boost::function<void(sun_vale::RequirementData)> go_to_requirement_;
    boost::function<void()> go_to_job_building_;
    std::unique_ptr<sun_vale::MoveControlsController> mover_;
    boost::shared_ptr<orvel::kiln::Tooltip> info_tooltip_;
    boost::shared_ptr<orvel::kiln::Tooltip> requirements_tooltip_;
    boost::shared_ptr<orvel::kiln::Tooltip> no_money_tooltip_;
    bool closing_ = false;
};

} // namespace orvel::kiln_game::ash_hollow
