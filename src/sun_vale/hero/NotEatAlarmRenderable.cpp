/*
 * Holds an animation still by withholding updates from its base class, and keeps its position in
 * step with a property.
 */
#include "sun_vale/hero/NotEatAlarmRenderable.h"

#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::sun_vale {

NotEatAlarmRenderable::NotEatAlarmRenderable(const std::string& path, const std::string& manager_id)
    : holder(path, manager_id)
{
    const orvel::math::Point2<int> position = holder.value<orvel::math::Point2<int>>(
        "position", orvel::math::Point2<int>(0, 0),
        orvel::properties::make_property_value_updater<orvel::math::Point2<int>>(
            [this](const orvel::math::Point2<int>& moved) { set_render_position(render(), moved); }));
    // Applies the value read at construction; the updater above covers later changes.
    set_render_position(render(), position);
}

void NotEatAlarmRenderable::on_update(float seconds)
{
    // The time is tested before the step, so the step that crosses the hold time still runs in
    // full.
    if (finishing || time() < hold_time)
        Animation3DRenderable::on_update(seconds);
}

} // namespace orvel::kiln_game::sun_vale
