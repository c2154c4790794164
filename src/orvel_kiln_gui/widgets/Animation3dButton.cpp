/*
 * Draws the animation stored for the button's current state at one play time shared by all states.
 * Selection and activation events go to BasicButton first and then through state_changed_, which
 * may restart that time. A state without an animation draws nothing; there is no fallback to
 * another state's.
 */
#include "orvel_kiln_gui/widgets/Animation3dButton.h"

#include "a3d/Animation.h"
#include "kiln/widgets/Widget.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {

Animation3dButton::Animation3dButton()
{
    widget()->mClip = false;
}

Animation3dButton::Animation3dButton(Control* parent) : BasicButton(parent, std::string(), kLangPropertyManagerId)
{
    widget()->mClip = false;
}

Animation3dButton::Animation3dButton(Control* parent, const std::string& property_path,
                                     const std::string& property_manager_id)
    : BasicButton(parent, property_path, property_manager_id)
{
    widget()->mClip = false;
}

Animation3dButton::~Animation3dButton() = default;

bool Animation3dButton::draws_content()
{
    return true;
}

void Animation3dButton::on_update(float seconds)
{
    // Off by default. An owner that calls advance itself should leave it off, or each frame's
    // seconds are counted twice.
    if (advancing_)
        time_ += seconds;
}

void Animation3dButton::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    const AnimationPtr current = animation(state());
    if (current)
        current->render_at(*graphics, 0.0f, 0.0f, time_, 1.0f, 255, 255, 255, 255, -1);
}

// Restarts on every event passed on by the four handlers below, without comparing the old and new
// state. With the flag off, the new state's animation carries on at the old one's time.
void Animation3dButton::state_changed_()
{
    if (reset_time_on_state_change_)
        time_ = 0.0f;
}

void Animation3dButton::on_selected()
{
    BasicButton::on_selected();
    state_changed_();
}

void Animation3dButton::on_deselected()
{
    BasicButton::on_deselected();
    state_changed_();
}

void Animation3dButton::on_activated()
{
    BasicButton::on_activated();
    state_changed_();
}

void Animation3dButton::on_deactivated()
{
    BasicButton::on_deactivated();
    state_changed_();
}

void Animation3dButton::set_animation(State state, const AnimationPtr& animation)
{
    const size_t index = size_t(state);
    // Grows on demand and leaves the skipped slots null: setting index 3 first gives four entries,
    // of which 0 to 2 are empty.
    if (animations_.size() < index + 1)
        animations_.resize(index + 1);
    animations_[index] = animation;
}

Animation3dButton::AnimationPtr Animation3dButton::animation(State state) const
{
    const size_t index = size_t(state);
    // States beyond the last one set have no slot yet, so they give a null pointer just like an
    // empty slot.
    return index < animations_.size() ? animations_[index] : AnimationPtr();
}

float Animation3dButton::current_play_time() const
{
    const AnimationPtr current = animation(state());
    return current ? current->play_time() : 0.0f;
}

} // namespace orvel::kiln
