#pragma once
// The task "have_fun": the goal-free task at the end of a chain. It has no
// parameters of its own and never completes itself; the tasks object
// recognises it. Its target is the word "have_fun", not a building.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class HaveFunTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    std::wstring text() const override;
    std::string target_building() const override { return "have_fun"; }
};

} // namespace orvel::kiln_game::sun_vale
