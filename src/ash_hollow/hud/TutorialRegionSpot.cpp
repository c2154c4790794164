/*
 * Marks a rectangle of the screen for the overlay: it accepts cursor events and leaves the
 * handling to others.
 */
#include "ash_hollow/hud/TutorialRegionSpot.h"

#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"

namespace orvel::kiln_game::ash_hollow {

TutorialRegionSpot::TutorialRegionSpot(const std::string& path)
    : holder_(std::make_unique<orvel::kiln::PropertyControlHolder>(this, path, "common_property_manager_id"))
{
    close_on_click_ = holder_->bool_value("close_on_click", true);
}

TutorialRegionSpot::~TutorialRegionSpot() = default;

orvel::kiln::AcceptResult TutorialRegionSpot::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult TutorialRegionSpot::handle(const orvel::kiln::events::Event& /*event*/)
{
    // TutorialScreenControl::handle skips events already handled, so a true here could keep a
    // click from closing the step.
    return false;
}

} // namespace orvel::kiln_game::ash_hollow
