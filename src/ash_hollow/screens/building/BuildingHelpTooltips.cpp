/*
 * Wraps a content control in a framed tooltip, attaches it to the layer and either places it at
 * once or slides it in. The info tooltip is placed directly, clamped to the vertical zone. The two
 * helps share slide_in_, which registers each with the mover under its own name; hiding uses the
 * same name, and on_update must keep running for the slides to advance. Building any tooltip needs
 * the scene, so without one nothing new is shown.
 */
#include "ash_hollow/screens/building/BuildingHelpTooltips.h"

#include "ash_hollow/screens/NoMoneyHelpControl.h"
#include "ash_hollow/screens/RequirementsControl.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/hud/MoveControlsController.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char requirements_mover_path[] = "root/common/arrive_controllers/requirements";
const char help_manager[] = "common_property_manager_id";

} // namespace

BuildingHelpTooltips::BuildingHelpTooltips(const logic::BaseScene* scene,
                                           const boost::shared_ptr<orvel::kiln::Control>& layer)
    : scene_(scene),
      layer_(layer),
      mover_(std::make_unique<sun_vale::MoveControlsController>(requirements_mover_path, help_manager))
{
}

BuildingHelpTooltips::~BuildingHelpTooltips() = default;

void BuildingHelpTooltips::set_requirements_position(const boost::function<orvel::math::Point2<int>()>& position)
{
    requirements_position_ = position;
}

void BuildingHelpTooltips::set_go_to_requirement(const boost::function<void(sun_vale::RequirementData)>& go)
{
    go_to_requirement_ = go;
}

void BuildingHelpTooltips::set_go_to_job_building(const boost::function<void()>& go)
{
    go_to_job_building_ = go;
}

orvel::math::Box2<int> BuildingHelpTooltips::set_tooltip_info(const boost::shared_ptr<orvel::kiln::Control>& content,
                                                              const orvel::math::Point2<int>& anchor)
{
    if (!content || closing_ || !scene_) {
        info_tooltip_.reset();
        return {};
    }
    orvel::ProfileScope profile("AHMainBuildingScreenControl::set_tooltip_info");
    info_tooltip_ = make_info_tooltip(content, *scene_);
    const orvel::math::Dimensions2<int> size = info_tooltip_->dimensions();
    // The design point fixes the right edge, so the left edge depends on the width: a right edge
    // of 512 and a width of 200 give x = 312.
    const int x = placement_.info_right_top.x - size.width;
    int y = anchor.y;
    // With a zone of 90 to 570 and a height of 100, an anchor at 40 moves down to 90 and one at
    // 500 moves up to 470.
    if (anchor.y < placement_.zone_min_y)
        y = placement_.zone_min_y;
    // Tested after the top rule and winning over it, so a tooltip taller
    // than the zone ends at the zone's bottom even if it then starts above.
    if (anchor.y + size.height > placement_.zone_max_y)
        y = placement_.zone_max_y - size.height;
    info_tooltip_->set_position({x, y});
    if (layer_)
        layer_->attach(info_tooltip_.get());
    return {x, y, x + size.width, y + size.height};
}

void BuildingHelpTooltips::show_requirements(const boost::shared_ptr<RequirementsControl>& control)
{
    if (!control || !scene_) {
        hide_requirements();
        return;
    }
    requirements_tooltip_ = make_info_tooltip(control, *scene_);
    // The callback is looked up when the requirement is followed, so one installed after the help
    // was shown still works. The lambda holds a raw this.
    control->set_goto_callback([this](sun_vale::RequirementData requirement) {
        if (go_to_requirement_)
            go_to_requirement_(requirement);
    });
    // A click only starts the slide out; the tooltip field keeps its reference, so the control is
    // not released from inside its own click callback.
    control->impl().on_click = [this] { hide_requirements(); };
    slide_in_(requirements_tooltip_, requirements_name);
}

void BuildingHelpTooltips::show_no_money_help()
{
    if (!scene_)
        return;
    auto help = boost::make_shared<NoMoneyHelpControl>(scene_);
    no_money_tooltip_ = make_info_tooltip(help, *scene_);
    help->impl().on_goto = [this] {
        if (go_to_job_building_)
            go_to_job_building_();
    };
    slide_in_(no_money_tooltip_, no_money_name);
}

void BuildingHelpTooltips::slide_in_(const boost::shared_ptr<orvel::kiln::Tooltip>& tooltip, const char* name)
{
    const orvel::math::Point2<int> shown =
        requirements_position_ ? requirements_position_() : orvel::math::Point2<int>{0, 0};
    tooltip->set_position(shown);
    if (layer_)
        layer_->attach(tooltip.get());
    // Minus its own height puts the tooltip's bottom edge on the layer's top edge: a height of 150
    // hides it at y = -150.
    const orvel::math::Point2<int> hidden{shown.x, -tooltip->dimensions().height};
    // The mover gets a weak pointer, so it does not keep a tooltip alive once its field is
    // replaced or reset.
    mover_->add_control(name, boost::weak_ptr<orvel::kiln::Control>(tooltip), shown, hidden);
    tooltip->set_position(hidden);
    mover_->show(name);
}

void BuildingHelpTooltips::hide_requirements()
{
    mover_->hide(requirements_name);
}

void BuildingHelpTooltips::hide_no_money_help()
{
    mover_->hide(no_money_name);
}

void BuildingHelpTooltips::drop_all()
{
    info_tooltip_.reset();
    requirements_tooltip_.reset();
    no_money_tooltip_.reset();
}

void BuildingHelpTooltips::on_update(float seconds)
{
    mover_->on_update(seconds);
}

} // namespace orvel::kiln_game::ash_hollow
