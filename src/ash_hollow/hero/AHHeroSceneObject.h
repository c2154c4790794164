#pragma once
// The second layer's hero: the first layer's hero with a walk speed computed
// every frame (the speed the walker had when first seen, times the
// discipline's bonus factor, times the running timed bonus's "hero_speed_k"),
// a relax operation for the home screen, its own walking renderable and a
// short end of day (full time units, the first layer's day flags cleared:
// the meal, the morning news flag, the pending walk speed back; "new_day";
// no sleep screen, nothing drained). Days end only
// through the explicit callers of on_time_units_exhausted (walking past the
// units left, relaxing), never by the first layer's test.
//
// The speed formula stops for the life of the object at the first
// "increase_hero_speed" or "decrease_hero_speed" (the first layer's handlers
// then set the speed), and while enable_speed_control(false) holds;
// "vehicle_buyed" captures the base speed afresh at the next update.
//
// Stored block ("IO", version 1; a newer one throws IOVersionException):
// the version, the first layer's hero block, then (from version 1) what the
// owned vehicle really added, as a table of one row under the vehicle's
// group and name (none without such a record).
//
// Registered create-only: the first-layer hero holds its controls mover by
// a unique pointer and cannot be copied. Main thread only.
#include "sun_vale/hero/HeroSceneObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace orvel::kiln_game::ash_hollow {

class AHHeroWalkListener;

class AHHeroSceneObject : public sun_vale::HeroSceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    AHHeroSceneObject();
    ~AHHeroSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    boost::shared_ptr<BaseRenderable> create_renderable() override;
    bool time_units_exhausted() const override { return false; }
    void on_time_units_exhausted() override;

    // Objects that move the hero at a speed of their own switch the formula
    // off for their run and on again afterwards.
    void enable_speed_control(bool on);
    // Spends the relax cost ("root/scenes/main/hero/relax" "time_units", -20
    // by default) of the time units, ending the day when they do not reach,
    // applies the home's furniture and pets again and sends "relaxed".
    void relax();
    // The owned furniture's and pets' skills applied to the hero again.
    void reapply_home_effects();

    const boost::shared_ptr<AHHeroWalkListener>& hero_walk_listener() const;
    bool base_speed_known() const;
    float base_speed() const;
    bool speed_formula_on() const;

    // What the owned vehicle really added to each skill (a skill near its
    // maximum takes less than the vehicle's value), under the vehicle's
    // group and name; the vehicle shop takes exactly that back when the
    // vehicle is replaced. A game saved before it was kept gives none: the
    // catalogue's values then stand in.
    std::string vehicle_gains_owner;
    std::map<std::string, float> vehicle_gains;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
