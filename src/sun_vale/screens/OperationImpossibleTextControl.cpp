/*
 * Shows one line of text as a ready-made picture whose opacity follows a small state machine.
 * set_text draws the text into image_ once and restarts the cycle, on_update moves alpha_ and
 * state_ through the phases, and on_draw only paints the stored picture at the current alpha, so
 * the text is not laid out again for each frame.
 */
#include "sun_vale/screens/OperationImpossibleTextControl.h"

#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <cstdlib>

namespace orvel::kiln_game::sun_vale {

OperationImpossibleTextControl::OperationImpossibleTextControl(Scene* scene, const std::string& path,
                                                               const std::string& manager_id)
    : scene_(scene), path_(path), manager_id_(manager_id)
{
}

OperationImpossibleTextControl::~OperationImpossibleTextControl() = default;

void OperationImpossibleTextControl::set_text(const std::wstring& text)
{
    // Cleared first, so an empty text or a missing scene leaves nothing to draw.
    state_ = hidden;
    text_ = text;
    image_.reset();
    if (text.empty() || !scene_)
        return;
    gui::SpotsPanelTextSpot spot(path_, manager_id_, game_font_loader(*scene_));
    spot.set_text(text);
    spot.register_properties();
    orvel::math::Point2<int> position;
    orvel::math::Dimensions2<int> size;
    spot.position(position);
    spot.dimensions(size);
    text_position_ = position;
    if (size.width > 0 && size.height > 0) {
        image_ = boost::make_shared<Kiln::MemoryImage>();
        image_->Create(size.width, size.height);
        image_->ClearBits();
        Kiln::Graphics graphics(image_.get());
        // The picture is only as large as the text, so the offset cancels the spot's position:
        // text at (40, 10) is drawn at (0, 0) here and put back at (40, 10) by on_draw.
        spot.draw(&graphics, {-position.x, -position.y});
    }
    alpha_ = 0.0f;
    state_ = fading_in;
    const std::string hold = spot.holder().value("time_to_hide", std::string("10"));
    char* end = nullptr;
    const float seconds = std::strtof(hold.c_str(), &end);
    // strtof leaves end at the start when it finds no number; the hold is then 10 seconds.
    hold_ = end != hold.c_str() ? seconds : 10.0f;
}

void OperationImpossibleTextControl::on_update(float seconds)
{
    switch (state_) {
    case fading_in:
        alpha_ += 2.0f * seconds;
        if (alpha_ >= 1.0f) {
            alpha_ = 1.0f;
            state_ = holding;
        }
        break;
    case holding:
        hold_ -= seconds;
        if (hold_ <= 0.0f)
            state_ = fading_out;
        break;
    case fading_out:
        if (alpha_ > 0.0f)
            alpha_ -= seconds;
        if (alpha_ <= 0.0f) {
            alpha_ = 0.0f;
            state_ = hidden;
            image_.reset();
        }
        break;
    default:
        break;
    }
}

void OperationImpossibleTextControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics || !image_)
        return;
    // Kept so that the caller's colour can be put back after the tinted drawing.
    const Kiln::Color colour = graphics->GetColor();
    graphics->SetColor(Kiln::Color(255, 255, 255, static_cast<int>(alpha_ * 255.0f)));
    graphics->SetColorizeImages(true);
    graphics->DrawImage(image_.get(), text_position_.x, text_position_.y);
    graphics->SetColorizeImages(false);
    graphics->SetColor(colour);
}

} // namespace orvel::kiln_game::sun_vale
