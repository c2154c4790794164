#pragma once
// The task "money": the hero holds at least "value". Tested every frame,
// whether or not the task is active yet; a number that is not a number
// never completes it. Points at the building of the hero's job.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class MoneyTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;

    std::wstring text() const override;
    // The building of the hero's job in the jobs catalogue, else "cityhall".
    std::string target_building() const override;

    float value() const { return value_; }

private:
    float value_ = 0.0f;
};

} // namespace orvel::kiln_game::sun_vale
