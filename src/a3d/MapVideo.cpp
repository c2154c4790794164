/*
 * Holds the one map video factory that all callers share, empty until one is installed.
 */
#include "a3d/MapVideo.h"

namespace orvel::kiln::a3d {

namespace {

MapVideoFactory& factory_slot()
{
    // Built on first use, so it is ready even for calls during static initialisation.
    static MapVideoFactory factory;
    return factory;
}

} // namespace

void set_map_video_factory(const MapVideoFactory& factory)
{
    factory_slot() = factory;
}

const MapVideoFactory& map_video_factory()
{
    return factory_slot();
}

} // namespace orvel::kiln::a3d
