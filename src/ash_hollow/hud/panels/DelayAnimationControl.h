#pragma once
// A full-screen wait: plays the 3D animation named under
// "root/gui/delay-animation/<name>" while the hero is busy in a building,
// takes every input event and asks every frame for the cursor
// "normal_wait". With "depend_on_morale" (the default) a tired hero gets
// "path_tired" at "speed_tired"; a hero whose morale ratio is at or below
// "threshold" gets "path_normal", slower the lower the morale (from
// "speed_normal_min" at the threshold to "speed_normal_max" at 0); a
// happier hero none. Otherwise "path" at "speed". A speed that is not a
// finite number above 0 (NaN from a threshold of 0 at no morale, 0 or less
// from a design) plays the animation at 1, so that it ends. When it has
// played (at once without one) the finish callback runs once and the
// control draws nothing more; the owner removes it later, not from the
// callback. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln_game::sun_vale {
class HeroSceneObject;
class SceneResourcesObject;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class DelayAnimationControl : public orvel::kiln::Control
{
public:
    DelayAnimationControl(const std::string& name, bool tired,
                          const boost::shared_ptr<sun_vale::SceneResourcesObject>& resources,
                          const boost::shared_ptr<sun_vale::HeroSceneObject>& hero);
    ~DelayAnimationControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void set_on_finished(const boost::function<void()>& callback);
    bool finished() const;
    // The chosen animation's name (empty: none) and speed.
    const std::string& animation_name() const;
    float speed() const;
    float time() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
