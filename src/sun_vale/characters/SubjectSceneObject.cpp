/*
 * Ties a subject's walker, vehicle and renderable to the life of its scene. Activation gives the
 * walker its ways and chooses the vehicle, on_ready makes the renderable, and deactivation undoes
 * both. A vehicle chosen while no renderable exists changes only the stored names and the walker's
 * speed; later choices also replace the renderable.
 */
#include "sun_vale/characters/SubjectSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/characters/SubjectRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/SceneObjectTable.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

SubjectSceneObject::SubjectSceneObject(const std::string& subject_name) : name(subject_name) {}

SubjectSceneObject::~SubjectSceneObject() = default;

void SubjectSceneObject::write(orvel::io::OStream& stream) const
{
    SceneObject::write(stream);
    stream.write_raw32(std::int32_t{0});
    stream.write_string(name);
    stream.write_string(vehicle_group);
    stream.write_string(vehicle);
    walker.write(stream);
}

// The fields must be read in exactly the order in which write puts them.
void SubjectSceneObject::read(orvel::io::IStream& stream)
{
    SceneObject::read(stream);
    std::int32_t version = 0;
    stream.read_raw32(version);
    stream.read_string(name);
    stream.read_string(vehicle_group);
    stream.read_string(vehicle);
    walker.read(stream);
}

void SubjectSceneObject::on_update(float seconds)
{
    check_ready();
    walker.update(seconds);
}

void SubjectSceneObject::activate()
{
    SceneObject::activate();
    auto* town = dynamic_cast<Scene*>(scene());
    walker.set_ways(town ? town->current_ways() : Scene::Ways());
    // The arguments are this object's own members, so set_vehicle assigns each string to itself;
    // the call is made for the walker's speed.
    set_vehicle(vehicle_group, vehicle);
}

void SubjectSceneObject::deactivate()
{
    SceneObject::deactivate();
    walker.set_ways(Scene::Ways());
    walker.set_listener(nullptr);
    if (renderable) {
        // The renderable was also handed out by attach_renderable, so dropping this reference need
        // not destroy it. It is killed first because a SubjectRenderable points back at this
        // subject.
        renderable->die();
        renderable.reset();
    }
}

void SubjectSceneObject::on_ready()
{
    attach_renderable();
}

void SubjectSceneObject::attach_renderable()
{
    if (renderable) {
        renderable->die();
        renderable.reset();
    }
    renderable = create_renderable();
    if (!renderable)
        return;
    // Without a dispatcher the renderable is still kept here, but no screen is told of it.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AddRenderableEvent(renderable, 0, 0));
}

void SubjectSceneObject::set_vehicle(const std::string& group, const std::string& vehicle_name)
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene());
    if (!table || !table->vehicles)
        return;
    const VehiclesSceneObject::VehiclePtr found = table->vehicles->find_item(group, vehicle_name);
    if (!found)
        return;
    vehicle_group = group;
    vehicle = vehicle_name;
    walker.set_speed(found->speed);
    if (renderable)
        attach_renderable();
}

boost::shared_ptr<BaseRenderable> SubjectSceneObject::create_renderable()
{
    return boost::make_shared<SubjectRenderable>(this);
}

} // namespace orvel::kiln_game::sun_vale
