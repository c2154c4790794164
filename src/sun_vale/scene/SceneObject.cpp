#include "sun_vale/scene/SceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<SceneObject, 2>
    scene_object_registration("class orvel::kiln_game::sun_vale::SceneObject");

} // namespace

void SceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
}

void SceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
}

void SceneObject::on_update(float /*seconds*/)
{
    check_ready();
}

void SceneObject::activate()
{
    ready_pending_ = true;
}

void SceneObject::deactivate()
{
    ready_pending_ = false;
}

void SceneObject::check_ready()
{
    if (!ready_pending_)
        return;
    const SceneResourcesObject* resources = object_scene_resources_view(*this);
    if (!resources || resources->loaded_count() < resources->total_count())
        return;
    // Cleared first: an on_ready that tests again, or that deactivates and
    // reactivates the object, must not see the old activation as pending.
    ready_pending_ = false;
    on_ready();
}

} // namespace orvel::kiln_game::sun_vale
