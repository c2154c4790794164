/*
 * Changes a spot's opacity over time: a show or hide action starts a fade, and each update moves
 * the alpha along a straight line until the fade reaches its end and is discarded.
 */
#include "game/gui/dialogs/DialogPageSpot.h"

#include "game/gui/common/NamedProperties.h"

namespace orvel::kiln_game::gui {

DialogPageSpot::~DialogPageSpot() = default;

void DialogPageSpot::fade(float from, float to, float seconds)
{
    if (seconds <= 0.0f) {
        alpha_ = to;
        fade_.reset();
        return;
    }
    alpha_ = from;
    fade_ = std::make_unique<Fade>(Fade{seconds, seconds, from, to});
}

void DialogPageSpot::on_update(float seconds)
{
    if (!fade_)
        return;
    fade_->remaining -= seconds;
    // A step past the end lands exactly on the target.
    if (fade_->remaining <= 0.0f) {
        alpha_ = fade_->to;
        fade_.reset();
        return;
    }
    // With duration 2, remaining 0.5 and a fade from 1 to 0, the factor is 0.75 and the alpha
    // 0.25.
    const float factor = 1.0f - fade_->remaining / fade_->duration;
    alpha_ = fade_->from + factor * (fade_->to - fade_->from);
}

void DialogPageSpot::handle_action(const NamedProperties& action)
{
    const char* time_key = nullptr;
    if (action.name == "show")
        time_key = "show_time";
    else if (action.name == "hide")
        time_key = "hide_time";
    if (!time_key) {
        on_action(action);
        return;
    }
    float seconds = 0.0f;
    float target = 0.0f;
    if (action.get_value(time_key, seconds) && action.get_value("alpha", target))
        fade(alpha_, target, seconds);
}

} // namespace orvel::kiln_game::gui
