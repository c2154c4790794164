#pragma once
// orvel::kiln::Animation3dButton: a button drawn with one 3D animation per
// state at a play time its owner drives (advance, set_time, or advancing
// in on_update). The time is not wrapped; the animation decides what shows
// past its end. The widget does not clip, so an animation may draw outside
// the button. Main thread only.

#include <boost/shared_ptr.hpp>

#include <vector>

#include "orvel_kiln_gui/widgets/BasicButton.h"

namespace orvel::kiln {

namespace a3d {
class Animation;
}

class Animation3dButton : public BasicButton
{
public:
    using AnimationPtr = boost::shared_ptr<a3d::Animation>;

    Animation3dButton();
    explicit Animation3dButton(Control* parent);
    // For derived buttons bound to a property path.
    Animation3dButton(Control* parent, const std::string& property_path, const std::string& property_manager_id);
    ~Animation3dButton() override;

    bool draws_content() override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    void set_animation(State state, const AnimationPtr& animation);
    AnimationPtr animation(State state) const;
    void advance(float seconds) { time_ += seconds; }
    void set_time(float seconds) { time_ = seconds; }
    float time() const { return time_; }
    void set_advancing(bool advancing) { advancing_ = advancing; }
    void set_reset_time_on_state_change(bool reset) { reset_time_on_state_change_ = reset; }
    // The play time of the current state's animation; 0 without one.
    float current_play_time() const;

private:
    void state_changed_();

    std::vector<AnimationPtr> animations_;
    float time_ = 0.0f;
    bool reset_time_on_state_change_ = false;
    bool advancing_ = false;
};

} // namespace orvel::kiln
