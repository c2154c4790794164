#pragma once
// The task "skill_value": a skill of the hero reaches "value" (at
// equality too). Polled every frame whether or not the task is active; a
// skill the hero lacks counts as 0. Parameters are read at every activation
// and follow property edits at once.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class SkillValueTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~SkillValueTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;

    std::wstring text() const override;
    std::string target_building() const override { return "skill_value"; }

    const std::string& skill_name() const { return skill_name_; }
    float value() const { return value_; }

private:
    std::string skill_name_;
    float value_ = 0;
};

} // namespace orvel::kiln_game::sun_vale
