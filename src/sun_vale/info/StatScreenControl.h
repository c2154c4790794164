#pragma once
// The hero statistics window: over the picture "gui/windows/stats/background",
// the skills panel (rebuilt after every change of a clothing part, so its
// bars show the values after the change), the tailor's clothing changer
// ("atelie"), the scrolled information text, a title and an exit button.
// The hero opens it ("open_screen" "stat") and drops it after "close_screen"
// slid it out; the window closes only through that action: Escape, a press
// outside its picture or on a transparent pixel of it, or the exit button.
// It is modal: every event is consumed but cursor moves over the HUD's
// buttons. Layout: "root/gui/game_screens/stats" (P) with "/stats",
// "/change_clothing", "/exit", "/panel", "/scroll" and "/title/text".
// Main thread only.
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class ChangeClothingControl;
class Scene;
class StatsControl;
class StatsInfoControl;

class StatScreenControl : public orvel::kiln::Control
{
public:
    explicit StatScreenControl(Scene& scene);
    ~StatScreenControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Runs "close_screen" for the scene's next frame.
    void close();
    // A new skills panel from the hero's current values replaces the old.
    void rebuild_stats();

    // What the scroll bar scrolls: the information text inside the view
    // panel. A separate object, since its `inside` (over the text) must not
    // replace the window's own.
    orvel::kiln::ScrollBarControl::ScrollCallback& scrolled() const;

    const boost::shared_ptr<StatsControl>& stats() const;
    ChangeClothingControl& clothing_changer() const;
    gui::ButtonWithSpots& exit_button() const;
    orvel::kiln::Control& view_panel() const;
    StatsInfoControl& info() const;
    orvel::kiln::ScrollBarControl& scroll_bar() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Makes the statistics window for the hero through the layer's control
// makers (see LayerControlMakers::make_stat_screen).
void install_stat_screen_maker();

} // namespace orvel::kiln_game::sun_vale
