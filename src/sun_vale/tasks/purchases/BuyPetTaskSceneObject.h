#pragma once
// The task "buy_pet": buy an item of the pets catalogue, any item of a
// sub-group, or any item of a shop ("pet_group", "pet_sub_group",
// "pet_name"; an empty one is no restriction). Completed by "pet_buyed"
// whether or not the task is active, or at activation when the named item
// was bought before.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/purchases/BuyItemRules.h"

namespace orvel::kiln_game::sun_vale {

class BuyPetTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~BuyPetTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::wstring short_text() const override;
    // "tower"
    std::string target_building() const override;

    void on_purchase(const logic::BaseAction& action);

    const BuyItemFilter& filter() const { return filter_; }

private:
    BuyItemFilter filter_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
