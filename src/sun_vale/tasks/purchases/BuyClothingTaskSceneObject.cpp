/*
 * Completes a task once a clothing purchase passes its filter. activate() fills filter_ from the
 * task's properties, subscribes to the purchase action and then tests whether the named item is
 * already owned. Later purchases arrive through on_purchase(), which hands the filter and the
 * scene's clothing catalogue to the shared buying rules. The texts come from the same rules, given
 * this kind's words.
 */
#include "sun_vale/tasks/purchases/BuyClothingTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<BuyClothingTaskSceneObject, 2> buy_clothing_task_scene_object_registration(
    "class orvel::kiln_game::sun_vale::BuyClothingTaskSceneObject");

const logic::ActionId clothing_buyed_action("clothing_buyed");

const BuyItemWords clothing_words{"clothing", "root/clothing_names/@", "root/clothing_buildings/@"};

} // namespace

BuyClothingTaskSceneObject::~BuyClothingTaskSceneObject() = default;

void BuyClothingTaskSceneObject::write(orvel::io::OStream& stream) const
{
    // The kind block goes before the base block, and read() takes them in the same order. Nothing
    // of filter_ is written here, since activate() fetches it from the properties.
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void BuyClothingTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void BuyClothingTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("clothing_group", std::string(), make_value_updater(&filter_.group));
    holder()->value("clothing_sub_group", std::string(), make_value_updater(&filter_.sub_group));
    holder()->value("clothing_name", std::string(), make_value_updater(&filter_.name));
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        kind_registrator_->register_action(clothing_buyed_action,
                                           [this](const logic::BaseAction& action) { on_purchase(action); });
    // Comes after the property bindings because already_bought() reads filter_. It can succeed
    // only with both group and name set, so a task for any item of a shop waits for a new
    // purchase.
    const Scene* town = task_scene();
    if (!is_complete() && town && already_bought(filter_, town->clothings.get()))
        set_complete(true);
}

void BuyClothingTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void BuyClothingTaskSceneObject::on_purchase(const logic::BaseAction& action)
{
    // The id test has to precede the cast to NamePairAction below, as on_purchase() is public and
    // accepts any action.
    if (!(action.id == clothing_buyed_action) || is_complete())
        return;
    const Scene* town = task_scene();
    // Without a scene the catalogue is null, which fails only a filter that names a sub-group.
    if (purchase_matches(filter_, static_cast<const NamePairAction&>(action),
                         town ? town->clothings.get() : nullptr))
        set_complete(true);
}

std::wstring BuyClothingTaskSceneObject::text() const
{
    return buy_item_text(clothing_words, filter_, false);
}

std::wstring BuyClothingTaskSceneObject::short_text() const
{
    return buy_item_text(clothing_words, filter_, true);
}

std::string BuyClothingTaskSceneObject::target_building() const
{
    return filter_.group;
}

} // namespace orvel::kiln_game::sun_vale
