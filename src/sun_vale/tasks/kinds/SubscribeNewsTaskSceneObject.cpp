/*
 * Polls the scene's discounts object on every update and completes the task once it reports a
 * subscription. There is nothing to bind or listen for, so the class leaves activation to its
 * base, and it stores only an empty kind block and the base block.
 */
#include "sun_vale/tasks/kinds/SubscribeNewsTaskSceneObject.h"

#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<SubscribeNewsTaskSceneObject, 2>
    subscribe_news_task_registration("class orvel::kiln_game::sun_vale::SubscribeNewsTaskSceneObject");

} // namespace

SubscribeNewsTaskSceneObject::~SubscribeNewsTaskSceneObject() = default;

void SubscribeNewsTaskSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_kind_block(stream);
    BaseTaskSceneObject::write(stream);
}

void SubscribeNewsTaskSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_kind_block(stream);
    BaseTaskSceneObject::read(stream);
}

void SubscribeNewsTaskSceneObject::on_update(float seconds)
{
    orvel::ProfileScope profile("SubscribeNewsTaskSceneObject::on_update");
    BaseTaskSceneObject::on_update(seconds);
    if (is_complete())
        return;
    const Scene* town = task_scene();
    // The answer is passed on as it is, so false is set on each update until the subscription
    // holds. Once it is true, the early return above keeps a later lapse from clearing the flag
    // here.
    if (town && town->discounts)
        set_complete(town->discounts->is_subscribed());
}

std::wstring SubscribeNewsTaskSceneObject::text() const
{
    return task_text("root/tasks/@subscribe_news");
}

} // namespace orvel::kiln_game::sun_vale
