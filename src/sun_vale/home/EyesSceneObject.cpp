/*
 * Opens a control over the town through which buildings are visited and viewed remotely. The spell
 * and the control's close callback do not switch it directly: both dispatch an "enable_eyes"
 * action, which comes back through handle_action to set_eyes. That method shows or hides the
 * control and sets the flags of the scene's buildings to match. A hidden control is released at
 * the next update, and a saved open state is restored at activation.
 */
#include "sun_vale/home/EyesSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/EyesControl.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/BaseMainBuildingScreenControl.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<EyesSceneObject, 2>
    eyes_registration("class orvel::kiln_game::sun_vale::EyesSceneObject");

const logic::ActionId eyes_custom_action_id("custom_action");
const logic::ActionId eyes_spell_applied_id("spell_applied");

// The flag travels as text, and handle_action compares it with "true".
boost::shared_ptr<NamedProperties> enable_eyes_record(bool enable)
{
    auto record = boost::make_shared<NamedProperties>("enable_eyes");
    record->set_value("enable", enable ? "true" : "false");
    return record;
}

} // namespace

// Owned by the scene object, so the back pointer stays valid; the registered handler and the close
// callback both point here.
struct EyesSceneObject::Impl
{
    explicit Impl(EyesSceneObject& eyes) : object(&eyes) {}

    Scene* town() const { return dynamic_cast<Scene*>(object->scene()); }

    gui::WayWalkController* walker() const
    {
        Scene* scene = town();
        return scene && scene->hero ? &scene->hero->subject_walker() : nullptr;
    }

    // A control that is hidden but not yet released counts as closed.
    bool open() const { return eyes && eyes->visible(); }

    void open_eyes_control(Scene& scene)
    {
        eyes = boost::make_shared<EyesControl>(scene);
        eyes->set_on_close([this] { on_eyes_closed(); });
        // Without a dispatcher the control is still made and held, but not attached.
        if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*object))
            dispatcher->dispatch(AttachControlEvent(eyes.get(), 0, 9));
        eyes->set_position({0, 0});
        eyes->set_dimensions(gui::app_effective_size());
    }

    void on_eyes_closed()
    {
        Scene* scene = town();
        if (!scene)
            return;
        auto close = boost::make_shared<NamedProperties>("close_building_screen");
        // A delay other than 0 makes the scene send it at its next update.
        close->set_value("action_delay", "-1.00");
        // Switches the eyes off through the same action as any other request, so the control is
        // not released inside its own callback.
        dispatch_custom_actions(ActionVector{enable_eyes_record(false)}, scene);
        dispatch_custom_actions(ActionVector{close}, scene);
    }

    void set_eyes(bool enable)
    {
        Scene* scene = town();
        if (!scene)
            return;
        if (!eyes) {
            open_eyes_control(*scene);
            // Taken only when the control is made: enabling eyes that already exist keeps the
            // first point, even if the hero has moved since.
            if (gui::WayWalkController* walk = walker())
                return_point = walk->current_point();
        }
        eyes->set_visible(enable);
        set_instant_visit_flags(*scene, enable);
        set_eyes_view_flags(*scene, enable);
        // Released by on_update, because this call may come from the control's own close callback.
        // Enabling again before that update cancels the release.
        release_pending = !enable;
    }

    // Buildings gone from the scene are skipped.
    static void set_instant_visit_flags(Scene& scene, bool value)
    {
        for (const std::string& name : scene.building_names)
            if (const boost::shared_ptr<BuildingSceneObject> building = scene.find_building(name).lock())
                building->remote_visit = value;
    }

    static void set_eyes_view_flags(Scene& scene, bool value)
    {
        for (const std::string& name : scene.building_names)
            if (const boost::shared_ptr<BuildingSceneObject> building = scene.find_building(name).lock()) {
                building->remote_view = value;
                // A screen that is already open gets the flag as well, so it agrees with its
                // building at once.
                if (building->open_screen)
                    building->open_screen->set_building_flag(value);
            }
    }

    void handle_action(const logic::BaseAction& action)
    {
        if (action.id == eyes_spell_applied_id) {
            if (static_cast<const NamePairAction&>(action).name == spell_name)
                dispatch_custom_actions(ActionVector{enable_eyes_record(true)}, town());
            return;
        }
        if (action.id != eyes_custom_action_id)
            return;
        const NamedProperties& custom = static_cast<const CustomAction&>(action).properties;
        if (custom.name == "enable_eyes") {
            std::string enable;
            // Without the value nothing changes; a value other than "true" switches the eyes off.
            if (custom.get_value("enable", enable))
                set_eyes(enable == "true");
            return;
        }
        if (custom.name == "visit_building") {
            std::string building;
            // Visits made while the eyes are closed are left alone.
            if (!custom.get_value("building_name", building) || !open())
                return;
            // A remote visit must not move the hero, so he is put back at once on the point where
            // he stood when the eyes opened.
            if (gui::WayWalkController* walk = walker())
                walk->go_to_point(return_point, true);
        }
    }

    EyesSceneObject* object;
    std::string spell_name;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    boost::shared_ptr<EyesControl> eyes;
    // Set when the eyes are hidden, cleared when they are shown again or released.
    bool release_pending = false;
    std::string return_point;
    // Carries the saved open state from read to the next activate.
    bool reopen_pending = false;
};

EyesSceneObject::EyesSceneObject() : impl_(std::make_unique<Impl>(*this))
{
    set_ready_pending(false);
}

EyesSceneObject::~EyesSceneObject()
{
    // The handlers hold a bare pointer to the Impl, so they go before it does.
    impl_->registrator.reset();
}

const boost::shared_ptr<EyesControl>& EyesSceneObject::eyes_control() const
{
    return impl_->eyes;
}

bool EyesSceneObject::is_open() const
{
    return impl_->open();
}

const std::string& EyesSceneObject::return_point() const
{
    return impl_->return_point;
}

void EyesSceneObject::activate()
{
    set_ready_pending(true);
    if (logic::BaseScene* town = scene()) {
        // Read once: the holder lives only for the activation.
        orvel::kiln::KilnPropertyHolder holder(scene_object_path(town->name(), "eyes"), town->name());
        holder.value("spell_name", std::string(), orvel::properties::make_value_updater(&impl_->spell_name));
    }
    // Dropped before a new one is made, so a repeated activation does not handle an action twice.
    // With no dispatcher it stays empty and no action is heard.
    impl_->registrator.reset();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        impl_->registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        for (const logic::ActionId& id : {eyes_custom_action_id, eyes_spell_applied_id})
            impl_->registrator->register_action(
                id, [impl = impl_.get()](const logic::BaseAction& action) { impl->handle_action(action); });
    }
    // Comes after the spell name and the handlers are in place. It waits for activation because
    // set_eyes does nothing without a town scene.
    if (impl_->reopen_pending) {
        impl_->set_eyes(true);
        impl_->reopen_pending = false;
    }
}

void EyesSceneObject::deactivate()
{
    set_ready_pending(false);
    impl_->registrator.reset();
    // From here is_open gives false, so a save has to be written before this to keep the eyes
    // open.
    impl_->eyes.reset();
}

void EyesSceneObject::on_update(float)
{
    // No readiness test: the eyes build nothing from the scene's resources
    // until the spell is applied.
    if (!impl_->release_pending)
        return;
    // Runs outside the control's callbacks, where dropping the last pointer held here cannot pull
    // it from under its own call.
    impl_->eyes.reset();
    impl_->release_pending = false;
}

void EyesSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    SceneObject::write(stream);
    // Only the open state is saved. The return point is not: reopening takes it again from the
    // hero's current point.
    stream.write_bool(impl_->open());
}

void EyesSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    SceneObject::read(stream);
    stream.read_bool(impl_->reopen_pending);
}

} // namespace orvel::kiln_game::sun_vale
