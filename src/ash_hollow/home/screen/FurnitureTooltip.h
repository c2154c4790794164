#pragma once
// The framed tooltip of a piece of furniture on the home picture: its name
// and what it improves. Buying lists the item's skills and then, one line
// step lower, what it improves while sleeping; customising lists only the
// latter. Texts: "root/furniture_names/@" + item, "root/common_info_tooltip/
// @improve_text" and "@improve_text_sleep", and "@improve_param" with
// "%param_name%" and "%count%". Main thread only.
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Tooltip;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

enum class FurnitureTooltipKind
{
    buying,
    customising,
};

// `path`: the tooltip's design ("/title", "/improve_text", "/improve_param"
// and the integer "improve_y_offset", default 20). Placing and attaching
// are the caller's.
boost::shared_ptr<orvel::kiln::Tooltip>
make_furniture_tooltip(const logic::BaseScene& scene, const std::string& path,
                       const sun_vale::FurnituresSceneObject::FurnitureDataProp& item, FurnitureTooltipKind kind);

// A pet's tooltip: "root/pet_names/@" + pet, then, when the pet has
// skills, the sleep header and one line per skill, "skills_lines_offset"
// (default 20) apart from the header's place.
boost::shared_ptr<orvel::kiln::Tooltip> make_pet_tooltip(const logic::BaseScene& scene, const std::string& path,
                                                         const sun_vale::PetsSceneObject::PetDataProp& pet);

} // namespace orvel::kiln_game::ash_hollow
