#pragma once
// Rain over the town now and then: a random dry wait ("start_time" of
// "root/gui/rain", "300; 300" s by default), then the start animation, which
// plays while it rains for a random time ("rain_time", "180; 180"), then the
// end animation once, then a new dry wait. Ranges are read as float lists
// ("100; 200"; blanks alone do not part numbers: "100 200" reads 100 and 0)
// and drawn in hundredths of the range by the demo-recorded generator.
//
// A start that falls due while a screen covers the town ("hide_city") waits
// for the town to show again. The end, once due, always waits for the next
// "hide_city" that shows the town, even when nothing covers it at that
// moment (content should open a building now and then). A dusk
// ("enable_dusk"), a blood rain ("enable_blood_rain") or a running
// map-items task (the last one in the current tasks decides) stops every
// animation and the schedule; when one goes away a new dry wait is drawn.
//
// Stored block ("IO", version 3; a newer one throws IOVersionException):
// the version, a reserved int32 (0), the clock, the next start, the rain's
// end (3.4028235e38 for none), the start-pending, start-deferred,
// end-pending and end-deferred flags, whether the start animation runs and
// its time, then the dusk (from 1), task-hold (2) and blood-rain (3) flags.
// A game saved during the rain resumes it at the saved animation time and
// keeps its saved end. What is read is brought into range: the clock into
// 0..max_clock (a NaN as 0), the times into 0..none (a NaN next start as
// none, a NaN end as the clock, so that it falls due), the animation time
// into 0..none (a NaN as 0); a flag byte other than 0 or 1 fails the
// stream as a damaged block. Range texts give numbers in 0..max_span (a
// NaN as 0).
//
// A copy (the class factory copies) takes the schedule and state, resumes a
// running rain as a load would, and makes its own registrations and
// renderables when activated. Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace orvel::kiln_game::ash_hollow {

class WeatherAnimations;

class RainSceneObject : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 3;
    static constexpr float none = std::numeric_limits<float>::max();
    // The clock counts frame times in a float, which stops taking a frame
    // of 1/60 s a little past 2^19 s; a stored clock is read into 0..2^20.
    static constexpr float max_clock = 1048576.0f;
    // The longest dry wait or rain a range may give (about 115 days).
    static constexpr float max_span = 1.0e7f;

    struct Schedule
    {
        float start_time_min = 300, start_time_max = 300;
        float rain_time_min = 180, rain_time_max = 180;
        float clock = 0;
        float next_start = none;
        float rain_end = none;
        bool city_visible = true;
        bool start_pending = false;
        bool start_deferred = false;
        bool end_pending = false;
        bool end_deferred = false;
        bool restore_start = false;
        float restore_time = 0;
        bool dusk = false;
        bool task_hold = false;
        bool blood_rain = false;
    };

    RainSceneObject();
    RainSceneObject(const RainSceneObject& other);
    RainSceneObject& operator=(const RainSceneObject&) = delete;
    ~RainSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    const Schedule& schedule() const;
    const WeatherAnimations& animations() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The first two numbers of a range text as minimum and maximum; one number
// is both, none leaves them.
void read_weather_range(const std::string& text, float& min, float& max);

} // namespace orvel::kiln_game::ash_hollow
