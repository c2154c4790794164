#pragma once
// The food catalogue of a scene: the meals and relaxations of the town's
// menus, read from "root/scenes/<scene>/foods" (groups, each with its
// "foods" list). It changes no hero value; the shops read it. Saved: the
// food last selected per group (block version 1; a newer block throws).
#include "sun_vale/catalogues/CatalogueGroups.h"
#include "sun_vale/scene/SceneObject.h"

#include <map>
#include <string>

namespace orvel::kiln_game::sun_vale {

class FoodsSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    struct FoodDataProp
    {
        std::string name;
        float price = 100.0f;
        float time = 5.0f;
        float morale = 5.0f;
        // True for a meal, false for a relaxation.
        bool food = true;
        std::string bonus_name;
        std::map<std::string, float> skills;
        HolderPtr holder;
    };
    using GroupData = CatalogueGroup<FoodDataProp>;
    using FoodPtr = boost::shared_ptr<FoodDataProp>;

    ~FoodsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    FoodPtr find_item(const std::string& group, const std::string& food) const
    {
        return catalogue_.find_item(group, food);
    }
    unsigned group_item_count(const std::string& group) const { return catalogue_.group_item_count(group); }
    FoodPtr item_at(const std::string& group, unsigned index) const
    {
        return catalogue_.item_at(group, index);
    }
    std::string selected_item(const std::string& group) const;

    const std::vector<std::string>& group_names() const { return catalogue_.group_names; }
    const std::map<std::string, boost::shared_ptr<GroupData>>& groups() const { return catalogue_.groups; }

    // Written by the shops.
    std::map<std::string, std::string> selected_items;

private:
    CatalogueGroups<FoodDataProp> catalogue_;
};

} // namespace orvel::kiln_game::sun_vale
