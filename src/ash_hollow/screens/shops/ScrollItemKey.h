#pragma once
// The selection key of a shop page: the item name split into its base name,
// its trailing number (-1 when none) and the "_" before the digits when
// there was one. Two keys name the same item when base name and number are
// equal, whatever the separator ("hat_2" and "hat2"). An empty base name
// means nothing is selected.
#include <cstdint>
#include <string>

namespace orvel::kiln_game::ash_hollow {

struct ScrollItemKey
{
    ScrollItemKey() = default;
    explicit ScrollItemKey(const std::string& item);

    // The base name, then the separator and the number when there is one.
    std::string name() const;
    bool same_item(const ScrollItemKey& other) const { return base == other.base && number == other.number; }
    bool empty() const { return base.empty(); }

    std::string base;
    std::int32_t number = -1;
    std::string separator;
};

} // namespace orvel::kiln_game::ash_hollow
