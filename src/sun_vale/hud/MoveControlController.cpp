/*
 * Fixes the start point once, at construction, then on each update passes both ends, the distance
 * travelled and the speeds to slide_step and puts the control where the step says. The step's
 * arrival flag, or the loss of the control, ends the slide.
 */
#include "sun_vale/hud/MoveControlController.h"

#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/SlideMotion.h"

namespace orvel::kiln_game::sun_vale {

using orvel::properties::make_value_updater;

MoveControlController::MoveControlController(const orvel::math::Point2<int>& target,
                                             const boost::weak_ptr<orvel::kiln::Control>& control,
                                             const std::string& path, const std::string& manager_id)
    : control_(control), target_(target), properties_(path, manager_id)
{
    // With the control already gone there is no start point, so the controller finishes at once
    // and the speeds keep their defaults.
    const boost::shared_ptr<orvel::kiln::Control> alive = control_.lock();
    if (!alive) {
        finish();
        return;
    }
    start_ = alive->position();
    // The updater writes the same field that on_update passes to slide_step, so an edit of
    // "start_speed" in mid-slide replaces the running speed.
    properties_.float_value("start_speed", speed_, make_value_updater<float>(&speed_));
    properties_.float_value("delta_speed", delta_speed_, make_value_updater<float>(&delta_speed_));
}

// The holder's updaters write into this object's fields: they go with it.
MoveControlController::~MoveControlController() = default;

void MoveControlController::on_update(float seconds)
{
    orvel::ProfileScope profile("MoveControlController::on_update");
    const boost::shared_ptr<orvel::kiln::Control> alive = control_.lock();
    if (!alive) {
        finish();
        return;
    }
    if (is_finished())
        return;
    const SlideStep step = slide_step(start_, target_, travelled_, speed_, delta_speed_, seconds);
    alive->set_position(step.position);
    if (step.arrived)
        finish();
}

} // namespace orvel::kiln_game::sun_vale
