#pragma once
// The task "complete": completes as soon as it is activated, whatever its
// "active_after" says, so that a task set can announce a name and run
// actions the moment it starts (again, silently, when a saved game that
// holds it is loaded). Shows no text and points at no building.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class CompleteTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;

    std::wstring text() const override { return std::wstring(); }
    std::wstring help_text() const override { return std::wstring(); }
    std::string target_building() const override { return std::string(); }
};

} // namespace orvel::kiln_game::sun_vale
