/*
 * Answers each newly added inventory item with a sound and, on request, a message box that it
 * later takes away. activate registers the handler with the scene's dispatcher, the handler builds
 * the box and sends it to be attached, and on_update watches for the box to close, slides it out
 * and lets it go. The box pointer in Impl links these steps: while it is set, a box is still open
 * or on its way out.
 */
#include "ash_hollow/home/AHInventorySceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/common/NameNumbers.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/home/InventoryActions.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHInventorySceneObject, 2>
    ah_inventory_scene_object_registration("class orvel::kiln_game::ash_hollow::AHInventorySceneObject");

const char* const item_box_name = "inventory_items_control";

std::wstring skin_text(const std::string& path, const orvel::TextParams* params = nullptr)
{
    // Without a skin the text is empty; null params select the plain text with no substitution.
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    if (!skin)
        return {};
    return params ? skin->formatted_text(path, *params) : skin->text(path);
}

} // namespace

struct AHInventorySceneObject::Impl
{
    explicit Impl(AHInventorySceneObject& object) : inventory(object) {}

    void on_action(const logic::BaseAction& action);
    void show_item_added_message(const std::string& item);
    void update(float seconds);

    AHInventorySceneObject& inventory;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    boost::shared_ptr<gui::MessageBoxControl> message_box;
    boost::shared_ptr<sun_vale::MoveControlsController> controller =
        boost::make_shared<sun_vale::MoveControlsController>("root/common/arrive_controllers/inventory_item_added",
                                                             "common_property_manager_id");
};

void AHInventorySceneObject::Impl::on_action(const logic::BaseAction& action)
{
    // The cast is unchecked and holds only because activate registers this handler for
    // inventory_item_added alone; registering it for another action as well would need a type
    // check here.
    const auto& added = static_cast<const sun_vale::InventoryItemAction&>(action);
    if (const logic::BaseScene* town = inventory.scene())
        sun_vale::play_sound("inventory_item_added_" + added.name, *town, false);
    if (added.show_modal)
        show_item_added_message(added.name);
}

void AHInventorySceneObject::Impl::show_item_added_message(const std::string& item)
{
    const logic::BaseScene* town = inventory.scene();
    if (!town)
        return;
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::object_scene_resources(inventory);
    boost::shared_ptr<Kiln::Image> image;
    if (resources) {
        image = resources->image("inventory_items/big/" + item);
        // The full name is tried first, so a numbered item with a picture of its own keeps it and
        // only one without falls back to the base name's. If neither exists, image_2 is not set.
        if (!image) {
            std::string base = item;
            strip_trailing_number(base);
            image = resources->image("inventory_items/big/" + base);
        }
    }
    orvel::TextParams params;
    params.set_text(L"%name%", skin_text("root/map_item_info/@" + item));

    // Assigning here gives up the hold on an earlier box, so item_added_box refers to the latest
    // item only.
    message_box = boost::make_shared<gui::MessageBoxControl>();
    message_box->set_parameter("text", skin_text("root/messages/@inventory_item_added", &params));
    if (image)
        message_box->set_image("image_2", image);
    message_box->build("root/gui/message_box/inventory_item_added", "common_property_manager_id", "ok",
                       sun_vale::make_scene_resources_image_loader(resources),
                       gui::make_game_resources_font_loader(sun_vale::game_resources(*town)), false);
    // Half the space left over on each side centres the box: with an app size of 1024 x 768 and a
    // box of 400 x 300 it goes to (312, 234).
    const orvel::math::Dimensions2<int> app = gui::app_effective_size();
    const orvel::math::Dimensions2<int> box = message_box->dimensions();
    message_box->set_position({(app.width - box.width) / 2, (app.height - box.height) / 2});
    // The event carries a bare pointer, so message_box has to keep the box alive after the
    // dispatch.
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(inventory))
        dispatcher->dispatch(AttachControlEvent(message_box.get(), 2, 9));
}

void AHInventorySceneObject::Impl::update(float seconds)
{
    if (message_box && message_box->is_closed()) {
        // A closed box stays through the updates its slide takes, and is_hiding keeps that slide
        // from being started afresh in each of them; the box is released only once the controller
        // reports it hidden.
        if (!controller->is_hiding(item_box_name))
            controller->hide(item_box_name);
        if (controller->is_hidden(item_box_name))
            message_box.reset();
    }
    controller->on_update(seconds);
}

AHInventorySceneObject::AHInventorySceneObject() : impl_(std::make_unique<Impl>(*this)) {}

AHInventorySceneObject::~AHInventorySceneObject() = default;

const boost::shared_ptr<gui::MessageBoxControl>& AHInventorySceneObject::item_added_box() const
{
    return impl_->message_box;
}

void AHInventorySceneObject::on_update(float seconds)
{
    InventorySceneObject::on_update(seconds);
    impl_->update(seconds);
}

void AHInventorySceneObject::activate()
{
    InventorySceneObject::activate();
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this)) {
        impl_->registrator = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        impl_->registrator->register_action(action_id(LayerAction::inventory_item_added),
                                            [this](const logic::BaseAction& action) { impl_->on_action(action); });
    }
}

void AHInventorySceneObject::deactivate()
{
    InventorySceneObject::deactivate();
    // The handler captures this, so the registration is given up here and made anew by activate. A
    // box already shown is kept.
    impl_->registrator.reset();
}

boost::shared_ptr<sun_vale::InventoryScreenControl> AHInventorySceneObject::create_screen_control()
{
    // An unset maker gives no screen, and a scene that is not a sun_vale::Scene reaches the maker
    // as null.
    const InventoryScreenMaker& maker = inventory_screen_maker();
    return maker ? maker(*this, dynamic_cast<sun_vale::Scene*>(scene())) : nullptr;
}

} // namespace orvel::kiln_game::ash_hollow
