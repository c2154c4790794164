#pragma once
// The one timed bonus the hero can have at a time: a named set of skill
// multipliers ("skills") lasting "lifetime" game days, started by a food
// that names it (activate_bonus) and ended by the first update at or past
// its end time. The definitions come from the scene's property file (node
// "root/scenes/<scene>/bonuses", its "names" list and a node per bonus) and
// are rebuilt on every change of "names" while the object is active; only
// the running bonus's name and end time are saved. Game time counts time
// units: days passed x the hero's maximum time units + the units spent
// today. While a bonus runs the interface shows its icon (through the HUD's
// maker, ActiveBonusControlMaker.h).
//
// Stored block ("IO", version 0; a newer one throws IOVersionException):
// the version, a reserved int32 (0), the running bonus's name (empty for
// none) and its end time; an end time that is NaN or infinite reads as 0,
// so that such a bonus ends at the first update. A NaN skill value reads as
// 0, a NaN lifetime as 1 day and a negative one as 0.
//
// Registered create-only. Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::ash_hollow {

class BonusesSceneObject : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    BonusesSceneObject();
    ~BonusesSceneObject() override;
    BonusesSceneObject(const BonusesSceneObject&) = delete;
    BonusesSceneObject& operator=(const BonusesSceneObject&) = delete;

    // The scene's bonuses object, or empty.
    static boost::shared_ptr<BonusesSceneObject> find(const logic::BaseScene& scene);

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    // Starts the named bonus now (replacing a running one); an unknown name
    // does nothing.
    void activate_bonus(const std::string& name);
    // The running bonus's multiplier for the skill, else the default.
    float bonus_value(const std::string& skill, float default_value) const;
    // A copy of the named bonus's skills; empty for an unknown name.
    std::map<std::string, float> bonus_skills(const std::string& name) const;

    // The game time in time units (0 without a hero).
    float game_time() const;
    const std::string& current_bonus() const;
    float end_time() const;
    // The named bonus's lifetime in days; -1 for an unknown name.
    float lifetime(const std::string& name) const;
    std::size_t bonus_count() const;
    const boost::shared_ptr<orvel::kiln::Control>& control() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
