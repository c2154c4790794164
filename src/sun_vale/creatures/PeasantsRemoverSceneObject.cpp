/*
 * Stands in for a named scene object with an animation while active, and removes itself some time
 * after a building visit. Activation reads the settings, subscribes to custom actions, publishes
 * the animation and hides the object. A visit arms the timer, on_update counts it down and asks
 * the scene to remove this object. Deactivation undoes the activation steps, and works even if
 * activation stopped early.
 */
#include "sun_vale/creatures/PeasantsRemoverSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseScene.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/app/LayerLogChannels.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/RenderableSceneObject.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<PeasantsRemoverSceneObject, 2>
    peasants_remover_scene_object_registration("class orvel::kiln_game::sun_vale::PeasantsRemoverSceneObject");

} // namespace

PeasantsRemoverSceneObject::PeasantsRemoverSceneObject() = default;
PeasantsRemoverSceneObject::~PeasantsRemoverSceneObject() = default;

void PeasantsRemoverSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(std::int32_t{0});
}

void PeasantsRemoverSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t ignored = 0;
    // Both values are discarded, but they must be consumed: write emits exactly two, and the next
    // reader expects the stream to stand after them.
    stream.read_raw32(ignored);
    stream.read_raw32(ignored);
}

void PeasantsRemoverSceneObject::activate()
{
    set_ready_pending(true);
    logic::BaseScene* town = scene();
    if (!town)
        return;
    {
        // The settings are copied into members, so the holder is needed only within this block.
        orvel::kiln::KilnPropertyHolder properties(scene_object_path(town->name(), "peasants-remover"), town->name());
        disabled_object_name_ = properties.value("disabled_object_name", std::string());
        render_level_ = properties.int_value("render_level", 0);
    }
    // Without a dispatcher the renderable is still created, but it is not announced and no visit
    // can be heard, so the timer is never armed.
    logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this);
    if (dispatcher) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        registrator_->register_action(logic::custom_action_action,
                                      [this](const logic::BaseAction& action) { on_action(action); });
    }
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
    // With no scene resources the renderable gets a null animation. The level is set before the
    // event hands the renderable over.
    renderable_ = boost::make_shared<A3dSceneObjectRenderable>(
        resources ? resources->animation("animations/peasants/peasants_defeat")
                  : boost::shared_ptr<orvel::kiln::a3d::Animation>());
    renderable_->set_deep_level(render_level_);
    if (dispatcher)
        dispatcher->dispatch(AddRenderableEvent(renderable_, 0, 0));
    show_disabled_object(false);
}

void PeasantsRemoverSceneObject::deactivate()
{
    set_ready_pending(false);
    // Dropping the registrator comes first, ending the subscription before the rest is taken down.
    registrator_.reset();
    if (renderable_) {
        renderable_->die();
        renderable_.reset();
    }
    // This needs scene() to be still set; without it the object stays hidden. An empty name makes
    // the call do nothing.
    show_disabled_object(true);
}

void PeasantsRemoverSceneObject::on_update(float seconds)
{
    // Zero or less means idle. From 2.0, updates of 0.5 s give 1.5, 1.0, 0.5 and 0, so the fourth
    // removes the object. If there is no scene at that moment, the timer is spent and only another
    // visit arms it again.
    if (complete_timer_ <= 0)
        return;
    complete_timer_ -= seconds;
    if (complete_timer_ <= 0)
        if (logic::BaseScene* town = scene())
            town->remove_object(this);
}

void PeasantsRemoverSceneObject::on_action(const logic::BaseAction& action)
{
    // The cast relies on activate registering this handler for custom actions alone. A visit
    // during the countdown starts the 2.0 s over.
    if (static_cast<const CustomAction&>(action).properties.name == "visit_building")
        complete_timer_ = 2.0f;
}

void PeasantsRemoverSceneObject::show_disabled_object(bool show)
{
    if (disabled_object_name_.empty())
        return;
    logic::BaseScene* town = scene();
    if (!town)
        return;
    for (const logic::BaseScene::Entry& entry : town->objects()) {
        // Objects of other types are skipped even if they bear the name, and only the first
        // renderable match is changed.
        auto* object = dynamic_cast<RenderableSceneObject*>(entry.get());
        if (object && object->name() == disabled_object_name_) {
            object->set_visible(show);
            return;
        }
    }
    if (orvel::LogMessage m = log_channels::peasants_remover().message(); m.stream)
        *m.stream << "The scene \"" << town->name() << "\" has no object \"" << disabled_object_name_
                  << "\" to " << (show ? "show" : "hide") << "; left alone" << std::endl;
}

} // namespace orvel::kiln_game::sun_vale
