#pragma once
// orvel::kiln_game::ash_hollow::AHTasksSceneObject: the first layer's tasks
// object without its trophy room, task-winner window and survey, whose
// screen is the second layer's tasks screen (tasks_screen_maker). While
// active, the custom action "activate_task_set" ends the hero's day as its
// time units running out would (HeroSceneObject::on_time_units_exhausted).
//
// Saved block "IO" (version 0): int32 version, then the first layer's
// block. A newer block is refused with orvel::io::IOVersionException. It
// registers to be created only: the first layer's object cannot be copied.
// Main thread only.
#include "sun_vale/tasks/TasksSceneObject.h"

#include <memory>

namespace orvel::kiln_game::ash_hollow {

class AHTasksSceneObject : public sun_vale::TasksSceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    AHTasksSceneObject();
    ~AHTasksSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;
    bool uses_trophy_room_screen() const override { return false; }
    bool uses_task_winner_screen() const override { return false; }
    bool uses_survey() const override { return false; }
    boost::shared_ptr<orvel::kiln::Control> create_screen_control(sun_vale::Scene& scene) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
