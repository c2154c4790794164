#pragma once
// orvel::kiln_game::ash_hollow::ClothingColorsCache: the colours the player
// last chose for each clothing item in the clothing preview, so that clothes
// keep their colours. The second layer's game owns one and saves it with the
// game, right after the first layer's game block.
//
// Saved block: int32 0 (the block's version, read by the game), int32 entry
// count, then per item in name order its name and its colour list (int32
// count, then each text). A damaged count reserves nothing: the table grows
// only as entries are read. Main thread only.

#include <map>
#include <string>
#include <vector>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game::ash_hollow {

class ClothingColorsCache
{
public:
    using Colors = std::vector<std::string>;
    using Table = std::map<std::string, Colors>;

    ClothingColorsCache() = default;
    virtual ~ClothingColorsCache() = default;
    ClothingColorsCache(const ClothingColorsCache&) = default;
    ClothingColorsCache& operator=(const ClothingColorsCache&) = default;

    // Copies the item's list into `out` when the item is known; otherwise
    // `out` stays as it was.
    void colors(const std::string& item, Colors& out) const;
    // The item's list, an empty one added when the item is not known yet.
    Colors& colors_of(const std::string& item);

    // The version word 0, then the table.
    void write(orvel::io::OStream& stream) const;
    // Empties the table and reads it back (the version word is the caller's);
    // a name met twice keeps its later list.
    void read_table(orvel::io::IStream& stream);

    const Table& table() const { return table_; }

private:
    Table table_;
};

} // namespace orvel::kiln_game::ash_hollow
