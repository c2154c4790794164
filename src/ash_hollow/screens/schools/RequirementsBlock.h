#pragma once
// The requirements block of an item tooltip, shared by the job board and the
// two schools: a header, then one row per requirement (a check mark, the
// requirement's text and, where the player can act on an unmet one, a help
// button), the help buttons lined up right of the widest text. Also the
// help popup of one requirement and the walk that finds the requirement a
// refused item is explained by. Main thread only.
#include "orvel/Math2D.h"
#include "sun_vale/tasks/RequirementData.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <optional>
#include <string>
#include <vector>

namespace orvel::kiln {
class Control;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class BuildingScreenHost;
class TooltipContentControl;

// How one panel's block differs from the others'.
struct RequirementsBlockLook
{
    // The panel's design path followed by "/tooltip": the layout keys and
    // every row design below are read under it.
    std::string tooltip_path;
    // Row text designs (appended to tooltip_path) for met and unmet rows.
    std::string met_text = "/requirements_param";
    std::string unmet_text = "/requirements_param";
    // The job board sends the player to no help for the job-expert kinds.
    bool help_for_job_kinds = true;
    // The row that names the item's disabled building (never a help
    // button); -1 when there is none.
    int building_row = -1;
    // Makes a row's text control at the design path, sized to the text;
    // empty: the language's markup with the scene's fonts.
    boost::function<boost::shared_ptr<orvel::kiln::Control>(const std::string&, const std::wstring&)> make_text;
};

// Appends the block to the content at `origin` and leaves the origin below
// it (moved down by "requirements_text_y_offset" + (rows + 1) x
// "requirements_y_offset"); nothing for an empty list. A help button calls
// `on_help` with its own copy of the row's requirement.
void add_requirements_block(orvel::math::Point2<int>& origin,
                            const std::vector<sun_vale::RequirementData>& requirements,
                            const RequirementsBlockLook& look, TooltipContentControl& content,
                            const logic::BaseScene* scene,
                            const boost::function<void(const sun_vale::RequirementData&)>& on_help);

// The row that says the building of the item is closed.
sun_vale::RequirementData building_disabled_requirement(const std::string& building);

// The requirement's help handed to the building screen; nothing without a
// host or for a requirement the help cannot explain.
void show_requirement_help(BuildingScreenHost* host, const logic::BaseScene* scene,
                           const sun_vale::RequirementData& requirement);

// The requirement that explains a refusal: the first whose building exists
// and is closed (as a building_disabled requirement naming it), else the
// first unmet one; none when all are met.
std::optional<sun_vale::RequirementData>
first_blocking_requirement(const sun_vale::Scene& scene, const std::vector<sun_vale::RequirementData>& requirements);

} // namespace orvel::kiln_game::ash_hollow
