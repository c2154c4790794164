#pragma once
// The task "buy_goods": hold exactly "count" items of a goods item
// ("goods_group", "goods_name"; an empty one is no restriction). The held
// count is the inventory slot of the key group + "_" + name; in the group
// "mansion" an empty slot falls back to the inventory's entry "goods".
// Completed by a matching "goods_buyed" that leaves the count exactly at
// "count" (a purchase that jumps past it does not), or at activation when
// the named item is owned and held "count" times.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

class BuyGoodsTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~BuyGoodsTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::wstring short_text() const override;
    // The goods group.
    std::string target_building() const override { return goods_group_; }

    void on_purchase(const logic::BaseAction& action);
    // The number of the task's item the hero holds.
    std::uint32_t held_count() const;

    std::uint32_t count() const { return count_; }

    // What the task helper points the hero to.
    const std::string& goods_group() const { return goods_group_; }
    const std::string& goods_name() const { return goods_name_; }

private:
    std::string goods_group_;
    std::string goods_name_;
    std::uint32_t count_ = 1;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
