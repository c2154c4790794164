#pragma once
// The hero's vehicle sound: when the hero starts walking, the sound
// "vehicle_" + his vehicle's name ("vehicle_default" without one) loops,
// fading in; when he stops, or when this object is deactivated or
// destroyed, it fades out. Only the state seen at each update counts, and
// the vehicle is the one he rides when he starts.
//
// Stored block ("HeroVehicleSoundSceneObject_IO", version 1; a newer one
// throws IOVersionException): the version and a reserved int32 (0). Nothing
// of the sound is stored: a loaded object starts silent.
//
// A copy (the class factory copies) starts silent and owns no sound of the
// original. Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <cstdint>
#include <memory>

namespace orvel::kiln_game::ash_hollow {

class HeroVehicleSoundSceneObject : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 1;
    static constexpr double fade_in_speed = 0.004;
    static constexpr double fade_out_speed = 0.04;

    HeroVehicleSoundSceneObject();
    HeroVehicleSoundSceneObject(const HeroVehicleSoundSceneObject& other);
    HeroVehicleSoundSceneObject& operator=(const HeroVehicleSoundSceneObject&) = delete;
    ~HeroVehicleSoundSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    // The running sound's play handle, -1 when none.
    int sound() const;
    bool hero_stopped() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
