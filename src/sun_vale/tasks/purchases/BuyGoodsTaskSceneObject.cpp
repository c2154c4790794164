/*
 * Completes a task when the hero holds an exact number of a goods item, not merely when one is
 * bought. activate() reads the item and the number from the properties, subscribes to goods
 * purchases and compares the present holding at once. Each matching purchase then makes
 * on_purchase() compare again. Both paths get the holding from held_count(), which asks the
 * scene's inventory afresh and keeps no tally in the task.
 */
#include "sun_vale/tasks/purchases/BuyGoodsTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<BuyGoodsTaskSceneObject, 2>
    buy_goods_task_scene_object_registration("class orvel::kiln_game::sun_vale::BuyGoodsTaskSceneObject");

const logic::ActionId goods_buyed_action("goods_buyed");

} // namespace

BuyGoodsTaskSceneObject::~BuyGoodsTaskSceneObject() = default;

void BuyGoodsTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void BuyGoodsTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void BuyGoodsTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("goods_group", std::string(), make_value_updater(&goods_group_));
    holder()->value("goods_name", std::string(), make_value_updater(&goods_name_));
    // The member's present value is passed as the default, so a task without the property keeps
    // the initial 1.
    holder()->int_value("count", static_cast<int>(count_), make_value_updater(&count_));
    offer_picker("goods_group", CataloguePicker::goods_groups);
    offer_picker("goods_name", CataloguePicker::goods);
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        kind_registrator_->register_action(goods_buyed_action,
                                           [this](const logic::BaseAction& action) { on_purchase(action); });
    const Scene* town = task_scene();
    // The check at activation needs a definite item, so a task with an open group or name can be
    // completed only by a later purchase.
    if (is_complete() || !town || goods_group_.empty() || goods_name_.empty())
        return;
    const GoodsSceneObject* goods = town->goods.get();
    // The catalogue has to contain the item as well as the count being equal. With a count of 3,
    // holding 3 completes the task here, while holding 4 does not.
    if (goods && goods->contains(goods_group_, goods_name_) && held_count() == count_)
        set_complete(true);
}

void BuyGoodsTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

std::uint32_t BuyGoodsTaskSceneObject::held_count() const
{
    const Scene* town = task_scene();
    const InventoryCounts* inventory = town ? find_inventory(*town) : nullptr;
    if (!inventory)
        return 0;
    // Group "mansion" and name "lamp" give the key "mansion_lamp".
    const std::string key = goods_group_ + "_" + goods_name_;
    std::int32_t held = inventory->find_slot(key);
    // The entry "goods" is consulted only when the slot yields 0. The two numbers are never added,
    // so a slot of 2 hides whatever the entry holds.
    if (held == 0 && goods_group_ == "mansion")
        held = inventory->count_in_entry("goods", key);
    return static_cast<std::uint32_t>(held);
}

void BuyGoodsTaskSceneObject::on_purchase(const logic::BaseAction& action)
{
    if (!(action.id == goods_buyed_action) || is_complete())
        return;
    const auto& purchase = static_cast<const NamePairAction&>(action);
    // Counts the item the task names, not the one in the purchase; the two filters below decide
    // whether the purchase matters at all.
    const std::uint32_t held = held_count();
    if (!goods_name_.empty() && goods_name_ != purchase.name)
        return;
    if (!goods_group_.empty() && goods_group_ != purchase.group)
        return;
    // Passes the result of the comparison on, false included. With a count of 3, matching
    // purchases that leave 2, 3 or 4 held pass false, true and false.
    set_complete(held == count_);
}

std::wstring BuyGoodsTaskSceneObject::text() const
{
    orvel::TextParams params;
    params.set_text(L"%name%", task_text("root/goods_names/@" + goods_name_));
    params.set_text(L"%group_name%", task_text("root/goods_group_names/@" + goods_group_));
    return task_formatted_text("root/tasks/@buy_goods", params);
}

std::wstring BuyGoodsTaskSceneObject::short_text() const
{
    orvel::TextParams params;
    // The short form gets no %group_name%, so its text can use only the item's name.
    params.set_text(L"%name%", task_text("root/goods_names/@" + goods_name_));
    return task_formatted_text("root/tasks_short/@buy_goods", params);
}

} // namespace orvel::kiln_game::sun_vale
