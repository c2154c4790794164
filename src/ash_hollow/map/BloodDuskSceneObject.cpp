/*
 * Fades one full-map animation in and out on a script's command and switches the hero's walk
 * listener the opposite way. Activation reads the settings, registers for custom actions and
 * creates the renderable; an action then only sets the starting opacity and a fade flag, and
 * on_update carries the fade to its end. Opacity and flags live in a plain State that copying
 * takes over and that survives deactivation, while the registration, the property holder and the
 * renderable exist only while the object is active.
 */
#include "ash_hollow/map/BloodDuskSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/scene/LayerNumbers.h"
#include "game/core/ActionDispatcher.h"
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
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/SceneObjectTable.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>


namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<BloodDuskSceneObject, 3>
    blood_dusk_scene_object_registration("class orvel::kiln_game::ash_hollow::BloodDuskSceneObject");

} // namespace

struct BloodDuskSceneObject::Impl
{
    // Everything a copy takes over by plain assignment. The stored block holds just the opacity
    // and the two flags; the level and the speed come from the scene's properties at activation.
    struct State
    {
        int render_level = 0;
        bool fading_in = false;
        bool fading_out = false;
        float alpha = 0;
        float alpha_speed = 0.5f;
    };

    explicit Impl(BloodDuskSceneObject& owner) : object(owner) {}

    // Rounds to the nearest step: 0.5 becomes 128, and 0.001 becomes 0, which create_renderable
    // treats as invisible.
    int colour_alpha() const { return static_cast<int>(s.alpha * 255.0f + 0.5f); }

    void apply_opacity()
    {
        if (renderable)
            renderable->render().set_color(255, 255, 255, colour_alpha());
    }

    // An outgoing fade counts as off although the vision is still visible, and an incoming one as
    // on although its opacity may still be 0. Once fully shown, both flags are clear and the
    // opacity alone says on.
    bool is_on() const { return s.fading_in || (!s.fading_out && s.alpha > 0); }

    // Null when the scene is of another type, has no hero yet, or the hero's listener is missing
    // or of another class. Callers must check.
    sun_vale::HeroWalkListener* walk_listener() const
    {
        const auto* table = dynamic_cast<const sun_vale::SceneObjectTable*>(object.scene());
        if (!table || !table->hero)
            return nullptr;
        return dynamic_cast<sun_vale::HeroWalkListener*>(table->hero->walk_listener.get());
    }

    // Expects render_level to be read already, since the level is handed to the renderable only
    // here. The opacity is taken from the state, so a loaded or copied vision appears as it was
    // left.
    void create_renderable()
    {
        const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::object_scene_resources(object);
        renderable = boost::make_shared<sun_vale::A3dSceneObjectRenderable>(
            resources ? resources->animation("animations/blood_dusk/vision_hq")
                      : boost::shared_ptr<orvel::kiln::a3d::Animation>());
        renderable->set_deep_level(s.render_level);
        if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(object))
            dispatcher->dispatch(AddRenderableEvent(renderable, 0, 0));
        apply_opacity();
        renderable->set_visible(colour_alpha() > 0);
    }

    // The unchecked cast holds because activate registers this handler for custom_action alone.
    // Records with another name, or without a readable "enable", are ignored.
    void on_action(const logic::BaseAction& action)
    {
        const NamedProperties& record = static_cast<const sun_vale::CustomAction&>(action).properties;
        bool enable = false;
        if (record.name != "enable_blood_dusk" || !record.get_value("enable", enable))
            return;
        // Off while off: no flash of the vision.
        if (!enable && !is_on())
            return;
        // Each switch starts its fade from the far end, whatever the opacity was: switching off at
        // 0.3 during a fade-in jumps to 1 and fades from there, and switching on again while on
        // restarts from 0.
        s.alpha = enable ? 0.0f : 1.0f;
        apply_opacity();
        if (renderable)
            renderable->set_visible(true);
        // The listener changes at the switch itself, so walking counts again while the vision is
        // still fading out.
        if (sun_vale::HeroWalkListener* listener = walk_listener())
            listener->enabled = !enable;
        // The flags are set as a pair, so a switch cancels a fade running the other way.
        s.fading_in = enable;
        s.fading_out = !enable;
    }

    BloodDuskSceneObject& object;
    State s;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
    boost::shared_ptr<sun_vale::A3dSceneObjectRenderable> renderable;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder;
    // A loaded block: the walk listener is put in its state at the next
    // update, when the hero is sure to be in the scene.
    bool listener_restore_pending = false;
};

BloodDuskSceneObject::BloodDuskSceneObject() : impl_(std::make_unique<Impl>(*this)) {}

// The copy's record is its own; its activation makes its registration and
// renderable.
BloodDuskSceneObject::BloodDuskSceneObject(const BloodDuskSceneObject& other)
    : SceneObject(other), impl_(std::make_unique<Impl>(*this))
{
    impl_->s = other.impl_->s;
    impl_->listener_restore_pending = other.impl_->listener_restore_pending;
}

BloodDuskSceneObject::~BloodDuskSceneObject() = default;

// The order of the fields must match read, which also consumes the reserved number.
void BloodDuskSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_raw32(std::int32_t{0});
    stream.write_float(impl_->s.alpha);
    stream.write_bool(impl_->s.fading_in);
    stream.write_bool(impl_->s.fading_out);
}

void BloodDuskSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    std::int32_t reserved = 0;
    stream.read_raw32(reserved);
    read_number(stream, impl_->s.alpha, 0.0f, 1.0f, 0.0f);
    read_flag(stream, impl_->s.fading_in, "BloodDuskSceneObject", "fading_in");
    read_flag(stream, impl_->s.fading_out, "BloodDuskSceneObject", "fading_out");
    impl_->listener_restore_pending = true;
}

// The settings come before the renderable, which needs the level. Without a scene the values
// already in the state stay in force.
void BloodDuskSceneObject::activate()
{
    SceneObject::activate();
    Impl& d = *impl_;
    if (const logic::BaseScene* town = scene()) {
        d.holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(
            sun_vale::scene_object_path(town->name(), "blood_dusk"), town->name());
        d.s.render_level =
            d.holder->int_value("render_level", 0, orvel::properties::make_value_updater(&d.s.render_level));
        d.s.alpha_speed =
            d.holder->float_value("alpha_speed", 0.5f, orvel::properties::make_value_updater(&d.s.alpha_speed));
    }
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this)) {
        d.registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        // The callback keeps a bare pointer to Impl; Impl owns the registrator, and deactivate
        // drops it.
        Impl* self = &d;
        d.registrator->register_action(action_id(LayerAction::custom_action),
                                       [self](const logic::BaseAction& a) { self->on_action(a); });
    }
    d.create_renderable();
}

// The registration goes first, so no further action arrives while the rest is taken down. Opacity
// and flags are kept, and a later activation resumes from them.
void BloodDuskSceneObject::deactivate()
{
    SceneObject::deactivate();
    Impl& d = *impl_;
    d.registrator.reset();
    d.holder.reset();
    if (d.renderable) {
        d.renderable->die();
        d.renderable.reset();
    }
}

void BloodDuskSceneObject::on_update(float seconds)
{
    Impl& d = *impl_;
    Impl::State& s = d.s;
    // Retried at each update until the hero's listener is found; the state is judged at that
    // moment, so a switch made meanwhile is respected.
    if (d.listener_restore_pending)
        if (sun_vale::HeroWalkListener* listener = d.walk_listener()) {
            listener->enabled = !d.is_on();
            d.listener_restore_pending = false;
        }
    // At the default speed of 0.5 a full fade takes two seconds. Clearing the flag at 1 leaves
    // is_on true through the opacity.
    if (s.fading_in) {
        s.alpha = fade_step(s.alpha, s.alpha_speed, seconds, true);
        d.apply_opacity();
        if (s.alpha >= 1)
            s.fading_in = false;
    }
    if (s.fading_out) {
        s.alpha = fade_step(s.alpha, s.alpha_speed, seconds, false);
        d.apply_opacity();
        if (s.alpha <= 0) {
            s.fading_out = false;
            // At opacity 0 the animation would still exist and could be heard, so it is hidden and
            // its sounds are stopped. The renderable itself stays for the next switch.
            if (d.renderable) {
                d.renderable->hide();
                d.renderable->set_visible(false);
                d.renderable->render().stop_sounds(true);
            }
        }
    }
}

float BloodDuskSceneObject::alpha() const
{
    return impl_->s.alpha;
}

float BloodDuskSceneObject::alpha_speed() const
{
    return impl_->s.alpha_speed;
}

int BloodDuskSceneObject::render_level() const
{
    return impl_->s.render_level;
}

bool BloodDuskSceneObject::fading_in() const
{
    return impl_->s.fading_in;
}

bool BloodDuskSceneObject::fading_out() const
{
    return impl_->s.fading_out;
}

bool BloodDuskSceneObject::is_on() const
{
    return impl_->is_on();
}

// Null before activation and after deactivation.
const boost::shared_ptr<sun_vale::A3dSceneObjectRenderable>& BloodDuskSceneObject::renderable() const
{
    return impl_->renderable;
}

} // namespace orvel::kiln_game::ash_hollow
