/*
 * Builds a ResourceSound, whose constructor does the loading; a failed load therefore still gives
 * a resource, one that reports itself empty.
 */
#include "orvel_kiln_sound/ResourceSoundLoader.h"

#include "orvel_kiln_sound/ResourceSound.h"

namespace orvel::kiln {

boost::shared_ptr<orvel::resources::Resource> ResourceSoundLoader::load(const std::string& path,
                                                                        const std::string& options)
{
    return boost::shared_ptr<orvel::resources::Resource>(new ResourceSound(path, options));
}

} // namespace orvel::kiln
