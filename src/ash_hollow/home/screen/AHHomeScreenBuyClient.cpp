/*
 * Puts a buying control and a back button on the home screen and ends by reporting its close. A
 * purchase makes the buying control call on_furniture_bought, which builds a message box and has
 * the dispatcher attach it. From then on on_update watches the box and, once it is closed, ends
 * through the same back() as the button. The in-game exit zones are switched off in the
 * constructor and on in the destructor, so the change is tied to the object's life.
 */
#include "ash_hollow/home/screen/AHHomeScreenBuyClient.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/home/screen/BuyFurnituresControl.h"
#include "ash_hollow/hud/AHInterfaceControl.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/hud/panels/InterfaceExitZones.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/PopupKit.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <memory>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string back_path = "root/gui/home-buy-interface/back";

// Does nothing if the scene is null, its interface is of another type, or the control or its zones
// do not exist, so callers need no checks.
void set_exit_zones_enabled(AHScene* scene, bool enabled)
{
    const auto hud = scene ? boost::dynamic_pointer_cast<AHInterfaceSceneObject>(scene->interface) : nullptr;
    if (hud && hud->control() && hud->control()->exit_zones)
        hud->control()->exit_zones->set_enabled(enabled);
}

} // namespace

struct AHHomeScreenBuyClient::Impl
{
    AHHomeScreenBuyClient* client = nullptr;
    AHScene* scene = nullptr;
    std::unique_ptr<BuyFurnituresControl> buy_control;
    gui::ButtonWithSpots back_button;
    // Owns the box while it is shown; the event that attaches it carries only a raw pointer.
    boost::shared_ptr<gui::MessageBoxControl> bought_box;

    // Reports the close and destroys nothing; the client lives on until its holder releases it.
    void back() { client->close_client(); }

    // The group is not needed: the item's name alone gives the picture and the text. For an item
    // "x" these are "gui/icons/furnitures/icons/x" and "root/furniture_names/@x".
    void on_furniture_bought(const std::string&, const std::string& item)
    {
        const auto resources = scene ? scene->scene_resources : nullptr;
        const auto icon = resources ? resources->image("gui/icons/furnitures/icons/" + item) : nullptr;
        orvel::TextParams params;
        params.set_text(L"%name%", sun_vale::screen_text("root/furniture_names/@" + item));
        bought_box = boost::make_shared<gui::MessageBoxControl>();
        bought_box->set_parameter("text", sun_vale::screen_text("root/messages/@furniture_bought", params));
        // Without resources or an icon the box is still shown, just without this picture.
        if (icon)
            bought_box->set_image("image_2", icon);
        bought_box->build("root/gui/message_box/furniture_bought", texts::common_property_manager_id, "ok",
                          scene_images(scene), scene_fonts(scene), false);
        // The size is asked for after build, when the content is in place. The box is then
        // centred: 300 by 200 in a window of 800 by 600 goes to (250, 200). A box larger than the
        // window would get negative coordinates.
        const orvel::math::Dimensions2<int> size = bought_box->content_size();
        bought_box->set_dimensions(size);
        const orvel::math::Dimensions2<int> window = gui::app_effective_size();
        bought_box->set_position({(window.width - size.width) / 2, (window.height - size.height) / 2});
        if (logic::ActionDispatcher* dispatcher = scene ? sun_vale::find_scene_dispatcher(*scene) : nullptr)
            dispatcher->dispatch(AttachControlEvent(bought_box.get(), 2, 9));
    }
};

AHHomeScreenBuyClient::AHHomeScreenBuyClient(orvel::kiln::Control* home_screen, AHScene* scene,
                                             const std::string& group, const std::string& item)
    : impl_(new Impl)
{
    Impl& d = *impl_;
    d.client = this;
    d.scene = scene;
    d.buy_control = std::make_unique<BuyFurnituresControl>(scene, group, item);
    d.back_button.set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
        &d.back_button, back_path, texts::common_property_manager_id));
    d.back_button.add_spot(
        gui::make_image_button_spot(back_path + "/image_button", texts::common_property_manager_id, scene_images(scene)),
        0);
    d.back_button.add_spot(gui::make_text_button_spot(sun_vale::screen_text("root/common/@home_back"),
                                                      back_path + "/text", texts::common_property_manager_id,
                                                      scene_fonts(scene)),
                           0);
    // The callbacks capture the Impl pointer itself, so Impl must not be deleted before the button
    // and the buying control are detached or destroyed.
    d.back_button.set_callback([impl = impl_] { impl->back(); });
    d.buy_control->set_on_bought(
        [impl = impl_](const std::string& bought_group, const std::string& bought_item) {
            impl->on_furniture_bought(bought_group, bought_item);
        });
    d.buy_control->set_dimensions(gui::app_effective_size());
    attach(d.buy_control.get());
    attach(&d.back_button);
    set_exit_zones_enabled(scene, false);
    // Attached last, when the buttons and callbacks are ready. With no home screen the client is
    // fully built but left unattached.
    if (home_screen)
        home_screen->attach(this);
}

AHHomeScreenBuyClient::~AHHomeScreenBuyClient()
{
    // Reads the scene, which therefore has to outlive this client.
    set_exit_zones_enabled(impl_->scene, true);
    impl_->bought_box.reset();
    // The button is a member of Impl and must leave this control before delete frees it, while the
    // buying control is destroyed outright by the reset below.
    impl_->back_button.detach();
    impl_->buy_control.reset();
    delete impl_;
}

void AHHomeScreenBuyClient::on_update(float)
{
    // Polling here means the box is destroyed from the client's update and not from inside its own
    // click handling. It is released before back(), so a further update finds no box and the close
    // is reported just once.
    if (impl_->bought_box && impl_->bought_box->is_closed()) {
        impl_->bought_box.reset();
        impl_->back();
    }
}

BuyFurnituresControl& AHHomeScreenBuyClient::buy_control()
{
    // Created in the constructor and kept until the destructor, so the reference is valid for the
    // client's whole life.
    return *impl_->buy_control;
}

gui::ButtonWithSpots& AHHomeScreenBuyClient::back_button()
{
    return impl_->back_button;
}

const boost::shared_ptr<gui::MessageBoxControl>& AHHomeScreenBuyClient::bought_box() const
{
    // Also empty again once the box has been answered, because on_update releases it.
    return impl_->bought_box;
}

} // namespace orvel::kiln_game::ash_hollow
