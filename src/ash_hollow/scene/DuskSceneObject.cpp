/*
 * Runs a fade of one overlay, driven by a custom action and by the frame clock. An action reaches
 * on_action, which calls enable to set the starting opacity and one fading flag; on_update then
 * moves the opacity and passes it to the overlay through show_alpha. The fade state lives apart
 * from the overlay, which exists only between activate and deactivate, so a fade can be loaded
 * before activation and continues from its stored opacity.
 */
#include "ash_hollow/scene/DuskSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/scene/LayerNumbers.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/BaseScene.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>


namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<DuskSceneObject, 3>
    dusk_scene_object_registration("class orvel::kiln_game::ash_hollow::DuskSceneObject");

// Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 gives 127.5 + 0.5 = 128. The
// opacity must be a number within 0..1, as the conversion to int has no check of its own.
int opacity(float alpha)
{
    return static_cast<int>(alpha * 255.0f + 0.5f);
}

} // namespace

struct DuskSceneObject::Impl
{
    explicit Impl(DuskSceneObject& object) : owner(object) {}
    // The new owner is passed in, since copying the other's reference would tie this state to the
    // wrong object.
    Impl(DuskSceneObject& object, const Impl& other)
        : owner(object), render_level(other.render_level), fading_in(other.fading_in),
          fading_out(other.fading_out), alpha(other.alpha), alpha_speed(other.alpha_speed),
          free_walk(other.free_walk)
    {
    }

    void show_alpha()
    {
        if (!overlay)
            return;
        const int a = opacity(alpha);
        overlay->render().set_color(255, 255, 255, a);
        // Visibility follows the rounded value: an opacity of 0.001 rounds to 0 and hides the
        // overlay, while 0.002 rounds to 1 and shows it.
        overlay->set_visible(a > 0);
    }
    void make_overlay();
    void on_action(const logic::BaseAction& action);
    void set_free_walk(bool free);

    DuskSceneObject& owner;
    boost::shared_ptr<logic::PacketActionRegistrator> registrations;
    boost::shared_ptr<sun_vale::A3dSceneObjectRenderable> overlay;
    std::int32_t render_level = 0;
    bool fading_in = false;
    bool fading_out = false;
    float alpha = 0.0f;
    float alpha_speed = 0.5f;
    bool free_walk = false;
    // Keeps the bound parameters following the property window.
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> parameters;
};

// Without scene resources the overlay is made with an empty animation, so the rest of the class
// still has an object to work on.
void DuskSceneObject::Impl::make_overlay()
{
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::object_scene_resources(owner);
    overlay = boost::make_shared<sun_vale::A3dSceneObjectRenderable>(
        resources ? resources->animation("animations/dusk/vision_hq")
                  : boost::shared_ptr<orvel::kiln::a3d::Animation>());
    overlay->set_deep_level(render_level);
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(owner))
        dispatcher->dispatch(AddRenderableEvent(overlay, 0, 0));
    // Applies the current opacity at once, which after a load may lie in the middle of a fade.
    show_alpha();
}

void DuskSceneObject::Impl::set_free_walk(bool free)
{
    // Remembered even when there is no hero or the scene is of another class, so that it is saved
    // and activate can apply it later.
    free_walk = free;
    auto* town = dynamic_cast<sun_vale::Scene*>(owner.scene());
    if (town && town->hero)
        town->hero->set_free_walk(free);
}

void DuskSceneObject::Impl::on_action(const logic::BaseAction& action)
{
    const NamedProperties& record = static_cast<const sun_vale::CustomAction&>(action).properties;
    if (record.name != "enable_dusk")
        return;
    bool on = false;
    // An "enable_dusk" without a readable "enable" changes nothing.
    if (record.get_value("enable", on))
        owner.enable(on);
}

DuskSceneObject::DuskSceneObject() : impl_(std::make_unique<Impl>(*this)) {}

DuskSceneObject::DuskSceneObject(const DuskSceneObject& other)
    : SceneObject(other), impl_(std::make_unique<Impl>(*this, *other.impl_))
{
}

DuskSceneObject::~DuskSceneObject() = default;

float DuskSceneObject::alpha() const { return impl_->alpha; }
bool DuskSceneObject::fading_in() const { return impl_->fading_in; }
bool DuskSceneObject::fading_out() const { return impl_->fading_out; }
bool DuskSceneObject::free_walk() const { return impl_->free_walk; }
const boost::shared_ptr<sun_vale::A3dSceneObjectRenderable>& DuskSceneObject::overlay() const
{
    return impl_->overlay;
}

void DuskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_raw32(std::int32_t{0});
    stream.write_float(impl_->alpha);
    stream.write_bool(impl_->fading_in);
    stream.write_bool(impl_->fading_out);
    stream.write_bool(impl_->free_walk);
}

void DuskSceneObject::read(orvel::io::IStream& stream)
{
    // Fields are read in the order write puts them, each group only from the version that brought
    // it in. For a version 1 block `free_walk` is not read and keeps its value.
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    std::int32_t reserved = 0;
    stream.read_raw32(reserved);
    if (version >= 1) {
        read_number(stream, impl_->alpha, 0.0f, 1.0f, 0.0f);
        read_flag(stream, impl_->fading_in, "DuskSceneObject", "fading_in");
        read_flag(stream, impl_->fading_out, "DuskSceneObject", "fading_out");
    }
    if (version >= 2)
        read_flag(stream, impl_->free_walk, "DuskSceneObject", "free_walk");
}

void DuskSceneObject::activate()
{
    set_ready_pending(true);
    if (logic::BaseScene* town = scene()) {
        // Bound before make_overlay runs, because that takes `render_level` for the overlay's
        // depth.
        impl_->parameters = boost::make_shared<orvel::kiln::KilnPropertyHolder>(
            sun_vale::scene_object_path(town->name(), "dusk"), town->name());
        sun_vale::bind_int(*impl_->parameters, "render_level", impl_->render_level);
        sun_vale::bind_float(*impl_->parameters, "alpha_speed", impl_->alpha_speed);
    }
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this)) {
        impl_->registrations = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        // The handler captures this object, so the registration must be dropped before the object
        // goes; deactivate does so.
        impl_->registrations->register_action(action_id(LayerAction::custom_action),
                                              [this](const logic::BaseAction& action) { impl_->on_action(action); });
    }
    impl_->make_overlay();
    // Passed on only when set, so activation without a dusk does not touch the hero's walking.
    if (impl_->free_walk)
        impl_->set_free_walk(true);
}

void DuskSceneObject::deactivate()
{
    set_ready_pending(false);
    // Dropped first, so no action arrives while the overlay is being taken down. Opacity and
    // fading flags are left alone, and a later activate resumes from them.
    impl_->registrations.reset();
    if (impl_->overlay) {
        // The overlay is shared through the event that added it, so releasing this pointer alone
        // need not end it.
        impl_->overlay->die();
        impl_->overlay.reset();
    }
    impl_->parameters.reset();
}

void DuskSceneObject::enable(bool on)
{
    // Off while nothing is shown or coming: no flash of a full dusk.
    if (!on && !impl_->fading_in && impl_->alpha <= 0.0f)
        return;
    // A fade starts from its end value, not from the current opacity: switched off at 0.3 while
    // fading in, the dusk jumps to 1 and fades from there.
    impl_->alpha = on ? 0.0f : 1.0f;
    impl_->show_alpha();
    // show_alpha has just hidden the overlay if the opacity is 0, so a dusk that begins must be
    // made visible again.
    if (impl_->overlay)
        impl_->overlay->set_visible(true);
    // Free walking ends as the fade-out begins, not when the overlay has disappeared.
    impl_->set_free_walk(on);
    impl_->fading_in = on;
    impl_->fading_out = !on;
}

void DuskSceneObject::on_update(float seconds)
{
    Impl& d = *impl_;
    if (d.fading_in) {
        // At speed 0.5 a frame of 0.1 seconds adds 0.05, so a full fade takes two seconds.
        d.alpha = fade_step(d.alpha, d.alpha_speed, seconds, true);
        d.show_alpha();
        // The clamp in fade_step makes the limit exact, so this test is certain to hold once the
        // fade is complete. The overlay stays visible.
        if (d.alpha >= 1.0f)
            d.fading_in = false;
    }
    if (d.fading_out) {
        d.alpha = fade_step(d.alpha, d.alpha_speed, seconds, false);
        d.show_alpha();
        if (d.alpha <= 0.0f) {
            d.fading_out = false;
            if (d.overlay) {
                d.overlay->hide();
                d.overlay->render().stop_sounds(true);
            }
        }
    }
}

} // namespace orvel::kiln_game::ash_hollow
