/*
 * Plays the eyes animation as an overlay with a close button. The constructor loads the animation,
 * then builds and attaches the button, whose press runs through Impl to the callback given to
 * set_on_close. The overlay does not remove itself; that is left to the callback.
 */
#include "sun_vale/hud/EyesControl.h"

#include "a3d/AnimationRender.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

struct EyesControl::Impl
{
    Impl(EyesControl& owner, Scene& town) : control(&owner), scene(&town) {}

    void build_close_button()
    {
        const boost::shared_ptr<GameResources> resources = game_resources(*scene);
        const auto images = gui::make_game_resources_image_loader(resources);
        const auto fonts = gui::make_game_resources_font_loader(resources);
        close_button = boost::make_shared<gui::ButtonWithSpots>();
        const std::string path = "root/gui/eyes/close";
        const std::string manager_id = "common_property_manager_id";
        // The holder works on the button through a raw pointer, and the button owns the holder, so
        // the layout binding lasts as long as the button does.
        close_button->set_keep_alive(
            boost::make_shared<orvel::kiln::PropertyControlHolder>(close_button.get(), path, manager_id));
        close_button->add_spot(gui::make_image_button_spot(path + "/image_button", manager_id, images), 0);
        const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
        // Without a skin the button is still made, with an empty caption.
        close_button->add_spot(
            gui::make_text_button_spot(skin ? skin->text("root/common/@eyes_close") : std::wstring(),
                                       path + "/text", manager_id, fonts),
            0);
        // Captures a raw pointer to Impl, which is why the destructor takes this callback away
        // again.
        close_button->set_callback([this] { on_close_pressed(); });
    }

    void on_close_pressed()
    {
        // A copy: the callback may drop the overlay.
        const boost::function<void()> callback = on_close;
        // Nothing may touch a member after this call, because Impl may already be destroyed. With
        // no callback set, a press does nothing.
        if (callback)
            callback();
    }

    EyesControl* control;
    Scene* scene;
    orvel::kiln::a3d::AnimationRender animation;
    boost::shared_ptr<gui::ButtonWithSpots> close_button;
    boost::function<void()> on_close;
};

EyesControl::EyesControl(Scene& scene) : impl_(std::make_unique<Impl>(*this, scene))
{
    // Without scene resources no animation is set, but the button is still built, so the overlay
    // can be closed.
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene))
        impl_->animation.set_animation(resources->animation("animations/eyes/interior_vision"));
    impl_->build_close_button();
    attach(impl_->close_button.get());
}

EyesControl::~EyesControl()
{
    // close_button hands out shared ownership, so the button can outlive this control; a later
    // press would otherwise call into a destroyed Impl.
    if (impl_->close_button)
        impl_->close_button->set_callback({});
}

void EyesControl::on_update(float seconds)
{
    Control::on_update(seconds);
    impl_->animation.update(seconds);
}

void EyesControl::on_draw(Kiln::Graphics* graphics)
{
    // The base draws first, so the animation lies on top of what it draws.
    Control::on_draw(graphics);
    if (graphics)
        impl_->animation.render(*graphics);
}

// Replaces the previous callback; an empty function turns the notice off.
void EyesControl::set_on_close(const boost::function<void()>& on_close)
{
    impl_->on_close = on_close;
}

const boost::shared_ptr<gui::ButtonWithSpots>& EyesControl::close_button() const
{
    return impl_->close_button;
}

} // namespace orvel::kiln_game::sun_vale
