/*
 * Completes a task when a pet purchase passes its filter, or at activation when the named pet is
 * already in the pets catalogue. activate() binds filter_ first, then subscribes on_purchase() and
 * runs the check of earlier purchases. Matching and texts are left to the shared buying rules,
 * which receive this kind's words and the scene's pets catalogue.
 */
#include "sun_vale/tasks/purchases/BuyPetTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<BuyPetTaskSceneObject, 2>
    buy_pet_task_scene_object_registration("class orvel::kiln_game::sun_vale::BuyPetTaskSceneObject");

const logic::ActionId pet_buyed_action("pet_buyed");

const BuyItemWords pet_words{"pet", "root/pet_names/@", "root/pet_buildings/@"};

} // namespace

BuyPetTaskSceneObject::~BuyPetTaskSceneObject() = default;

void BuyPetTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void BuyPetTaskSceneObject::read(orvel::io::IStream& stream)
{
    // Has to consume the kind block before the base block, the order in which write() puts them
    // out.
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void BuyPetTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("pet_group", std::string(), make_value_updater(&filter_.group));
    holder()->value("pet_sub_group", std::string(), make_value_updater(&filter_.sub_group));
    holder()->value("pet_name", std::string(), make_value_updater(&filter_.name));
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        kind_registrator_->register_action(pet_buyed_action,
                                           [this](const logic::BaseAction& action) { on_purchase(action); });
    const Scene* town = task_scene();
    // Needs a scene, and a filter with both group and name. A task for any pet of a sub-group is
    // therefore not completed by pets bought earlier.
    if (!is_complete() && town && already_bought(filter_, town->pets.get()))
        set_complete(true);
}

void BuyPetTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    // Releases the registrator that activate() obtained; a new activation makes another.
    kind_registrator_.reset();
}

void BuyPetTaskSceneObject::on_purchase(const logic::BaseAction& action)
{
    if (!(action.id == pet_buyed_action) || is_complete())
        return;
    // A missing scene does not reject the purchase by itself: a filter with only a group or a name
    // is still decided from the action alone.
    const Scene* town = task_scene();
    if (purchase_matches(filter_, static_cast<const NamePairAction&>(action),
                         town ? town->pets.get() : nullptr))
        set_complete(true);
}

std::wstring BuyPetTaskSceneObject::text() const
{
    return buy_item_text(pet_words, filter_, false);
}

std::wstring BuyPetTaskSceneObject::short_text() const
{
    return buy_item_text(pet_words, filter_, true);
}

std::string BuyPetTaskSceneObject::target_building() const
{
    // Fixed, whatever filter_.group says; the group still restricts which purchases count.
    return "tower";
}

} // namespace orvel::kiln_game::sun_vale
