#pragma once
// orvel::kiln_game::ash_hollow::HeroParamsStatistics ("hero_params_statistics"):
// how long the player takes over the current quest, in game days. When the
// current quest changes (also to none) the measure starts again from the
// hero's time units and the scene's day; each "new_day" takes the hero's
// time units again, so that the fraction of the current day is the share of
// the time units spent since the day (or the quest) began.
//
// Saved block "IO" (version 1): int32 version, int32 0, the reference time
// units (float), then (since 1) the quest's first day (int32) and the
// quest's name. A newer block is refused with orvel::io::IOVersionException.
// Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class HeroParamsStatistics : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    HeroParamsStatistics();
    // A copy keeps the measure and starts without registrations.
    HeroParamsStatistics(const HeroParamsStatistics& other);
    HeroParamsStatistics& operator=(const HeroParamsStatistics&) = delete;
    ~HeroParamsStatistics() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    // The scene's statistics object, empty when it holds none.
    static boost::shared_ptr<HeroParamsStatistics> find(const logic::BaseScene* scene);

    // Whole days since the quest began (the scene's day counter minus the
    // quest's first day, signed) plus the share of the day's time units
    // spent: 1 - current / reference. 0 before any measure (reference
    // below 0); a reference of 0 counts no share of the day.
    float quest_days() const;

    float reference_time_units() const;
    std::int32_t quest_start_day() const;
    const std::string& quest_name() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The days the scene's current quest has been running (quest_days of the
// scene's statistics object); 0 without one.
float quest_elapsed_days(const logic::BaseScene* scene);

} // namespace orvel::kiln_game::ash_hollow
