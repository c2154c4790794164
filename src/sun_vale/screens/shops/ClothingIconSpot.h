#pragma once
// The icon spot of the clothing shop's buttons: the scene images `base` +
// "_normal", "_active" and "_selected", a missing active image replaced by
// the normal one and a missing selected image by the (replaced) active one.
// Main thread only.
#include "game/gui/spots/ButtonWithSpots.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game::sun_vale {

class Scene;

boost::shared_ptr<gui::ButtonWithSpots::BaseSpot> make_clothing_icon_spot(const Scene& scene, const std::string& base,
                                                                          const std::string& path,
                                                                          const std::string& manager_id);

} // namespace orvel::kiln_game::sun_vale
