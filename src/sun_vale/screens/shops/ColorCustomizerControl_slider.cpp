// The customiser's slider: a thumb dragged across the slider's width (or,
// vertical, down its height). A thumb as long as the slider has no room to
// move: a drag then keeps the value.
#include "sun_vale/screens/shops/ColorCustomizerControl.h"

#include "game/gui/resources/GameResources.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

// Turns pointer movement into a value from 0 to 1, and that value back into a thumb position. A
// press on the thumb records the pointer position and the current value, later moves are measured
// from that pair, and a release ends the drag. Both setters go through seed_value, which reads the
// sizes at the time of the call, so the thumb needs its size before a value is placed.
ColorCustomizerControl::SliderThumbButton::SliderThumbButton(GameResources* resources, const std::string& path,
                                                             const std::string& manager_id, bool horizontal)
    : properties_(std::make_unique<orvel::kiln::PropertyControlHolder>(this, path, position(), dimensions(),
                                                                       manager_id)),
      horizontal_(horizontal)
{
    const std::string name = properties_->value("background", std::string());
    if (resources && !name.empty())
        resources->get_image(background_, name);
    properties_->value("background_offset", background_offset_,
                       orvel::kiln::TextPropertyUpdater::make([this](const std::string& text) {
                           orvel::kiln::from_property_text(text, background_offset_);
                       }));
    attach(&thumb_);
}

ColorCustomizerControl::SliderThumbButton::~SliderThumbButton()
{
    // Members are destroyed before the Control base, so the thumb is detached here while both it
    // and its parent are still whole.
    thumb_.detach();
}

int ColorCustomizerControl::SliderThumbButton::span_() const
{
    // Pixels the thumb can travel: a slider 200 wide with a thumb 20 wide gives 180. Zero or
    // negative when the thumb is as long as the slider or longer.
    return horizontal_ ? dimensions().width - thumb_.dimensions().width
                       : dimensions().height - thumb_.dimensions().height;
}

void ColorCustomizerControl::SliderThumbButton::set_value(float value)
{
    seed_value(value);
    // Listeners get the clamped value, not the argument, and the thumb has already moved.
    if (on_change)
        on_change(value_);
}

void ColorCustomizerControl::SliderThumbButton::seed_value(float value)
{
    value_ = std::clamp(value, 0.0f, 1.0f);
    // Adding 0.5 before the cast rounds to the nearest pixel: a span of 99 at 0.5 gives 50, where
    // plain truncation would give 49.
    const int offset = static_cast<int>(static_cast<float>(span_()) * value_ + 0.5f);
    thumb_.set_position(horizontal_ ? orvel::math::Point2<int>{offset, 0} : orvel::math::Point2<int>{0, offset});
}

void ColorCustomizerControl::SliderThumbButton::set_thumb_image(int state, const boost::shared_ptr<Kiln::Image>& image)
{
    switch (state) {
    case 0: thumb_.set_normal_image(image); break;
    case 1: thumb_.set_active_image(image); break;
    case 2: thumb_.set_selected_image(image); break;
    case 3: thumb_.set_disabled_image(image); break;
    // An unknown state leaves before the image can size the thumb.
    default: return;
    }
    if (image && (thumb_.dimensions().width == 0 || thumb_.dimensions().height == 0))
        thumb_.set_dimensions({image->GetWidth(), image->GetHeight()});
}

orvel::kiln::AcceptResult ColorCustomizerControl::SliderThumbButton::accepts(const orvel::kiln::events::Event& event)
{
    orvel::kiln::AcceptResult result;
    return result.set(dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult ColorCustomizerControl::SliderThumbButton::handle(const orvel::kiln::events::Event& event)
{
    // A drag starts only from an event the thumb took; once dragging, moves count even when the
    // pointer has left the thumb.
    if (event.handled() != orvel::kiln::control_id(&thumb_) && !dragging_)
        return false;
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        const int span = span_();
        const int delta = horizontal_ ? move->position().x - press_position_.x : move->position().y - press_position_.y;
        // Measured from the press, not the last move, so pixel rounding never adds up. With a span
        // of 180, a press at 0.5 and a move of 45 gives 0.75. The span check also prevents a
        // division by zero.
        if (dragging_ && span > 0)
            set_value(value_at_press_ + static_cast<float>(delta) / static_cast<float>(span));
    } else if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        dragging_ = true;
        press_position_ = press->position();
        value_at_press_ = value_;
    } else if (dynamic_cast<const orvel::kiln::SelectReleaseEvent*>(&event)) {
        dragging_ = false;
    }
    return false;
}

void ColorCustomizerControl::SliderThumbButton::on_draw(Kiln::Graphics* graphics)
{
    if (background_)
        graphics->DrawImage(background_.get(), background_offset_.x, background_offset_.y);
}

} // namespace orvel::kiln_game::sun_vale
