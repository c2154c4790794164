/*
 * Shows three on/off buttons over a background and reports each change to the owner. A click runs
 * the button's callback, which flips the selected flag and then calls the matching on_..._toggled
 * with the new value. The person button also stores its state in the scene's home object, and the
 * first on_update reads it back and replays the click if it was on.
 */
#include "ash_hollow/home/screen/AHHomeInterfaceControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/home/AHHomeSceneObject.h"
#include "ash_hollow/screens/PopupKit.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "orvel_kiln_gui/widgets/ImageSpot.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <memory>
#include <vector>

namespace orvel::kiln_game::ash_hollow {

struct AHHomeInterfaceControl::Impl
{
    AHHomeInterfaceControl* control = nullptr;
    sun_vale::Scene* scene = nullptr;
    // Worked out once, when the bar is made. A change of the wide-screen mode therefore needs a
    // new bar, as AHHomeScreenCustomizeClient makes one.
    std::string path = sun_vale::wide_resource_name("root/gui/home-customize-interface");
    orvel::kiln::ImageSpot background;
    std::vector<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> holders;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder;
    gui::ButtonWithSpots furnitures_button;
    gui::ButtonWithSpots person_button;
    gui::ButtonWithSpots info_button;
    bool first_update = true;

    // Flips before reporting, so the owner's callback is given, and finds on the button, the new
    // state. Code that calls set_selected directly changes the look without running the callback.
    static void toggle(gui::ButtonWithSpots& button, const Toggled& toggled)
    {
        button.set_selected(!button.is_selected());
        if (toggled)
            toggled(button.is_selected());
    }

    // The home object is written before the flip, hence the negation. An unselected button stores
    // true, and toggle then selects it and reports true. Without a home object the button still
    // works, but its state is not remembered.
    void toggle_person()
    {
        if (const auto home = AHHomeSceneObject::find(scene))
            home->set_customize_toggle(!person_button.is_selected());
        toggle(person_button, control->on_person_toggled);
    }

    void load_background(const std::string& at)
    {
        auto design = boost::make_shared<orvel::kiln::KilnPropertyHolder>(at, texts::common_property_manager_id);
        const auto image = scene_image(scene, design->value("path", std::string()));
        // Without a picture there is nothing to place, so the position is not read and the holder
        // is dropped.
        if (!image)
            return;
        background.set_image(image);
        background.set_dimensions({image->GetWidth(), image->GetHeight()});
        // The position arrives as text such as "0; 0". Text that cannot be parsed leaves the
        // background where it was.
        design->value("position", std::string("0; 0"), orvel::kiln::TextPropertyUpdater::make([this](const std::string& text) {
                          orvel::math::Point2<int> point(0, 0);
                          if (orvel::kiln::from_property_text(text, point))
                              background.set_position(point);
                      }));
        // The updater above captures this Impl, so the holder is kept here and ends together with
        // it.
        holders.push_back(design);
    }

    // The caption is used for both "/text" and "/text-checked", so the two states show the same
    // words, each with its own design. Like the other buttons here, the button is an Impl member
    // attached by address.
    void create_check_button(gui::ButtonWithSpots& button, const std::wstring& caption,
                             const boost::function<void()>& callback, const std::string& at)
    {
        const std::string& manager = texts::common_property_manager_id;
        button.set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(&button, at, manager));
        button.add_spot(gui::make_image_button_spot(at + "/image", manager, scene_images(scene)), 0);
        button.add_spot(gui::make_text_button_spot(caption, at + "/text", manager, scene_fonts(scene)), 0);
        button.add_spot(gui::make_image_button_spot(at + "/image-checked", manager, scene_images(scene)), 0);
        button.add_spot(gui::make_text_button_spot(caption, at + "/text-checked", manager, scene_fonts(scene)), 1);
        button.set_inside_by_rectangle(true);
        button.set_callback(callback);
        control->attach(&button);
    }
};

AHHomeInterfaceControl::AHHomeInterfaceControl(sun_vale::Scene* scene) : impl_(new Impl)
{
    Impl& d = *impl_;
    d.control = this;
    d.scene = scene;
    d.holder = std::make_unique<orvel::kiln::PropertyControlHolder>(this, d.path, texts::common_property_manager_id);
    d.load_background(d.path + "/background");
    Impl* impl = impl_;
    // The callbacks reach the owner's function through the control at the time of the click. The
    // owner can therefore assign it after the constructor has returned.
    d.create_check_button(d.furnitures_button, sun_vale::screen_text("root/home-customize-interface/@furnitures"),
                          [impl] { Impl::toggle(impl->furnitures_button, impl->control->on_furnitures_toggled); },
                          d.path + "/furnitures");
    d.create_check_button(d.person_button, sun_vale::screen_text("root/home-customize-interface/@person"),
                          [impl] { impl->toggle_person(); }, d.path + "/person");
    d.create_check_button(d.info_button, sun_vale::screen_text("root/home-customize-interface/@info"),
                          [impl] { Impl::toggle(impl->info_button, impl->control->on_info_toggled); },
                          d.path + "/info");
}

AHHomeInterfaceControl::~AHHomeInterfaceControl()
{
    // The buttons belong to Impl but are attached to this control, so they must leave it before
    // Impl is deleted.
    impl_->furnitures_button.detach();
    impl_->person_button.detach();
    impl_->info_button.detach();
    delete impl_;
}

void AHHomeInterfaceControl::on_update(float)
{
    // The remembered state is restored here and not in the constructor, because the owner can set
    // on_person_toggled only after construction and would otherwise miss the report.
    if (!impl_->first_update)
        return;
    impl_->first_update = false;
    const auto home = AHHomeSceneObject::find(impl_->scene);
    // Going through toggle_person writes true to the home object again, which changes nothing
    // there, and both selects the button and tells the owner. When the stored state is false the
    // bar is left as it is.
    if (home && home->customize_toggle())
        impl_->toggle_person();
}

void AHHomeInterfaceControl::on_draw(Kiln::Graphics* graphics)
{
    // Just the background; the buttons are attached as controls of their own.
    impl_->background.draw(graphics);
}

gui::ButtonWithSpots& AHHomeInterfaceControl::furnitures_button()
{
    return impl_->furnitures_button;
}

gui::ButtonWithSpots& AHHomeInterfaceControl::person_button()
{
    return impl_->person_button;
}

gui::ButtonWithSpots& AHHomeInterfaceControl::info_button()
{
    return impl_->info_button;
}

} // namespace orvel::kiln_game::ash_hollow
