#pragma once
// The task "home_upgrade": the home reaches at least "need_level". Tested
// every frame against the scene's home-upgrade catalogue, whether or not
// the task is active; a home that has the level completes the task on its
// first update. Points at the home "dom".
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

class HomeUpgradeTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    // Throws std::bad_cast when the scene's home-upgrade catalogue is not
    // the first layer's kind.
    void on_update(float seconds) override;
    void activate() override;

    std::wstring text() const override;
    std::string target_building() const override { return "dom"; }

    std::uint32_t need_level() const { return need_level_; }

private:
    std::uint32_t need_level_ = 1;
};

} // namespace orvel::kiln_game::sun_vale
