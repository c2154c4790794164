#pragma once
// The task "buy_vehicle": buy a vehicle ("vehicle_group", "vehicle_name";
// an empty one is no restriction) or one at least as expensive. Completed
// by "vehicle_buyed", or at activation when the hero's vehicle costs at
// least as much as the named one. A vehicle the catalogue does not hold
// fails the price comparison.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class BuyVehicleTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~BuyVehicleTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::wstring short_text() const override;
    // The vehicle group.
    std::string target_building() const override { return vehicle_group_; }

    void on_purchase(const logic::BaseAction& action);

    // What the task helper points the hero to.
    const std::string& vehicle_group() const { return vehicle_group_; }
    const std::string& vehicle_name() const { return vehicle_name_; }

private:
    // Both vehicles are known and the task's costs at most the other's.
    bool at_most_as_dear_as(const std::string& group, const std::string& name) const;

    std::string vehicle_group_;
    std::string vehicle_name_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
