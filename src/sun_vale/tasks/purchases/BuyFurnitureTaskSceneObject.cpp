/*
 * Completes a task when a furniture purchase passes its filter, or at activation when the named
 * piece is already in the furniture catalogue. activate() binds filter_ to the properties and
 * subscribes on_purchase(), and both completion paths then put that filter through the shared
 * buying rules. The texts differ from the plain shared form: a named piece may have a text of its
 * own, which is tried first.
 */
#include "sun_vale/tasks/purchases/BuyFurnitureTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<BuyFurnitureTaskSceneObject, 2>
    buy_furniture_task_scene_object_registration(
        "class orvel::kiln_game::sun_vale::BuyFurnitureTaskSceneObject");

const logic::ActionId furniture_buyed_action("furniture_buyed");

const BuyItemWords furniture_words{"furniture", "root/furniture_names/@", "root/furniture_buildings/@"};

} // namespace

BuyFurnitureTaskSceneObject::~BuyFurnitureTaskSceneObject() = default;

void BuyFurnitureTaskSceneObject::write(orvel::io::OStream& stream) const
{
    // Same block order as in read(): kind block, then base block. The filter is not part of either
    // call here and is bound again by activate().
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void BuyFurnitureTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void BuyFurnitureTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("furniture_group", std::string(), make_value_updater(&filter_.group));
    holder()->value("furniture_sub_group", std::string(), make_value_updater(&filter_.sub_group));
    holder()->value("furniture_name", std::string(), make_value_updater(&filter_.name));
    // Pickers are offered for the group and the name only; the sub-group has none.
    offer_picker("furniture_group", CataloguePicker::furniture_groups);
    offer_picker("furniture_name", CataloguePicker::furniture);
    kind_registrator_ = make_registrator();
    // A null registrator leaves the task without purchase events, but the check of earlier
    // purchases below still runs.
    if (kind_registrator_)
        kind_registrator_->register_action(furniture_buyed_action,
                                           [this](const logic::BaseAction& action) { on_purchase(action); });
    const Scene* town = task_scene();
    if (!is_complete() && town && already_bought(filter_, town->furnitures.get()))
        set_complete(true);
}

void BuyFurnitureTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void BuyFurnitureTaskSceneObject::on_purchase(const logic::BaseAction& action)
{
    // Guards the cast below, which is valid only for the purchase action, and keeps a finished
    // task from being completed again.
    if (!(action.id == furniture_buyed_action) || is_complete())
        return;
    const Scene* town = task_scene();
    if (purchase_matches(filter_, static_cast<const NamePairAction&>(action),
                         town ? town->furnitures.get() : nullptr))
        set_complete(true);
}

std::wstring BuyFurnitureTaskSceneObject::text() const
{
    // For a piece named "sofa" the key is "root/tasks/@buy_furniture_sofa". The text found there
    // is returned as it stands, with no %name% or %group_name% filled in. An empty name skips the
    // look-up, as the key would end in a bare underscore.
    const std::string own = "root/tasks/@buy_furniture_" + filter_.name;
    if (!filter_.name.empty() && task_text_exists(own))
        return task_text(own);
    return buy_item_text(furniture_words, filter_, false);
}

std::wstring BuyFurnitureTaskSceneObject::short_text() const
{
    // Looked up apart from the long text, so a piece may have its own text in one form and the
    // shared one in the other.
    const std::string own = "root/tasks_short/@buy_furniture_" + filter_.name;
    if (!filter_.name.empty() && task_text_exists(own))
        return task_text(own);
    return buy_item_text(furniture_words, filter_, true);
}

std::string BuyFurnitureTaskSceneObject::target_building() const
{
    return filter_.group;
}

} // namespace orvel::kiln_game::sun_vale
