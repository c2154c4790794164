/*
 * Shows the awards panel when a task set is completed and takes it through its life on screen.
 * activate registers a handler with the dispatcher; the handler finds the quest, makes the panel
 * and hands it to a controller that moves it. on_update drives that controller, releases the panel
 * once it is hidden and tells the tutorial once it has arrived. The panel's callback merely starts
 * the hiding, so the window is not destroyed from within its own button's click.
 */
#include "ash_hollow/awards/AwardsSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/awards/AwardsControl.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/Object.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

// A global whose construction registers the class under this stored name, so the text must stay as
// it is for stored objects to be recognised.
const logic::GameClassRegistration<AwardsSceneObject, 3>
    awards_registration("class orvel::kiln_game::ash_hollow::AwardsSceneObject");

const std::string panel_name = "awards_control";

} // namespace

struct AwardsSceneObject::Impl
{
    explicit Impl(AwardsSceneObject& owner) : object(&owner) {}

    // Begins the slide out; control stays set until on_update finds the panel hidden.
    void on_panel_done()
    {
        controller->hide(panel_name);
    }

    AwardsSceneObject* object;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    // Null while no panel is on screen; on_update and on_task_set_complete both test it.
    boost::shared_ptr<AwardsControl> control;
    boost::shared_ptr<sun_vale::MoveControlsController> controller =
        boost::make_shared<sun_vale::MoveControlsController>("root/common/arrive_controllers/awards",
                                                             "common_property_manager_id");
    // Set only when this object itself has added the tutorial action.
    bool tutorial_notified = false;
};

AwardsSceneObject::AwardsSceneObject() : impl_(std::make_unique<Impl>(*this)) {}

// The registration, the panel and its controller belong to the original:
// its handler and the panel's callback point at it. The copy keeps only
// what it has heard and makes its own when activated.
AwardsSceneObject::AwardsSceneObject(const AwardsSceneObject& other)
    : sun_vale::SceneObject(other), impl_(std::make_unique<Impl>(*this))
{
    impl_->tutorial_notified = other.impl_->tutorial_notified;
}

AwardsSceneObject::~AwardsSceneObject() = default;

void AwardsSceneObject::activate()
{
    sun_vale::SceneObject::activate();
    // Dropping an earlier registration first keeps a repeated activate from leaving two handlers.
    // Without a dispatcher the object stays active but does not listen.
    impl_->registrator.reset();
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this)) {
        impl_->registrator = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        // The handler casts without a check, so this id must be dispatched with a NameAction. It
        // also captures this, which is why the registration belongs to this object and is dropped
        // in deactivate.
        impl_->registrator->register_action(action_id(LayerAction::task_set_complete),
                                            [this](const logic::BaseAction& action) {
                                                on_task_set_complete(
                                                    static_cast<const sun_vale::NameAction&>(action).name);
                                            });
    }
}

void AwardsSceneObject::deactivate()
{
    sun_vale::SceneObject::deactivate();
    impl_->registrator.reset();
}

// Finds the quest of the set and opens its panel. An empty name, or a scene that is not a
// sun_vale::Scene, is ignored.
void AwardsSceneObject::on_task_set_complete(const std::string& task_set)
{
    auto* town = dynamic_cast<sun_vale::Scene*>(scene());
    if (task_set.empty() || !town)
        return;
    const std::string quest = task_set == "task0" ? std::string("quest_0")
                              : town->quests      ? town->quests->quest_of_task_set(task_set)
                                                  : std::string();
    const std::string path = "root/scenes/main/quests/quests/" + quest + "/awards";
    orvel::kiln::KilnPropertyHolder holder(path, town->name());
    sun_vale::ActionVector actions;
    sun_vale::read_action_list(holder.value("actions", std::string()), path, town->name(), actions);
    // The list is read here only to see whether there is anything to offer; AwardsControl reads it
    // again for its buttons. Returning at this point leaves a panel already on screen untouched.
    if (actions.empty())
        return;

    Impl& impl = *impl_;
    // The old panel is detached before the assignment below drops this object's reference to it.
    if (impl.control)
        impl.control->detach();
    impl.control = boost::make_shared<AwardsControl>(*town, quest);
    // The captured reference stays valid because impl_ is not replaced during the object's life.
    impl.control->set_on_awarded([&impl] { impl.on_panel_done(); });
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(impl.control.get(), 2, 0));
    const orvel::math::Dimensions2<int> screen = gui::app_effective_size();
    const orvel::math::Dimensions2<int> size = impl.control->dimensions();
    // On a 1024 by 768 screen a 600 by 400 panel rests at (212, 184) and starts at (212, -400),
    // with its lower edge on the top of the screen.
    const orvel::math::Point2<int> centre((screen.width - size.width) / 2, (screen.height - size.height) / 2);
    const orvel::math::Point2<int> above(centre.x, -size.height);
    impl.controller->add_control(panel_name, impl.control, centre, above);
    // Placed above the screen before show, so the slide begins out of sight.
    impl.control->set_position(above);
    impl.controller->show(panel_name);
}

void AwardsSceneObject::on_update(float seconds)
{
    sun_vale::SceneObject::on_update(seconds);
    Impl& impl = *impl_;
    // Advanced first, so the tests below see the panel's state as of this update.
    impl.controller->on_update(seconds);
    if (impl.control && impl.controller->is_hidden(panel_name)) {
        impl.control->detach();
        impl.control.reset();
    }
    if (!impl.control || impl.tutorial_notified || !impl.controller->is_shown(panel_name))
        return;
    const auto tutorial = AHTutorialSceneObject::find(scene());
    // If the tutorial is absent or already knows the action, the flag stays false and the test is
    // repeated on later updates while the panel is shown.
    if (tutorial && !tutorial->is_action_complete("awards-activated") &&
        tutorial->current_action() != "awards-activated") {
        tutorial->add_action("awards-activated");
        impl.tutorial_notified = true;
    }
}

// The tutorial flag is not written: a loaded object starts with false and relies on the tutorial's
// own record to avoid adding the action twice.
void AwardsSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_raw32(std::int32_t{0});
}

void AwardsSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "AwardsSceneObject_IO", io_version);
    std::int32_t reserved = 0;
    stream.read_raw32(reserved);
}

const boost::shared_ptr<AwardsControl>& AwardsSceneObject::control() const
{
    return impl_->control;
}

sun_vale::MoveControlsController& AwardsSceneObject::controller() const
{
    return *impl_->controller;
}

bool AwardsSceneObject::tutorial_notified() const
{
    return impl_->tutorial_notified;
}

bool AwardsSceneObject::listening() const
{
    return impl_->registrator != nullptr;
}

} // namespace orvel::kiln_game::ash_hollow
