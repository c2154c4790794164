#pragma once
// A blood rain over the town while the scripts have it on. The scene makes
// the object for "enable_blood_rain" true; at its first update after
// readiness it shows its start animation ("root/gui/blood-rain"), which
// plays while the blood rain lasts; "enable_blood_rain" false replaces it by
// the end animation, and when that has played through the object takes
// itself out of its scene. A dusk ("enable_dusk") hides it while it lasts
// and shows the start again from its beginning when it ends. While a screen
// covers the town ("hide_city") the animations play without sound; nothing
// waits for the town.
//
// Stored block ("IO", version 0; a newer one throws IOVersionException):
// the version, a reserved int32 (0), the start-pending and end-pending
// flags, whether the start animation runs and its time, and the dusk flag.
// A loaded blood rain resumes at its saved animation time (read into
// 0..FLT_MAX, a NaN as 0); a flag byte other than 0 or 1 fails the stream
// as a damaged block.
//
// A copy (the class factory copies) takes the state, resumes a running
// start animation as a load would, and makes its own registrations and
// renderables when activated. Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace orvel::kiln_game::ash_hollow {

class WeatherAnimations;

class BloodRainSceneObject : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    struct State
    {
        bool city_visible = true;
        bool start_pending = true;
        bool end_pending = false;
        bool restore_start = false;
        float restore_time = 0;
        bool dusk = false;
    };

    BloodRainSceneObject();
    BloodRainSceneObject(const BloodRainSceneObject& other);
    BloodRainSceneObject& operator=(const BloodRainSceneObject&) = delete;
    ~BloodRainSceneObject() override;

    // The scene's first blood rain, or empty.
    static boost::shared_ptr<BloodRainSceneObject> find(const logic::BaseScene* scene);

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    const State& state() const;
    const WeatherAnimations& animations() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
