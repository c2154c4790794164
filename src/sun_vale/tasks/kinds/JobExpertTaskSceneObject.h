#pragma once
// The task "job_expert": work the job "job_name" as often as the job's
// "times_to_expert" asks, whichever job the hero holds now. Tested every
// frame; stays complete once complete. Points at the job's building (empty
// for a job the catalogue does not hold).
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class JobExpertTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;

    std::wstring text() const override;
    std::string target_building() const override;

private:
    std::string job_name_;
};

} // namespace orvel::kiln_game::sun_vale
