#pragma once
// orvel::kiln_game::gui::DialogPageSpot: the base of everything a dialog
// page shows (texts, balloons, images, questions, buttons, colour
// rectangles, frame and 3D animations). A renderable kept in the page's
// layers, with a position, an opacity that fades over time through the
// built-in "show" and "hide" spot actions, the input hooks the page offers
// (points in the dialog control's coordinates, only while the alpha is above
// 0), the hit test, and the last page it is shown on ("die_on_page", counted
// from 1; 0 keeps it to the end of the dialog). Held by boost::shared_ptr.
// Main thread only.

#include <memory>

#include "game/gui/renderables/BaseRenderable.h"
#include "orvel/Math2D.h"

namespace orvel::kiln_game {
struct NamedProperties;
}

namespace orvel::kiln_game::gui {

class DialogPageSpot : public orvel::kiln_game::BaseRenderable
{
public:
    // A fade in progress: seconds of it in all and left, and the alphas at
    // its two ends.
    struct Fade
    {
        float duration = 0.0f;
        float remaining = 0.0f;
        float from = 0.0f;
        float to = 0.0f;
    };

    DialogPageSpot() = default;
    ~DialogPageSpot() override;

    void set_position(const orvel::math::Point2<int>& position) { position_ = position; }
    const orvel::math::Point2<int>& position() const { return position_; }
    void set_deep_level(int level) { BaseRenderable::set_deep_level(level); }

    float alpha() const { return alpha_; }
    // Leaves a running fade alone (its next step overrides the value).
    void set_alpha(float alpha) { alpha_ = alpha; }
    const Fade* current_fade() const { return fade_.get(); }

    // From `from` to `to` over the seconds; 0 seconds or less sets `to` at
    // once. Either way a fade in progress ends.
    void fade(float from, float to, float seconds);

    // "show" and "hide" fade from the current alpha to the action's "alpha"
    // over its "show_time" or "hide_time" (nothing when one is missing);
    // any other action goes to on_action.
    void handle_action(const orvel::kiln_game::NamedProperties& action);

    virtual bool on_position(const orvel::math::Point2<int>&) { return false; }
    virtual bool on_select_press(const orvel::math::Point2<int>&) { return false; }
    virtual bool on_context_press(const orvel::math::Point2<int>&) { return false; }
    // The page was left and the spot does not go on to the next one.
    virtual void on_leave_page() {}
    virtual int die_on_page() = 0;
    virtual bool inside(const orvel::math::Point2<int>& point) = 0;
    // Spot actions other than "show" and "hide".
    virtual void on_action(const orvel::kiln_game::NamedProperties&) {}

protected:
    // One fade step; kinds that override it call it too.
    void on_update(float seconds) override;

private:
    orvel::math::Point2<int> position_{0, 0};
    float alpha_ = 1.0f;
    std::unique_ptr<Fade> fade_;
};

} // namespace orvel::kiln_game::gui
