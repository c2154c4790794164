#pragma once
// orvel::kiln_game::ash_hollow::AwardsSceneObject: offers a completed
// quest's awards. While active, a "task_set_complete" whose quest ("task0"
// is always "quest_0") has award actions makes an AwardsControl, attaches
// it (layer 2, order 0) and slides it in ("root/common/arrive_controllers/
// awards") from just above the screen to its centre; the chosen award
// slides it up again, and it is released on the first update that finds it
// hidden. A later completed set with awards replaces the panel on screen.
// The first panel to arrive tells the tutorial "awards-activated", unless
// the tutorial already knows it.
//
// Stored block ("AwardsSceneObject_IO", version 0): int32 version, int32 0;
// no panel is saved. A newer block throws IOVersionException. A factory
// copy is bound to itself: it has no panel and registers its own handler
// when activated. Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace orvel::kiln_game::sun_vale {
class MoveControlsController;
}

namespace orvel::kiln_game::ash_hollow {

class AwardsControl;

class AwardsSceneObject : public sun_vale::SceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    AwardsSceneObject();
    AwardsSceneObject(const AwardsSceneObject& other);
    AwardsSceneObject& operator=(const AwardsSceneObject&) = delete;
    ~AwardsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    void on_task_set_complete(const std::string& task_set);

    const boost::shared_ptr<AwardsControl>& control() const;
    sun_vale::MoveControlsController& controller() const;
    bool tutorial_notified() const;
    // Whether the handler is registered (between activate and deactivate).
    bool listening() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
