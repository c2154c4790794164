#pragma once
// orvel::kiln_game::sun_vale::HighScoresRecordsControl: the ranked rows of
// the high-scores window, one row panel (bar, name, head, days, points in
// the colour of the game's mode) and one place panel (a medal for places 1
// to 3, the number below) per record, stacked from "first_pos" by
// "next_line_y_offset". Two rows can exchange places along two arcs: while
// they travel they are left out of this control's drawing and drawn by the
// window above everything else; the place panels never move. Its height is
// the list's, so that a scroll bar can move it inside a clipping view.
// Designs under the window's node: "spot_skin/place_image", "place_text",
// "line", "name", "head", "days", "score"; arc shapes "right_*" (the row
// coming to its new place) and "left_*" (the row it displaces). Main thread
// only.
#include "kiln/graphics/Color.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln_game {
class BaseController;
class GameResources;
} // namespace orvel::kiln_game
namespace orvel::kiln_game::gui {
class SpotsPanel;
}

namespace orvel::kiln_game::sun_vale {

class HighScoreTable;

class HighScoresRecordsControl : public orvel::kiln::Control
{
public:
    // Seconds a row takes to reach its place.
    static constexpr float move_seconds = 1.0f;

    // The rows are the table's display list, or its stored records while no
    // display list is built; as many as the table stores. The designs are
    // read through the window's holder (at `path`), used only while
    // building; without resources the bars,
    // medals and fonts are missing but the rows are laid out the same.
    HighScoresRecordsControl(const boost::shared_ptr<GameResources>& resources, const HighScoreTable& table,
                             orvel::kiln::KilnPropertyHolder& holder, const std::string& path);
    ~HighScoresRecordsControl() override;

    bool draws_content() override { return true; }
    // Advances the two rows' movers while the animation is enabled.
    void on_update(float seconds) override;
    // Every row but the moving ones, then every place mark.
    void on_draw(Kiln::Graphics* graphics) override;

    // Starts row `a` travelling from row `b`'s place to its own along the
    // "right" arc and row `b` from `a`'s place to its own along the "left"
    // one; both appear at their start points at once. Invalid indices
    // change nothing.
    void start_change(int a, int b);
    // Draws the moving rows shifted by `offset` (the window's drawer).
    void draw_changing(const orvel::math::Point2<int>& offset, Kiln::Graphics* graphics);

    void set_animation_enabled(bool enabled) { animation_enabled_ = enabled; }
    bool animation_enabled() const { return animation_enabled_; }
    // The logged-in player's row, -1 when not listed.
    int current_row() const { return current_row_; }
    // Whether the player's row is listed, and the point below it.
    bool has_current_anchor() const { return has_anchor_; }
    const orvel::math::Point2<int>& current_anchor() const { return anchor_; }
    int next_line_offset() const { return next_line_offset_; }

    std::size_t row_count() const { return rows_.size(); }
    gui::SpotsPanel& row(std::size_t index) const { return *rows_[index]; }
    gui::SpotsPanel& place(std::size_t index) const { return *places_[index]; }
    // The text colour of a row (its game mode's).
    const Kiln::Color& row_color(std::size_t index) const { return colors_[index]; }
    int moving_row_a() const { return moving_a_; }
    int moving_row_b() const { return moving_b_; }

private:
    bool valid_row(int index) const { return index >= 0 && static_cast<std::size_t>(index) < rows_.size(); }

    std::string path_;
    int next_line_offset_ = 50;
    bool has_anchor_ = false;
    orvel::math::Point2<int> anchor_{0, 0};
    int current_row_ = -1;
    std::vector<boost::shared_ptr<gui::SpotsPanel>> rows_;
    std::vector<boost::shared_ptr<gui::SpotsPanel>> places_;
    std::vector<Kiln::Color> colors_;
    bool animation_enabled_ = false;
    int moving_a_ = -1;
    int moving_b_ = -1;
    boost::shared_ptr<BaseController> mover_a_;
    boost::shared_ptr<BaseController> mover_b_;
};

} // namespace orvel::kiln_game::sun_vale
