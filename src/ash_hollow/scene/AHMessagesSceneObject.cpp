/*
 * Keeps one text control alive from on_ready to deactivate and forwards messages to it. on_ready
 * makes the control through the installed maker, sizes it and attaches it by an action. show_text
 * reaches it only while it exists. The control is not part of the saved block, so a loaded object
 * has none until on_ready runs.
 */
#include "ash_hollow/scene/AHMessagesSceneObject.h"

#include "ash_hollow/scene/EmptyBlock.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "ash_hollow/scene/SceneObjectLookup.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/GameClassFactories.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHMessagesSceneObject, 3>
    ah_messages_scene_object_registration("class orvel::kiln_game::ash_hollow::AHMessagesSceneObject");

} // namespace

struct AHMessagesSceneObject::Impl
{
    // Empty before on_ready, after deactivate, and when no maker is installed or the maker returns
    // nothing, so it is checked before each use.
    boost::shared_ptr<OperationImpossibleTextView> control;
};

AHMessagesSceneObject::AHMessagesSceneObject() : impl_(std::make_unique<Impl>()) {}

// The control belongs to the scene the original shows it in.
AHMessagesSceneObject::AHMessagesSceneObject(const AHMessagesSceneObject& other)
    : SceneObject(other), impl_(std::make_unique<Impl>())
{
}

AHMessagesSceneObject::~AHMessagesSceneObject() = default;

boost::shared_ptr<AHMessagesSceneObject> AHMessagesSceneObject::find(const logic::BaseScene* scene)
{
    return find_scene_object<AHMessagesSceneObject>(scene);
}

const boost::shared_ptr<OperationImpossibleTextView>& AHMessagesSceneObject::text_control() const
{
    return impl_->control;
}

void AHMessagesSceneObject::show_text(const std::wstring& text)
{
    // A text that arrives while there is no control is dropped, not kept for later.
    if (impl_->control)
        impl_->control->show_text(text);
}

void AHMessagesSceneObject::write(orvel::io::OStream& stream) const
{
    write_empty_block(stream);
}

void AHMessagesSceneObject::read(orvel::io::IStream& stream)
{
    read_empty_block(stream);
}

void AHMessagesSceneObject::on_ready()
{
    auto* town = dynamic_cast<sun_vale::Scene*>(scene());
    const OperationImpossibleTextMaker& maker = operation_impossible_text_maker();
    if (!town || !maker)
        return;
    impl_->control =
        maker(*town, "common_property_manager_id", sun_vale::game_screens_path() + "/operation_impossible");
    if (!impl_->control)
        return;
    impl_->control->set_dimensions(gui::app_effective_size());
    // The action carries a bare pointer and impl_ keeps the ownership. Without a dispatcher the
    // control still exists and takes texts, but is not attached.
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(impl_->control.get(), 2, 0));
}

void AHMessagesSceneObject::deactivate()
{
    SceneObject::deactivate();
    impl_->control.reset();
}

} // namespace orvel::kiln_game::ash_hollow
