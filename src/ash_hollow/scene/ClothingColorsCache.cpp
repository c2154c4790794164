/*
 * Keeps a map from item name to colour list and moves it to and from a stream, the reader starting
 * after the version word that the writer puts first.
 */
#include "ash_hollow/scene/ClothingColorsCache.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"

#include <cstdint>

namespace orvel::kiln_game::ash_hollow {

void ClothingColorsCache::colors(const std::string& item, Colors& out) const
{
    const auto found = table_.find(item);
    if (found != table_.end())
        out = found->second;
}

ClothingColorsCache::Colors& ClothingColorsCache::colors_of(const std::string& item)
{
    // The reference survives the adding of other items, as a std::map does not move its entries,
    // but not read_table, which clears the map.
    return table_[item];
}

void ClothingColorsCache::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    stream.write_count(table_.size());
    for (const auto& [item, list] : table_) {
        stream.write_string(item);
        orvel::io::write_strings(stream, list);
    }
}

void ClothingColorsCache::read_table(orvel::io::IStream& stream)
{
    table_.clear();
    const std::int32_t count = stream.read_count(false);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string item;
        Colors list;
        stream.read_string(item);
        orvel::io::read_strings(stream, list);
        // An entry cut short is dropped whole; those read before it stay in the table.
        if (!stream.good())
            break;
        table_[std::move(item)] = std::move(list);
    }
}

} // namespace orvel::kiln_game::ash_hollow
