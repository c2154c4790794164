#pragma once
// Sounds by path through the application's resource manager, so that every
// user of a path shares one loaded copy.

#include "orvel_kiln_sound/Sound.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {

// "orvel::kiln::sound".
std::string sound_resource_kind();
// The shared sound of the name (id -1 when it cannot be loaded). With the
// placeholder flag a missing sound gets a silent placeholder file, which the
// next request then finds; this call still answers -1.
boost::shared_ptr<Sound> get_sound_resource(const std::string& name, bool placeholder);

} // namespace orvel::kiln
