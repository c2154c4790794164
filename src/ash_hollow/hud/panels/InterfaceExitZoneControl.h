#pragma once
// One invisible exit zone of a building screen, its rectangle at its node
// ("position", "dimensions"). While the hero is in a building, the cursor
// over it asks for the cursor "normal_back" (when custom cursors are on)
// and elsewhere for "normal"; a press inside runs the press callback once
// and keeps the "normal" cursor until the cursor leaves the zone. A press
// without a callback is taken without effect. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class InterfaceExitZoneControl : public orvel::kiln::Control
{
public:
    InterfaceExitZoneControl(sun_vale::Scene* scene, const std::string& node);
    ~InterfaceExitZoneControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

    void set_callback(const boost::function<void()>& callback);
    bool pressed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
