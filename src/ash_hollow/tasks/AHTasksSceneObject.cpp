/*
 * Adds two things to the shared tasks object: a reaction to one custom action and a screen built
 * by a replaceable maker. While active, it holds a registrator in Impl that routes custom actions
 * to Impl::on_action, which passes the matching one on to the hero of the owning scene.
 * Deactivation drops the registrator again. Saving puts this class's own version number ahead of
 * the base block, and loading takes the two in the same order.
 */
#include "ash_hollow/tasks/AHTasksSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHTasksSceneObject, 2>
    ah_tasks_scene_object_registration("class orvel::kiln_game::ash_hollow::AHTasksSceneObject");

} // namespace

struct AHTasksSceneObject::Impl
{
    explicit Impl(AHTasksSceneObject& object) : owner(object) {}

    void on_action(const logic::BaseAction& action)
    {
        // The cast is unchecked. It holds because activate registers this handler for
        // custom_action alone.
        if (static_cast<const sun_vale::CustomAction&>(action).properties.name != "activate_task_set")
            return;
        // A scene of another type, or a town without a hero, makes the action a no-op.
        auto* town = dynamic_cast<sun_vale::Scene*>(owner.scene());
        if (town && town->hero)
            town->hero->on_time_units_exhausted();
    }

    AHTasksSceneObject& owner;
    boost::shared_ptr<logic::PacketActionRegistrator> registrations;
};

AHTasksSceneObject::AHTasksSceneObject() : impl_(std::make_unique<Impl>(*this)) {}

AHTasksSceneObject::~AHTasksSceneObject() = default;

void AHTasksSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    TasksSceneObject::write(stream);
}

void AHTasksSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    TasksSceneObject::read(stream);
}

void AHTasksSceneObject::activate()
{
    TasksSceneObject::activate();
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this)) {
        // The handler captures this, so the registrator is kept in Impl and goes away with the
        // object at the latest.
        impl_->registrations = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        impl_->registrations->register_action(action_id(LayerAction::custom_action),
                                              [this](const logic::BaseAction& action) { impl_->on_action(action); });
    }
}

void AHTasksSceneObject::deactivate()
{
    TasksSceneObject::deactivate();
    impl_->registrations.reset();
}

boost::shared_ptr<orvel::kiln::Control> AHTasksSceneObject::create_screen_control(sun_vale::Scene& scene)
{
    const TasksScreenMaker& maker = tasks_screen_maker();
    // The maker can be unset, and the caller then gets a null control.
    return maker ? maker(scene) : boost::shared_ptr<orvel::kiln::Control>();
}

} // namespace orvel::kiln_game::ash_hollow
