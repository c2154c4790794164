#pragma once
// The eyes spell's overlay: the scene animation "animations/eyes/interior_vision"
// played over the whole control, with a close button ("root/gui/eyes/close":
// its image spot "image_button" and its text spot "text" with the text
// "root/common/@eyes_close"). Pressing the button calls the close callback,
// when one is set. The owner places, sizes and attaches the control. Main
// thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>

namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class EyesControl : public orvel::kiln::Control
{
public:
    // The scene's resources give the animation and the button's pictures and
    // fonts; without them the overlay draws nothing but still closes.
    explicit EyesControl(Scene& scene);
    ~EyesControl() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void set_on_close(const boost::function<void()>& on_close);
    const boost::shared_ptr<gui::ButtonWithSpots>& close_button() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
