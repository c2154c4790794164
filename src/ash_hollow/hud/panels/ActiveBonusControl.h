#pragma once
// The running bonus's icon on the interface: an animation (design
// "root/gui/active-bonus-control", its "/animation" "path" and live
// "position") whose time shows how much of the bonus has passed on the
// time-unit clock (days x the hero's maximum time units + the units spent
// today): the first frame at the start, the last at the end. When the
// clock jumps, the picture glides to the new point at half the animation
// a second. The tooltip lists one line per skill of the bonus, by skill
// name: sign, display name and change in per cent ("%sign%",
// "%param_name%", "%count%" in "root/common_info_tooltip/@improve_bonus_param").
// When the bonus's time is up the control calls on_expired once; its
// owner (the bonuses object) drops it later. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln_game::logic {
class BaseScene;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class ActiveBonusControl : public orvel::kiln::Control
{
public:
    ActiveBonusControl(sun_vale::Scene* scene, const std::string& bonus_name, float end_time);
    ~ActiveBonusControl() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void set_on_expired(const boost::function<void()>& callback);
    bool expired() const;
    // The animation's time now and its play time.
    float animation_time() const;
    float animation_play_time() const;
    // The tooltip's content (its lines), for tools and tests.
    const boost::shared_ptr<orvel::kiln::Control>& tooltip_content() const;

    // A line's sign and per-cent count for a skill factor: "+" from 1 up,
    // else "-"; |1 - factor| x 100 rounded, halves up.
    static std::string sign_of(float factor);
    static int count_of(float factor);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The bonuses object's maker (ActiveBonusControlMaker): the control for a
// town scene with the expiry callback set; empty for another scene.
boost::shared_ptr<orvel::kiln::Control> make_active_bonus_control(logic::BaseScene& scene,
                                                                  const std::string& bonus, float end_time,
                                                                  const boost::function<void()>& on_expired);

} // namespace orvel::kiln_game::ash_hollow
