#pragma once
// The task "buy_furniture": buy an item of the furniture catalogue, any item of a
// sub-group, or any item of a shop ("furniture_group", "furniture_sub_group",
// "furniture_name"; an empty one is no restriction). Completed by "furniture_buyed"
// whether or not the task is active, or at activation when the named item
// was bought before.
// With a name, a text of its own at "root/tasks/@buy_furniture_<name>"
// ("tasks_short" for the short text) is shown unchanged when it exists.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/purchases/BuyItemRules.h"

namespace orvel::kiln_game::sun_vale {

class BuyFurnitureTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~BuyFurnitureTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::wstring short_text() const override;
    // the group (the shop building)
    std::string target_building() const override;

    void on_purchase(const logic::BaseAction& action);

    const BuyItemFilter& filter() const { return filter_; }

private:
    BuyItemFilter filter_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
