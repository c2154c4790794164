#pragma once
// orvel::kiln_game::ash_hollow::WebStatisticsSceneObject: turns the town's
// events into usage statistics while the scene is active: a quest started
// ("task_set_activated") or completed ("task_set_complete", with the days
// the quest took, the money and the day), a pet bought during a quest, the
// hero's magic units and morale after relaxing. It keeps the statistics'
// location stack in step with the town: "map" while active, the building
// screens push their own and "building_screen_closed" pops it.
//
// Saved block "WebStatisticsSceneObject_IO" (version 1): int32 version,
// int32 0. A newer block is refused with orvel::io::IOVersionException.
// Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <cstdint>
#include <memory>

namespace orvel::kiln_game::ash_hollow {

class WebStatisticsSceneObject : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    WebStatisticsSceneObject();
    // A copy starts without registrations.
    WebStatisticsSceneObject(const WebStatisticsSceneObject& other);
    WebStatisticsSceneObject& operator=(const WebStatisticsSceneObject&) = delete;
    ~WebStatisticsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
