/*
 * Keeps a looping sound in step with whether the hero is walking. Each update compares the hero's
 * stopped flag with the one kept from before and acts only on a change, so a steady walk or a
 * steady rest starts nothing new. Impl holds the state, the play handle and the last flag seen,
 * and on_update and deactivate change the two together.
 */
#include "ash_hollow/hero/HeroVehicleSoundSceneObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/SceneObjectTable.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<HeroVehicleSoundSceneObject, 3>
    hero_vehicle_sound_scene_object_registration("class orvel::kiln_game::ash_hollow::HeroVehicleSoundSceneObject");

} // namespace

struct HeroVehicleSoundSceneObject::Impl
{
    sun_vale::HeroSceneObject* hero(const HeroVehicleSoundSceneObject& object) const
    {
        // The cast yields null both without a scene and for a scene that is no SceneObjectTable,
        // so a hero found here also proves that the scene exists; start_sound relies on this when
        // it dereferences scene().
        const auto* table = dynamic_cast<const sun_vale::SceneObjectTable*>(object.scene());
        return table ? table->hero.get() : nullptr;
    }

    void start_sound(const HeroVehicleSoundSceneObject& object, const sun_vale::HeroSceneObject& rider)
    {
        const std::string& vehicle = rider.current_vehicle();
        const std::string name = "vehicle_" + (vehicle.empty() ? std::string("default") : vehicle);
        // Any earlier handle is faded out before the member is overwritten, since a lost handle
        // would leave its loop playing with nothing to stop it.
        stop_sound();
        sound = sun_vale::play_sound(name, *object.scene(), true);
        orvel::kiln::sound::fade_in_sound(sound, fade_in_speed);
    }

    void stop_sound()
    {
        if (sound == -1)
            return;
        orvel::kiln::sound::fade_out_sound(sound, true, fade_out_speed);
        sound = -1;
    }

    int sound = -1;
    // Starts as true to match the silence, so the first update that sees the hero walking counts
    // as a change and starts the loop.
    bool stopped = true;
};

HeroVehicleSoundSceneObject::HeroVehicleSoundSceneObject() : impl_(std::make_unique<Impl>()) {}

// The copy plays nothing of the original's: it starts silent.
HeroVehicleSoundSceneObject::HeroVehicleSoundSceneObject(const HeroVehicleSoundSceneObject& other)
    : SceneObject(other), impl_(std::make_unique<Impl>())
{
}

HeroVehicleSoundSceneObject::~HeroVehicleSoundSceneObject()
{
    impl_->stop_sound();
}

void HeroVehicleSoundSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_raw32(std::int32_t{0});
}

void HeroVehicleSoundSceneObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "HeroVehicleSoundSceneObject_IO", io_version);
    std::int32_t reserved = 0;
    stream.read_raw32(reserved);
}

void HeroVehicleSoundSceneObject::on_update(float /*seconds*/)
{
    const sun_vale::HeroSceneObject* rider = impl_->hero(*this);
    // Without a hero the kept flag and a running loop stay as they are, and the comparison resumes
    // once a hero is found again.
    if (!rider)
        return;
    const bool stopped = rider->subject_walker().is_stopped();
    if (stopped == impl_->stopped)
        return;
    if (!stopped)
        impl_->start_sound(*this, *rider);
    else
        impl_->stop_sound();
    impl_->stopped = stopped;
}

void HeroVehicleSoundSceneObject::activate()
{
    SceneObject::activate();
}

// The loop must not outlive the object's time in the scene: it fades out
// here, and a later update starts it again when the hero walks.
void HeroVehicleSoundSceneObject::deactivate()
{
    SceneObject::deactivate();
    impl_->stop_sound();
    impl_->stopped = true;
}

int HeroVehicleSoundSceneObject::sound() const
{
    return impl_->sound;
}

bool HeroVehicleSoundSceneObject::hero_stopped() const
{
    return impl_->stopped;
}

} // namespace orvel::kiln_game::ash_hollow
