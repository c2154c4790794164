#pragma once
// The task "wait_for_mark": the scene's marks hold "mark" (also a mark set
// before the task existed). Polled every frame; its marker points at
// "building".
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class WaitForMarkTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~WaitForMarkTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;

    std::wstring text() const override;
    std::string target_building() const override { return building_; }

private:
    std::string building_;
    std::string mark_;
};

} // namespace orvel::kiln_game::sun_vale
