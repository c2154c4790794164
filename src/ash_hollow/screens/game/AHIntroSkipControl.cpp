/*
 * Covers its area with a coloured panel and a text, holds them for a set time, then fades both and
 * reports completion. The constructor reads the design values, on_update runs the clock and the
 * fade, and on_draw paints the current state. Both opacities live in Impl and become alpha bytes
 * through alpha_of. Every event is accepted and marked handled, so the control blocks input until
 * its owner removes it.
 */
#include "ash_hollow/screens/game/AHIntroSkipControl.h"

#include "ash_hollow/scene/LayerNumbers.h"
#include "ash_hollow/screens/PopupKit.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "properties/KilnPropertyHolder.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const skip_common_manager = "common_property_manager_id";
const char* const skip_lang_manager = "lang_property_manager_id";

// Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 gives 127.5 + 0.5 = 128, and
// 1.0 gives 255. The opacity must lie in 0..1.
int alpha_of(float opacity)
{
    return static_cast<int>(opacity * 255.0f + 0.5f);
}

} // namespace

struct AHIntroSkipControl::Impl
{
    boost::function<void()> done;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder;
    float visible_time = 5.0f;
    // Stays set after the fade, so the start condition, which remains true from then on, cannot
    // begin a second one.
    bool fade_started = false;
    float elapsed = 0.0f;
    std::unique_ptr<orvel::kiln::TextSpotProp> label;
    // Has no effect before the fade, while the label keeps its design colour; on_update sets it to
    // 1 when the fade starts.
    float text_opacity = 0.0f;
    float fade_speed = 0.3f;
    bool fading_out = false;
    Kiln::Color label_color{255, 255, 255, 255};
    Kiln::Color background{0, 0, 0, 255};
    float background_limit = 1.0f;
    float background_opacity = 1.0f;
};

AHIntroSkipControl::AHIntroSkipControl(const logic::BaseScene* scene) : impl_(new Impl)
{
    Impl& d = *impl_;
    d.holder = std::make_unique<orvel::kiln::PropertyControlHolder>(this, design_path, skip_common_manager);
    d.label = std::make_unique<orvel::kiln::TextSpotProp>(this, std::string(design_path) + "/text", scene_fonts(scene),
                                                          std::string(design_path) + "/text/@label",
                                                          skip_lang_manager, skip_common_manager);
    // The design colour is remembered because the fade rewrites the spot's colour and changes only
    // the alpha.
    if (d.label->spot())
        d.label_color = d.label->spot()->color();
    d.visible_time = d.holder->float_value("visible_time", d.visible_time);
    d.fade_speed = d.holder->float_value("alpha_speed", d.fade_speed);
    d.background = d.holder->value("background_color", d.background);
    d.background_limit = static_cast<float>(d.background.mAlpha) / 255.0f;
}

AHIntroSkipControl::~AHIntroSkipControl() = default;

void AHIntroSkipControl::set_on_done(const boost::function<void()>& done)
{
    impl_->done = done;
}

orvel::kiln::AcceptResult AHIntroSkipControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult AHIntroSkipControl::handle(const orvel::kiln::events::Event&)
{
    return true;
}

void AHIntroSkipControl::on_update(float seconds)
{
    Impl& d = *impl_;
    d.elapsed += seconds;
    // The update that reaches visible_time also makes the first fade step. With 5 seconds and
    // updates of 0.5, the tenth update starts the fade and, at speed 0.3, already lowers the text
    // from 1.0 to 0.85.
    if (d.elapsed >= d.visible_time && !d.fade_started) {
        d.text_opacity = 1.0f;
        d.fade_started = true;
        d.fading_out = true;
    }
    if (d.fading_out) {
        // As the layer's saved fades: a design speed that is NaN or infinite
        // ends the fade at once, so no opacity reaches the alpha conversion
        // out of 0..1.
        d.text_opacity = fade_step(d.text_opacity, d.fade_speed, seconds, false);
        // The limit applies only from the first fade step. A background alpha of 128 gives a limit
        // of about 0.502, so the panel drops from 1.0 to that value at once, then fades at the
        // text's speed and is gone before the text.
        d.background_opacity =
            std::min(fade_step(d.background_opacity, d.fade_speed, seconds, false), d.background_limit);
        if (d.label->spot())
            d.label->spot()->set_color(Kiln::Color(d.label_color.mRed, d.label_color.mGreen, d.label_color.mBlue,
                                                   alpha_of(d.text_opacity)));
        // The text alone decides when the fade is over.
        if (d.text_opacity <= 0.0f) {
            d.fading_out = false;
            if (d.done)
                d.done();
        }
    }
    d.label->update_typing(seconds);
}

void AHIntroSkipControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // The panel is filled first so that the text lies on top of it.
    graphics->SetColor(panel_color());
    graphics->FillRect(0, 0, dimensions().width, dimensions().height);
    if (impl_->label->spot())
        impl_->label->spot()->on_draw(*graphics);
}

float AHIntroSkipControl::visible_time() const
{
    return impl_->visible_time;
}

float AHIntroSkipControl::fade_speed() const
{
    return impl_->fade_speed;
}

float AHIntroSkipControl::elapsed() const
{
    return impl_->elapsed;
}

float AHIntroSkipControl::text_opacity() const
{
    return impl_->text_opacity;
}

float AHIntroSkipControl::background_opacity() const
{
    return impl_->background_opacity;
}

bool AHIntroSkipControl::fading() const
{
    return impl_->fading_out;
}

Kiln::Color AHIntroSkipControl::panel_color() const
{
    const Kiln::Color& c = impl_->background;
    return Kiln::Color(c.mRed, c.mGreen, c.mBlue, alpha_of(impl_->background_opacity));
}

Kiln::Color AHIntroSkipControl::label_color() const
{
    return impl_->label->spot() ? impl_->label->spot()->color() : impl_->label_color;
}

} // namespace orvel::kiln_game::ash_hollow
