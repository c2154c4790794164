#pragma once
// orvel::kiln::ScreenControl: the root control a basic screen makes by
// default. It fills the screen with the background its skin names (a 3D
// animation or an image), draws the screen's own draw hook over it, reports
// select presses as heat-map statistics when a location is set, answers
// handled for every event while its screen is the active top screen (so the
// screens beneath take nothing), and hands Escape, Enter and select presses
// that no control took to the screen's hooks. A covered screen may get a
// grey inactive-screen drawer. Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "orvel_kiln_gui/controls/Control.h"

namespace Kiln {
class Image;
class WidgetsFaderEffect;
} // namespace Kiln

namespace orvel::screens {
class Screen;
}

namespace orvel::kiln {

class BasicScreen;
class InactiveScreenDrawer;

namespace a3d {
class AnimationRender;
}

class ScreenControl : public Control
{
public:
    using FaderFactory = boost::function<boost::shared_ptr<Kiln::WidgetsFaderEffect>()>;

    ScreenControl(const std::string& skin_path, orvel::screens::Screen* screen);
    ~ScreenControl() override;

    AcceptResult accepts(const events::Event& event) override;
    HandleResult handle(const events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;
    void on_activate() override;
    void on_deactivate() override;
    void on_cursor_move(int x, int y) override;
    // The fader factory's effect, else a new black fader.
    virtual boost::shared_ptr<Kiln::WidgetsFaderEffect> create_fader_effect();

    // Accessors of the private record; the references stay valid while the
    // control lives.
    std::string& path();
    orvel::screens::Screen* screen() const;
    boost::shared_ptr<Kiln::Image>& background_image();
    boost::shared_ptr<a3d::AnimationRender>& background_animation();
    boost::shared_ptr<InactiveScreenDrawer>& inactive_drawer();
    bool inactive_drawer_shown() const;
    void show_inactive_drawer();
    void hide_inactive_drawer();

    void set_heatmap(const std::string& group, const std::string& location);
    bool centered() const;
    void set_centered(bool centered);
    void set_fader_factory(const FaderFactory& factory);

    // (Re)loads the background named by the skin path.
    void load_background();

    struct Impl;

private:
    BasicScreen* basic_screen() const;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln
