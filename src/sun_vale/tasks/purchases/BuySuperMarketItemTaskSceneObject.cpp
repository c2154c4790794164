/*
 * Completes a task at the first super market purchase it hears of. There is no filter, so
 * activate() binds no properties and makes no check for earlier purchases; it only subscribes
 * on_purchase().
 */
#include "sun_vale/tasks/purchases/BuySuperMarketItemTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<BuySuperMarketItemTaskSceneObject, 2>
    buy_super_market_item_task_scene_object_registration(
        "class orvel::kiln_game::sun_vale::BuySuperMarketItemTaskSceneObject");

const logic::ActionId super_market_item_buyed_action("super_market_item_buyed");

} // namespace

BuySuperMarketItemTaskSceneObject::~BuySuperMarketItemTaskSceneObject() = default;

void BuySuperMarketItemTaskSceneObject::write(orvel::io::OStream& stream) const
{
    // This block precedes the base block in the stream, and read() relies on the same order.
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void BuySuperMarketItemTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void BuySuperMarketItemTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    kind_registrator_ = make_registrator();
    // The subscription is the only route to completion set up here, so with a null registrator
    // activation leaves the task waiting.
    if (kind_registrator_)
        kind_registrator_->register_action(super_market_item_buyed_action,
                                           [this](const logic::BaseAction& action) { on_purchase(action); });
}

void BuySuperMarketItemTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void BuySuperMarketItemTaskSceneObject::on_purchase(const logic::BaseAction& action)
{
    // The action's id is all that is examined. What was bought is never read, so no cast to a more
    // specific action is needed.
    if (action.id == super_market_item_buyed_action && !is_complete())
        set_complete(true);
}

std::wstring BuySuperMarketItemTaskSceneObject::text() const
{
    return task_text("root/tasks/@buy_super_market_item");
}

} // namespace orvel::kiln_game::sun_vale
