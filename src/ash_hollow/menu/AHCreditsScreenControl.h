#pragma once
// orvel::kiln_game::ash_hollow::AHCreditsScreenControl: the main menu's
// credits window. One tall picture ("credits/credits_image") scrolls up over
// the whole window in an endless loop, fading in at 1.0 per second when the
// window opens and out at the same rate after the first mouse-button press
// or Escape;
// the logo stands still on top, never faded. Layout under
// the wide-screen name of "root/common/credits" in the common design
// manager: "scroll_speed" (pixels per second, default 50),
// "credits_image_x_offset", the logo's "position" and its picture "image"
// (default "credits/logo": the narrow area has room for a smaller one
// only, beside the picture); design changes but the logo's picture take
// effect at once. The window is modal. The owner drops it once finished();
// it never removes itself. Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::ash_hollow {

class AHCreditsScreenControl : public orvel::kiln::Control
{
public:
    // Without resources there are no pictures: only the fade runs.
    explicit AHCreditsScreenControl(const boost::shared_ptr<GameResources>& resources);
    ~AHCreditsScreenControl() override;

    // True once the window has faded out after a press.
    bool finished() const;
    bool closing() const;
    float opacity() const;
    // The y of the credits picture's top edge in the window.
    float top() const;
    float scroll_speed() const;
    int x_offset() const;
    const orvel::math::Point2<int>& logo_position() const;
    // Where the credits picture is drawn now.
    orvel::math::Point2<int> image_position() const;
    // The pictures drawn (empty when missing).
    const boost::shared_ptr<Kiln::Image>& credits_image() const;
    const boost::shared_ptr<Kiln::Image>& logo_image() const;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
