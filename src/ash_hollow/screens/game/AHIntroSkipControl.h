#pragma once
// orvel::kiln_game::ash_hollow::AHIntroSkipControl: the label the game
// screen puts over the town after a skipped intro ("root/gui/intro-skip" in
// the common design, the text "root/gui/intro-skip/text/@label"). It stands
// for "visible_time" seconds (default 5), then the text and the panel fade
// at "alpha_speed" opacity per second (default 0.3, about 3.33 s); in the
// first frame the text is gone it calls its completion function, once. The
// panel ("background_color", default opaque black) is drawn opaque until the
// fade starts and at most as opaque as its colour after. While it stands it
// takes every event, so nothing reaches the game under it. The owner keeps
// it, sets the completion function and drops it when called back. Main
// thread only.
#include "kiln/graphics/Color.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>

#include <memory>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class AHIntroSkipControl : public orvel::kiln::Control
{
public:
    static constexpr const char* design_path = "root/gui/intro-skip";

    // The label's fonts come from the scene's game resources (none without
    // a scene).
    explicit AHIntroSkipControl(const logic::BaseScene* scene);
    ~AHIntroSkipControl() override;

    void set_on_done(const boost::function<void()>& done);

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    bool draws_content() override { return true; }
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    float visible_time() const;
    float fade_speed() const;
    float elapsed() const;
    float text_opacity() const;
    float background_opacity() const;
    bool fading() const;
    // The panel's colour as the next draw fills it.
    Kiln::Color panel_color() const;
    // The label's colour now (its alpha follows the text's opacity).
    Kiln::Color label_color() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
