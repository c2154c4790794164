#pragma once
// A spell's picture shown as a hint to trace: grey and partly transparent
// until its owner activates it after a successful cast; then within one
// second it turns from grey to full colour while becoming opaque (both by
// one per second), and then fades out by one per second. A finished hint
// (opacity and grey amount both 0) switches itself off; owners poll
// is_finished and drop it. The owner calls update and draw itself.
//
// It also serves the duel's drawing control as its DuelSpellHint (the cast
// state is the active reveal, faded out is finished) and the global spell
// window as its SpellHintView. Main thread only.
#include "game/gui/renderables/BaseRenderable.h"
#include "orvel/Math2D.h"
#include "sun_vale/duel/DrawSpellViews.h"
#include "sun_vale/info/SpellHintView.h"

#include <boost/shared_ptr.hpp>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game::sun_vale {

class SpellHintRenderable : public orvel::kiln_game::BaseRenderable, public DuelSpellHint, public SpellHintView
{
public:
    // The greyed copy is rebuilt once the grey amount has moved this far.
    static constexpr float rebuild_step = 0.05f;

    // Opacity is clamped to 0..1; the picture may be null (nothing drawn).
    SpellHintRenderable(const boost::shared_ptr<Kiln::Image>& picture, float opacity);

    // The image for the current grey amount: the picture itself at 0, else a
    // greyed copy.
    void rebuild_image();
    bool is_finished() const override { return opacity == 0.0f && grey_amount == 0.0f; }

    // DuelSpellHint
    bool in_cast_state() const override { return active; }
    void set_cast_state() override { active = true; }
    bool faded_out() const override { return is_finished(); }
    void update(float seconds) override { on_update(seconds); }
    void draw(Kiln::Graphics* graphics) override { BaseRenderable::draw(graphics); }

    // SpellHintView (update and draw as above)
    void set_position(const orvel::math::Point2<int>& at) override { position = at; }
    void activate() override { active = true; }
    bool is_active() const override { return active; }

    boost::shared_ptr<Kiln::Image> picture;
    boost::shared_ptr<Kiln::Image> image;
    orvel::math::Point2<int> position{0, 0};
    float opacity = 0.0f;
    float grey_amount = 1.0f;
    float built_grey_amount = 1.0f;
    bool active = false;

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;
};

// Makes the duel's drawing control and the global spell window show their
// hints with this renderable.
void install_spell_hint_maker();

} // namespace orvel::kiln_game::sun_vale
