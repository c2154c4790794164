#pragma once
// orvel::kiln_game::sun_vale::HighScoresScreenControl: the high-scores
// window. Over the picture "highscores/window_highscore" it shows a title,
// the name, days and points headers, the table's ranked rows in a clipping
// view with a vertical scroll bar, and an exit button that only sets
// exit_pressed (its owner closes it). The rows are the session's table's
// display list (the stored records merged with every profile's last game),
// built with the window and emptied when it goes; the view opens with the
// logged-in player's row at its bottom. Two rows can be shown exchanging
// places (a new rank): the animation waits until the window stands at its
// layout position, so that an owner may slide it in first. It is modal:
// it takes every event. Layout under "root/gui/highscores" of the common
// design manager ("panel", "scroll", "ok" with "back" and "text",
// "title/text", "header/name", "header/days", "header/points"); pictures and
// fonts from the session's game resources. Main thread only.
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "sun_vale/app/HighScoresWindowView.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class SpotsPanel;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class GameSession;
class HighScoresRecordsControl;

class HighScoresScreenControl : public HighScoresWindowView
{
public:
    using RecordsControl = HighScoresRecordsControl;

    // The session is not owned and must outlive the window; without a
    // table the list is empty, without game resources there are no
    // pictures or fonts.
    explicit HighScoresScreenControl(GameSession* session);
    ~HighScoresScreenControl() override;

    bool exit_pressed() const override { return exit_pressed_; }
    orvel::math::Point2<int> layout_position() const override { return layout_position_; }

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    // Lets the rows move once the window (or the control that carries it,
    // see carried_by) stands at its layout position.
    void on_update(float seconds) override;
    bool draws_content() override { return true; }
    void on_draw(Kiln::Graphics* graphics) override;

    // Scrolls so that both rows can be seen and shows the row at `to`
    // coming from the place of the row at `from` while that one goes back
    // from `to`'s place to its own. Indices beyond the rows change nothing.
    void animate_record_change(unsigned from, unsigned to);

    // When another control carries the window and is the one slid in, the
    // animation waits for that control to stand at the given position.
    void carried_by(const orvel::kiln::Control& carrier, const orvel::math::Point2<int>& layout);

    // What the scroll bar scrolls: the rows inside the view. A separate
    // object, since its `inside` (over the rows) must not replace the
    // window's own, which decides where the window's children are hit.
    orvel::kiln::ScrollBarControl::ScrollCallback& scrolled() const;

    RecordsControl& records() const;
    orvel::kiln::Control& view_panel() const;
    orvel::kiln::ScrollBarControl& scroll_bar() const;
    gui::ButtonWithSpots& exit_button() const;
    const boost::shared_ptr<Kiln::Image>& background() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    bool exit_pressed_ = false;
    orvel::math::Point2<int> layout_position_{0, 0};
};

// Installs the window as the maker of the final screen's high-scores
// window and, through HighScoresPanel, of the task winner window's panel.
void install_high_scores_makers();

} // namespace orvel::kiln_game::sun_vale
