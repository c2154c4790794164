/*
 * Compares one skill of the hero with a threshold on every update and completes the task when it
 * is reached. Activation binds the skill's name and the threshold from the property node; until
 * then they are empty and 0. Nothing here tests whether the task is active, and neither parameter
 * is in the stored block.
 */
#include "sun_vale/tasks/kinds/SkillValueTaskSceneObject.h"

#include "sun_vale/hero/HeroView.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<SkillValueTaskSceneObject, 2>
    skill_value_task_registration("class orvel::kiln_game::sun_vale::SkillValueTaskSceneObject");

} // namespace

SkillValueTaskSceneObject::~SkillValueTaskSceneObject() = default;

void SkillValueTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void SkillValueTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void SkillValueTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    holder()->value("skill_name", std::string(), make_value_updater(&skill_name_));
    holder()->float_value("value", 0.0f, make_value_updater(&value_));
    offer_picker("skill_name", CataloguePicker::skills);
}

void SkillValueTaskSceneObject::on_update(float seconds)
{
    orvel::ProfileScope profile("SkillValueTaskSceneObject::on_update");
    BaseTaskSceneObject::on_update(seconds);
    // Tested after the base update, so a task completed there is not looked at again.
    if (is_complete())
        return;
    const Scene* town = task_scene();
    const HeroView* hero = town ? hero_view(town) : nullptr;
    // With a threshold of 5, a skill of 4.9 leaves the task open and 5 completes it. A threshold
    // of 0 is met by a skill the hero lacks. Without a scene or a hero the test waits for a later
    // update.
    if (hero && hero->skill(skill_name_) >= value_)
        set_complete(true);
}

std::wstring SkillValueTaskSceneObject::text() const
{
    orvel::TextParams params;
    params.set_text(L"%skill_name%", task_text("root/skill_names/@" + skill_name_));
    params.set_float(L"%value%", value_);
    return task_formatted_text("root/tasks/@skill_value", params);
}

} // namespace orvel::kiln_game::sun_vale
