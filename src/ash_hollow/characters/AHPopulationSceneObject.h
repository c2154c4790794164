#pragma once
// A passer-by of the town: now and then a character ("hero"'s animation
// set) on a vehicle of the group "tower" other than the hero's appears at
// one of the configured points of the town's ways, travels to another of
// them and vanishes there. Between walks it waits a random idle time
// ("min_idle_time" to "max_idle_time", in hundredths of the range) and then
// walks with the chance "probability"; the points are the ";"-list
// "points" (all in the scene's "objects/population" node). No walk starts
// during a dusk or blood dusk; no idle time is drawn while a screen covers
// the town. Every draw comes from the demo-recorded generator. Without two
// usable (non-empty) point names or an eligible vehicle no walk starts.
//
// Stored block ("IO", version 0; a newer one throws IOVersionException):
// the version, the subject's block, then the started and dusk flags. A walk
// in progress is not stored: a loaded passer-by stays hidden until its next
// walk.
//
// A copy (the class factory copies) is a new character with the original's
// started and dusk flags and timer, its own record and, when activated, its
// own registrations and renderable. Main thread only.
#include "sun_vale/characters/SubjectSceneObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {
class VehiclesSceneObject;
}

namespace orvel::kiln_game::ash_hollow {

class AHPopulationSceneObject : public sun_vale::SubjectSceneObject
{
public:
    static constexpr std::int32_t io_version = 0;
    static constexpr const char* vehicle_group_name = "tower";

    AHPopulationSceneObject();
    AHPopulationSceneObject(const AHPopulationSceneObject& other);
    AHPopulationSceneObject& operator=(const AHPopulationSceneObject&) = delete;
    ~AHPopulationSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;
    boost::shared_ptr<BaseRenderable> create_renderable() override;

    // The vehicles of the group "tower" in the catalogue's order, without
    // the hero's own when he rides one of that group.
    static std::vector<std::string> eligible_vehicles(const sun_vale::VehiclesSceneObject& catalogue,
                                                      const std::string& hero_group, const std::string& hero_vehicle);
    // Each position from the second on swaps with a random one from 0 to it.
    static void shuffle(std::vector<std::string>& names);

    const std::vector<std::string>& points() const;
    const std::string& target() const;
    float idle_timer() const;
    bool started() const;
    bool dusk() const;
    bool city_visible() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
