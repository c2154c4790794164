/*
 * Replaces a set with the names read from a stream; repeated names collapse into one, and a name
 * cut off by a failing stream is not added.
 */
#include "sun_vale/map/MapTaskIo.h"

#include "orvel/IStream.h"
#include "sun_vale/catalogues/CatalogueIo.h"

namespace orvel::kiln_game::sun_vale {

void read_map_task_names(orvel::io::IStream& stream, std::set<std::string>& names)
{
    names.clear();
    const std::int32_t count = read_bounded_count(stream, 4);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string name;
        stream.read_string(name);
        if (!stream.good())
            break;
        names.insert(std::move(name));
    }
}

} // namespace orvel::kiln_game::sun_vale
