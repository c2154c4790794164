/*
 * Plays a start and an end animation around the blood rain, and takes its object out of the scene
 * once the end has played. Script actions mostly just raise pending flags; on_update acts on them
 * after readiness has loaded the animations. A start that was running when the state was saved or
 * copied is carried as a restore flag with its time, and goes through the same pending path to
 * resume where it stood.
 */
#include "ash_hollow/map/BloodRainSceneObject.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/map/TownActions.h"
#include "ash_hollow/map/WeatherAnimations.h"
#include "ash_hollow/scene/LayerNumbers.h"
#include "ash_hollow/scene/SceneObjectLookup.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/BaseScene.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/GameScreenActions.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

#include <limits>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<BloodRainSceneObject, 3>
    blood_rain_scene_object_registration("class orvel::kiln_game::ash_hollow::BloodRainSceneObject");

} // namespace

struct BloodRainSceneObject::Impl
{
    explicit Impl(BloodRainSceneObject& owner) : object(owner) {}

    // Any action other than hide_city is cast to CustomAction without a check, so the handler may
    // be registered for no further kinds.
    void on_action(const logic::BaseAction& action)
    {
        if (action.id == action_id(LayerAction::hide_city)) {
            s.city_visible = !static_cast<const sun_vale::HideCityAction&>(action).hide;
            animations.set_city_visible(s.city_visible);
            return;
        }
        const NamedProperties& record = static_cast<const sun_vale::CustomAction&>(action).properties;
        bool enable = false;
        if (record.name == "enable_blood_rain") {
            // Only switching off matters here; a true value is ignored, because the start comes
            // from the end of the dusk.
            if (record.get_value("enable", enable) && !enable)
                s.end_pending = true;
        } else if (record.name == "enable_dusk" && record.get_value("enable", enable)) {
            s.dusk = enable;
            if (enable) {
                // The dusk takes the rain off at once, not at the next update, and clears both
                // flags so that a start or end already asked for does not appear during it.
                animations.show_start(false, object);
                animations.show_end(false, object);
                s.start_pending = s.end_pending = false;
            } else {
                // Deferred because the animations may not be loaded yet when the action comes.
                s.start_pending = true;
            }
        }
    }

    BloodRainSceneObject& object;
    State s;
    WeatherAnimations animations{LayerChannel::blood_rain_scene_object};
    boost::shared_ptr<logic::PacketActionRegistrator> registrator;
};

BloodRainSceneObject::BloodRainSceneObject() : impl_(std::make_unique<Impl>(*this)) {}

// The copy's record is its own: the state is taken, a running start
// animation resumes at its time as after a load, and registrations and
// renderables are made by the copy's own activation.
BloodRainSceneObject::BloodRainSceneObject(const BloodRainSceneObject& other)
    : SceneObject(other), impl_(std::make_unique<Impl>(*this))
{
    impl_->s = other.impl_->s;
    // A start still waiting for its restore has come over with the state above; this covers one
    // already playing, whose time is known only to the animations.
    if (other.impl_->animations.start_running()) {
        impl_->s.restore_start = true;
        impl_->s.restore_time = other.impl_->animations.start_time();
    }
}

BloodRainSceneObject::~BloodRainSceneObject() = default;

boost::shared_ptr<BloodRainSceneObject> BloodRainSceneObject::find(const logic::BaseScene* scene)
{
    return find_scene_object<BloodRainSceneObject>(scene);
}

// Field order must match read. The city's visibility is not part of the block.
void BloodRainSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_raw32(std::int32_t{0});
    stream.write_bool(impl_->s.start_pending);
    stream.write_bool(impl_->s.end_pending);
    // Read from a save and not updated yet, the blood rain's start waits in
    // the schedule's restore.
    const State& s = impl_->s;
    stream.write_bool(s.restore_start || impl_->animations.start_running());
    // A start saved at 2.5 seconds is read back as restore_start with restore_time 2.5, and saving
    // again before the first update after loading writes 2.5 once more.
    stream.write_float(s.restore_start ? s.restore_time : impl_->animations.start_time());
    stream.write_bool(impl_->s.dusk);
}

void BloodRainSceneObject::read(orvel::io::IStream& stream)
{
    State& s = impl_->s;
    orvel::io::read_version(stream, "IO", io_version);
    std::int32_t reserved = 0;
    stream.read_raw32(reserved);
    const char* const block = "BloodRainSceneObject";
    read_flag(stream, s.start_pending, block, "start_pending");
    read_flag(stream, s.end_pending, block, "end_pending");
    read_flag(stream, s.restore_start, block, "start_running");
    // The time has a lower bound of 0 and no upper one but the largest finite float.
    read_number(stream, s.restore_time, 0.0f, std::numeric_limits<float>::max(), 0.0f);
    read_flag(stream, s.dusk, block, "dusk");
}

void BloodRainSceneObject::activate()
{
    SceneObject::activate();
    Impl* d = impl_.get();
    // The callback holds a bare Impl pointer. The registrator belongs to that same Impl and is
    // dropped in deactivate.
    impl_->registrator = register_town_actions(*this, [d](const logic::BaseAction& a) { d->on_action(a); });
}

void BloodRainSceneObject::deactivate()
{
    SceneObject::deactivate();
    // Unregistering comes first, so no action can reach the animations once they are dropped.
    impl_->registrator.reset();
    impl_->animations.drop();
}

void BloodRainSceneObject::on_ready()
{
    impl_->animations.load(*this, "root/gui/blood-rain");
    // A restored start takes the ordinary route through on_update, which then also sets its time.
    if (impl_->s.restore_start)
        impl_->s.start_pending = true;
}

void BloodRainSceneObject::on_update(float /*seconds*/)
{
    // Comes before the readiness test, so an object that becomes ready here goes on in the same
    // update.
    check_ready();
    Impl& d = *impl_;
    State& s = d.s;
    // The start waits for the animations, which readiness loads.
    if (ready_pending())
        return;
    if (s.start_pending) {
        d.animations.show_start(true, *this);
        // The time is set after the start is shown, so that it applies to the running animation.
        // Clearing the flag makes write use the live time from now on.
        if (s.restore_start) {
            s.restore_start = false;
            d.animations.set_start_time(s.restore_time);
        }
        s.start_pending = false;
    }
    // Handled after the start: with both flags raised, the start is shown and taken off again in
    // the same update, and the end remains.
    if (s.end_pending) {
        d.animations.show_start(false, *this);
        d.animations.show_end(true, *this);
        s.end_pending = false;
    }
    // Must stay the last step. The scene's entry may be the final owner, so the object can be gone
    // as soon as keep is released at the end of this block.
    if (d.animations.end_finished()) {
        d.animations.show_end(false, *this);
        // Held until the update is over, so the object outlives its own
        // removal here.
        const logic::BaseScene::Entry keep = scene() ? scene()->remove_object(this) : logic::BaseScene::Entry();
    }
}

const BloodRainSceneObject::State& BloodRainSceneObject::state() const
{
    return impl_->s;
}

const WeatherAnimations& BloodRainSceneObject::animations() const
{
    return impl_->animations;
}

} // namespace orvel::kiln_game::ash_hollow
