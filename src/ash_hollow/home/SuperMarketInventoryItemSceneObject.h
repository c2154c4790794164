#pragma once
// orvel::kiln_game::ash_hollow::SuperMarketInventoryItemSceneObject: an
// inventory item bought in the super market, used as a potion. Using it
// runs the first layer's use, then raises morale and magic units by the
// item's record (the first group of the super-market catalogue that lists
// its name, else its slot name, the good's name the super-market tab keeps
// there; not above their maxima, each raise announced with
// "get_stat_param_effect"), spends its time units (not below 0), counts
// the potion as the day's meal, takes one unit from the catalogue's stock
// and leaves the inventory with the sound "drink_potion". A hero who has
// had the day's meal or has no time units left refuses it: nothing runs
// and the item stays for the next day. An item no group lists runs the
// first layer's use only.
//
// Saved block "IO" (version 0): int32 version, then the inventory item's
// block. A newer block is refused with orvel::io::IOVersionException.
// Main thread only.
#include "sun_vale/catalogues/SuperMarketSceneObject.h"
#include "sun_vale/home/InventoryItemSceneObject.h"

namespace orvel::kiln_game::ash_hollow {

class SuperMarketInventoryItemSceneObject : public sun_vale::InventoryItemSceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    using InventoryItemSceneObject::InventoryItemSceneObject;
    ~SuperMarketInventoryItemSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void use() override;
    // The catalogue record the use raises the hero by, with its group; null
    // for an item no group lists (or outside a town).
    sun_vale::SuperMarketSceneObject::ItemPtr record(std::string* group = nullptr) const;
};

} // namespace orvel::kiln_game::ash_hollow
