#pragma once
// The furniture catalogue of a scene: the furniture of the hero's home, read
// from "root/scenes/<scene>/furnitures" (groups with their "furnitures"
// lists; each piece fills a sub group, the place in the home it stands in),
// the furniture the hero owns, the buy-once furniture already bought and the
// piece placed per sub group. Owning a piece adds its skills to the hero's
// current values once; giving it up takes them back once. It handles no
// actions.
//
// Saved (block version 2; a newer block throws like the other catalogues,
// so a file from a later program is refused instead of being misread):
// owned_items, from 1 bought_once_items, from 2 placed_items.
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/scene/SceneObject.h"

namespace orvel::kiln_game::sun_vale {

class FurnituresSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 2;

    struct FurnitureDataProp
    {
        std::string name;
        std::string sub_group;
        float price = 100.0f;
        float morale = 5.0f;
        float magic = 0.0f;
        bool buy_once = false;
        bool inventory = false;
        std::map<std::string, float> skills;
        std::map<std::string, float> skills_sleep;
        HolderPtr holder;
    };
    using GroupData = CatalogueGroup<FurnitureDataProp>;
    using FurniturePtr = boost::shared_ptr<FurnitureDataProp>;

    ~FurnituresSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    FurniturePtr find_item(const std::string& group, const std::string& id) const
    {
        return catalogue_.find_item(group, id);
    }
    unsigned group_item_count(const std::string& group) const { return catalogue_.group_item_count(group); }
    FurniturePtr item_at(const std::string& group, unsigned index) const
    {
        return catalogue_.item_at(group, index);
    }
    const std::vector<std::string>& group_names() const { return catalogue_.group_names; }
    const std::map<std::string, boost::shared_ptr<GroupData>>& groups() const { return catalogue_.groups; }

    bool contains(const std::string& group, const std::string& id) const;
    void add_owned(const std::string& group, const std::string& id);
    void remove_owned(const std::string& group, const std::string& id);
    // The piece placed for the sub group; empty when none.
    std::string placed_item(const std::string& sub_group) const;
    // The distinct sub groups of the group's records, in ascending byte order.
    std::vector<std::string> sub_groups(const std::string& group) const;
    // The group's ids (list order, repeats kept) whose sub group is exactly this.
    std::vector<std::string> items_of_sub_group(const std::string& group, const std::string& sub_group) const;
    // The owned records in group order, then list order.
    std::vector<FurniturePtr> owned_records() const;
    // placed_item of each of sub_groups(group).
    std::vector<std::string> placed_items_of_group(const std::string& group) const;

    StringSetMap owned_items;
    StringSetMap bought_once_items;
    std::map<std::string, std::string> placed_items;
    float morale_bonus = 0.0f;

private:
    CatalogueGroups<FurnitureDataProp> catalogue_;
};

// has_owned_items of the goods catalogue, on the furniture the hero owns.
bool has_owned_items(const FurnituresSceneObject& catalogue, const std::string& group,
                     const std::vector<std::string>& ids, unsigned needed);

// Owns and places the default piece of every sub group of every group, read
// from "root/scenes/main/default_furnitures/<sub group>" in the manager, and
// logs what it does on "SunVale.FurnituresSceneObject". A second run changes
// the hero no more (the pieces are owned already).
void set_default_furnitures(FurnituresSceneObject& catalogue, const std::string& manager_id);

} // namespace orvel::kiln_game::sun_vale
