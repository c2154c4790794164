#pragma once
// The super-market catalogue of a scene: the potions and other items the
// hero buys and uses at home, read from "root/scenes/<scene>/super_market"
// (groups, each with its "items" list), and the hero's stock of units per
// group and item, which the shops and the home change directly. It changes
// no hero value itself.
//
// Saved: the stock (block version 0; a newer block throws). Main thread
// only.
#include "sun_vale/catalogues/CatalogueGroups.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/scene/SceneObject.h"

#include <set>
#include <string>

namespace orvel::kiln_game::sun_vale {

class SuperMarketSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    struct ItemDataProp
    {
        std::string name;
        float price = 100.0f;
        float morale = 5.0f;
        float time_units = 5.0f;
        float magic_units = 0.0f;
        // A unit is sold only to a hero owning every listed furniture of the
        // group ("lavka_chudes" when the item names none).
        std::string requiered_furniture_group;
        std::set<std::string> furnitures;
        HolderPtr holder;
    };
    using GroupData = CatalogueGroup<ItemDataProp>;
    using ItemPtr = boost::shared_ptr<ItemDataProp>;

    ~SuperMarketSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    ItemPtr find_item(const std::string& group, const std::string& item) const
    {
        return catalogue_.find_item(group, item);
    }
    unsigned group_item_count(const std::string& group) const { return catalogue_.group_item_count(group); }
    ItemPtr item_at(const std::string& group, unsigned index) const { return catalogue_.item_at(group, index); }
    // 0 for a pair never bought; adds no entry.
    std::int32_t stock_count(const std::string& group, const std::string& item) const;

    const std::vector<std::string>& group_names() const { return catalogue_.group_names; }
    const std::map<std::string, boost::shared_ptr<GroupData>>& groups() const { return catalogue_.groups; }

    // Units held per group and item: purchases add, uses subtract. Names are
    // not checked against the records, and entries stay.
    CountTable stock;

private:
    CatalogueGroups<ItemDataProp> catalogue_;
};

} // namespace orvel::kiln_game::sun_vale
