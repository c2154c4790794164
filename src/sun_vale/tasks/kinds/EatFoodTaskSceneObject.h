#pragma once
// The task "eat_food": eat any food, a food of "food_group" or the food
// "food_name" (names compared exactly). Completed only by "food_eaten",
// whether or not the task is active; a food eaten before the task was set
// does not count. Points at the food group's building.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class EatFoodTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~EatFoodTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::wstring short_text() const override;
    std::string target_building() const override { return food_group_; }
    // Empty: any group (any food); read by the food shop's eaten rule.
    const std::string& food_group() const { return food_group_; }
    const std::string& food_name() const { return food_name_; }

    void on_food_eaten(const logic::BaseAction& action);

private:
    std::string food_group_;
    std::string food_name_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
