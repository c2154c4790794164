/*
 * Completes a task when a fitting spell is learned, through an action handler or through a
 * catalogue check at activation, and judges whether the hero could buy the named spell now. The
 * group and spell names read in activate() steer everything: an empty one widens what the handler
 * accepts, and an empty spell name also changes the text. The building name serves both as the
 * target and as an input to the price.
 */
#include "sun_vale/tasks/kinds/LearnSpellTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/logic/GameClassFactories.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hero/HeroView.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<LearnSpellTaskSceneObject, 2>
    learn_spell_task_scene_object_registration("class orvel::kiln_game::sun_vale::LearnSpellTaskSceneObject");

const logic::ActionId spell_learned_action("spell_learned");

} // namespace

LearnSpellTaskSceneObject::~LearnSpellTaskSceneObject() = default;

void LearnSpellTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void LearnSpellTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void LearnSpellTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("spell_group", std::string(), make_value_updater(&spell_group_));
    holder()->value("spell_name", std::string(), make_value_updater(&spell_name_));
    kind_registrator_ = make_registrator();
    // The handler is registered only if a registrator could be made; the check of spells learned
    // earlier does not depend on it.
    if (kind_registrator_)
        kind_registrator_->register_action(
            spell_learned_action, [this](const logic::BaseAction& action) { on_spell_learned(action); });
    const Scene* town = task_scene();
    // Only a fully named spell can be looked up as already learned. With either name empty the
    // task waits for the next action.
    if (is_complete() || !town || spell_group_.empty() || spell_name_.empty())
        return;
    const SpellsSceneObject* spells = town->spells.get();
    // The task is known to be incomplete at this point, so passing false cannot reopen a finished
    // one.
    set_complete(spells && spells->is_learned(spell_group_, spell_name_));
}

void LearnSpellTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

void LearnSpellTaskSceneObject::on_spell_learned(const logic::BaseAction& action)
{
    // The id test guards the unchecked cast below, and the completion test keeps a later spell of
    // the wrong group from passing false to set_complete() on a finished task.
    if (!(action.id == spell_learned_action) || is_complete())
        return;
    const auto& learned = static_cast<const NamePairAction&>(action);
    if (!spell_name_.empty() && spell_name_ != learned.name)
        return;
    // Reached when the spell name is empty or matches. With no name and group "a", a spell of
    // group "a" completes the task and one of group "b" leaves it open.
    set_complete(spell_group_.empty() || spell_group_ == learned.group);
}

// Answers false whenever the scene, the hero, the spells catalogue or the spell itself cannot be
// found, so true means that the price and the requirements were really compared.
bool LearnSpellTaskSceneObject::is_achievable() const
{
    const Scene* town = task_scene();
    const HeroView* hero = town ? hero_view(town) : nullptr;
    const SpellsSceneObject* spells = town ? town->spells.get() : nullptr;
    if (!hero || !spells)
        return false;
    const float money = hero->money();
    const SpellsSceneObject::SpellPtr spell = spells->find_item(spell_group_, spell_name_);
    if (!spell)
        return false;
    std::vector<RequirementData> requirements;
    // Fills the vector with the requirements found under a path made from the scene name, the
    // group and the spell.
    RequirementsHelperSceneObject::make_requirements(
        requirements, *town, spell_requirements_path(town->name(), spell_group_, spell_name_));
    // The price depends on target_building(), so changing the building name there may also change
    // the result here.
    const float price = hero->discounted_price(spell->price, target_building());
    // Having exactly the price is enough: a discounted price of 80 passes with 80 in hand and
    // fails with 79.
    return price <= money && RequirementsHelperSceneObject::all_met(requirements);
}

std::string LearnSpellTaskSceneObject::target_building() const
{
    return scene_object_name(scene_name(), "learn_spell", "ministerstvo");
}

std::wstring LearnSpellTaskSceneObject::text() const
{
    orvel::TextParams params;
    params.set_text(L"%spell_name%", task_text("root/spell_names/@" + spell_name_));
    params.set_text(L"%group_name%", task_text("root/spell_group_names/@" + spell_group_));
    // Only the spell name picks the key, so a task for any spell of a group and a task for any
    // spell at all share "learn_spell_any"; the group name is supplied for both keys.
    return task_formatted_text(
        spell_name_.empty() ? "root/tasks/@learn_spell_any" : "root/tasks/@learn_spell", params);
}

std::wstring LearnSpellTaskSceneObject::short_text() const
{
    orvel::TextParams params;
    params.set_text(L"%spell_name%", task_text("root/spell_names/@" + spell_name_));
    return task_formatted_text(
        spell_name_.empty() ? "root/tasks_short/@learn_spell_any" : "root/tasks_short/@learn_spell", params);
}

} // namespace orvel::kiln_game::sun_vale
