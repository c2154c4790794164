#pragma once
// The vehicles catalogue of a scene: the vehicles the town sells, read from
// "root/scenes/<scene>/vehicles" (groups with their "vehicles" lists), with
// the lowest and highest speed and fun factor of all vehicles for the shops'
// bars, recomputed at the first query after activation or after an edit of
// a speed or fun factor. It changes no hero value.
//
// Saved (block version 1; a newer block throws): the vehicle last selected
// per group.
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/scene/SceneObject.h"

namespace orvel::kiln_game::sun_vale {

class VehiclesSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    struct VehicleDataProp
    {
        std::string name;
        float price = 100.0f;
        float speed = 100.0f;
        float fun_factor = 1.0f;
        std::map<std::string, float> skills;
        HolderPtr holder;
    };
    using GroupData = CatalogueGroup<VehicleDataProp>;
    using VehiclePtr = boost::shared_ptr<VehicleDataProp>;

    VehiclesSceneObject();
    ~VehiclesSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    VehiclePtr find_item(const std::string& group, const std::string& id) const
    {
        return catalogue_.find_item(group, id);
    }
    unsigned group_item_count(const std::string& group) const { return catalogue_.group_item_count(group); }
    VehiclePtr item_at(const std::string& group, unsigned index) const
    {
        return catalogue_.item_at(group, index);
    }
    std::string selected_item(const std::string& group) const;
    const std::vector<std::string>& group_names() const { return catalogue_.group_names; }
    const std::map<std::string, boost::shared_ptr<GroupData>>& groups() const { return catalogue_.groups; }

    // Each recomputes the ranges first when they are stale. Without vehicles
    // the lowest values are the largest float and the highest the smallest
    // positive normal float.
    float min_speed();
    float max_speed();
    float min_fun_factor();
    float max_fun_factor();
    void update_ranges();
    bool ranges_valid() const { return *ranges_valid_; }

    float morale_bonus = 0.0f;
    std::map<std::string, std::string> selected_items;

private:
    CatalogueGroups<VehicleDataProp> catalogue_;
    float min_speed_ = 0.0f;
    float min_fun_factor_ = 0.0f;
    float max_speed_ = 0.0f;
    float max_fun_factor_ = 0.0f;
    // Shared with the records' speed updaters, which clear it (weakly held).
    boost::shared_ptr<bool> ranges_valid_;
};

} // namespace orvel::kiln_game::sun_vale
