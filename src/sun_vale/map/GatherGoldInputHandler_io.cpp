/*
 * Carries a running mini game through a saved game. write and read go through the same sequence of
 * fields, so a change to one needs the same change in the other. An item's animation is not
 * stored: after a read it is null until an update makes it.
 */
#include "sun_vale/map/GatherGoldInputHandler.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/catalogues/CatalogueIo.h"

namespace orvel::kiln_game::sun_vale {

namespace {

// The smallest saved item: its version, an empty name, gold, x, y and time.
constexpr std::int32_t gather_gold_item_bytes = 6 * 4;

} // namespace

void GatherGoldInputHandler::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_string(spell_name);
    stream.write_raw32(static_cast<std::int32_t>(falling_items.size()));
    for (const FallingItem& item : falling_items) {
        // Each item has its own version number, which read takes off the stream without using;
        // leaving it out would shift each field that follows.
        stream.write_raw32(std::int32_t(0));
        stream.write_string(item.name);
        stream.write_float(item.gold);
        stream.write_raw32(item.x);
        stream.write_raw32(item.y);
        stream.write_float(item.time_left);
    }
    stream.write_float(time_to_next);
    stream.write_float(time_left);
}

void GatherGoldInputHandler::read(orvel::io::IStream& stream)
{
    // Every version reads alike: no newer block is refused.
    std::int32_t version = 0;
    stream.read_raw32(version);
    stream.read_string(spell_name);
    falling_items.clear();
    const std::int32_t count = read_bounded_list_count(stream, gather_gold_item_bytes);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        FallingItem item;
        std::int32_t item_version = 0;
        stream.read_raw32(item_version);
        stream.read_string(item.name);
        stream.read_float(item.gold);
        stream.read_raw32(item.x);
        stream.read_raw32(item.y);
        stream.read_float(item.time_left);
        // An item cut short by a failing stream is dropped, not added half filled; the items
        // before it stay in the list.
        if (!stream.good())
            break;
        falling_items.push_back(std::move(item));
    }
    stream.read_float(time_to_next);
    stream.read_float(time_left);
}

} // namespace orvel::kiln_game::sun_vale
