#pragma once
// The task "get_job": hold any job, the job "job_name", or a job paying at
// least "min_wage". Tested every frame, whether or not the task is active.
// The one kind that reopens: when the hero leaves the named job, or the
// job pays less than the minimum, the task is open again, silently; a later
// completion announces nothing and runs no actions.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class GetJobTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;

    std::wstring text() const override;
    // "get_job" of the scene's object names, default "ratusha".
    std::string target_building() const override;

private:
    std::string job_name_;
    float min_wage_ = 0.0f;
};

} // namespace orvel::kiln_game::sun_vale
