/*
 * Lays out the high-score list as two parallel sets of panels, places and rows, and animates two
 * rows into their places. The constructor builds everything from the table and the design
 * properties. start_change creates one mover for each of the two rows, and on_update advances them
 * until each row stands on its own place. Drawing is split: on_draw leaves out the travelling
 * rows, and draw_changing draws those with the caller's offset.
 */
#include "sun_vale/app/HighScoresRecordsControl.h"

#include "game/gui/renderables/ArcController.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/HighScoreTable.h"
#include "kiln/graphics/Color.h"
#include "orvel/NumberText.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <string>

namespace orvel::kiln_game::sun_vale {

namespace {

using orvel::math::Point2;
using orvel::math::Vector2;

const char* const records_manager = "common_property_manager_id";

// Moves one row panel along an arc from a start to an end. The arc's four
// tangents are design values that follow the property window while the
// row travels.
class ChangeRecordsPosition : public BaseController
{
public:
    // `path` is the records' design node; the mover reads it through a
    // holder of its own, so that the updaters go with the arc they steer.
    ChangeRecordsPosition(const boost::shared_ptr<gui::SpotsPanel>& row, const Point2<int>& from,
                          const Point2<int>& to, bool right, const std::string& path)
        : row_(row), end_(to), arc_(Vector2<float>(static_cast<float>(from.x), static_cast<float>(from.y)),
                                    Vector2<float>(static_cast<float>(to.x), static_cast<float>(to.y)),
                                    HighScoresRecordsControl::move_seconds),
          holder_(path, records_manager)
    {
        orvel::kiln::KilnPropertyHolder& holder = holder_;
        // The callback holds this, so the mover must stay at one address; it is created in place
        // by make_shared and handled through pointers.
        arc_.set_callback([this](const Vector2<float>& point) { place(point); });
        const std::string side = right ? "right" : "left";
        ArcController* arc = &arc_;
        // Reads one tangent, applies it at once and leaves an updater for later changes. The name
        // is side plus suffix, so "_x_ra" on the right side reads "right_x_ra", with 0 as the
        // default. The updater captures the setter by value because this lambda's parameters are
        // gone when it runs.
        const auto bind = [&](const std::string& suffix, void (ArcController::*setter)(float)) {
            const float value = holder.float_value(side + suffix, 0.0f,
                                                   orvel::properties::make_property_value_updater<float>(
                                                       [arc, setter](const float& v) { (arc->*setter)(v); }));
            (arc->*setter)(value);
        };
        bind("_x_ra", &ArcController::set_start_tangent_x);
        bind("_x_rb", &ArcController::set_end_tangent_x);
        bind("_y_ra", &ArcController::set_start_tangent_y);
        bind("_y_rb", &ArcController::set_end_tangent_y);
    }

    void on_update(float seconds) override
    {
        arc_.on_update(seconds);
        if (arc_.is_finished()) {
            // The arc stops at its last step short of the end: the row
            // lands exactly on its own place.
            if (const boost::shared_ptr<gui::SpotsPanel> row = row_.lock())
                row->set_position(end_);
            finish();
        }
    }

private:
    void place(const Vector2<float>& point)
    {
        if (const boost::shared_ptr<gui::SpotsPanel> row = row_.lock())
            row->set_position(
                Point2<int>(orvel::math::round_to_int(point.x), orvel::math::round_to_int(point.y)));
    }

    // Weak, so a mover does not keep its row alive; with the row gone it still runs to its end but
    // moves nothing.
    boost::weak_ptr<gui::SpotsPanel> row_;
    Point2<int> end_;
    ArcController arc_;
    // After the arc: its updaters write into the arc, so it goes first.
    orvel::kiln::KilnPropertyHolder holder_;
};

// Advances a mover; true when it is done (and dropped).
bool records_advance_mover(boost::shared_ptr<BaseController>& mover, float seconds)
{
    // A missing mover gives false too, so the caller resets its row index only on the update in
    // which a mover ends.
    if (!mover)
        return false;
    mover->on_update(seconds);
    if (!mover->is_finished())
        return false;
    mover.reset();
    return true;
}

} // namespace

HighScoresRecordsControl::HighScoresRecordsControl(const boost::shared_ptr<GameResources>& resources,
                                                   const HighScoreTable& table,
                                                   orvel::kiln::KilnPropertyHolder& holder,
                                                   const std::string& path)
    : path_(path)
{
    const std::string skin = path + "/spot_skin";
    const boost::shared_ptr<orvel::kiln::ImageLoader> images =
        resources ? gui::make_game_resources_image_loader(resources)
                  : boost::shared_ptr<orvel::kiln::ImageLoader>();
    const boost::shared_ptr<orvel::kiln::FontLoader> fonts =
        resources ? gui::make_game_resources_font_loader(resources)
                  : boost::shared_ptr<orvel::kiln::FontLoader>();
    const auto image = [&](const std::string& name) {
        boost::shared_ptr<Kiln::Image> picture;
        if (resources)
            resources->get_image(picture, name);
        return picture;
    };
    // Makes one text spot bound to a node below spot_skin. A null colour leaves the spot's own
    // colour untouched.
    const auto text_spot = [&](const std::wstring& text, const std::string& design,
                               const Kiln::Color* color) {
        auto spot = boost::make_shared<gui::SpotsPanelTextSpot>(skin + design, records_manager, fonts);
        spot->set_text(text);
        if (color)
            spot->set_color(*color);
        spot->register_properties();
        return spot;
    };

    Point2<int> p = holder.value<Point2<int>>("first_pos", Point2<int>(0, 0));
    next_line_offset_ = holder.int_value("next_line_y_offset", 50);
    // The display list is preferred, but it is cut to the number of stored records: 20 stored and
    // 21 displayed give 20 rows.
    const std::vector<HighScoreRecord>& records = table.display().empty() ? table.stored() : table.display();
    const std::size_t count = std::min(records.size(), table.stored().size());
    int height = 0;
    for (std::size_t t = 0; t < count; ++t) {
        const HighScoreRecord& r = records[t];
        // If several records are marked current, the last one wins, here and for the anchor below.
        if (r.current)
            current_row_ = static_cast<int>(t);

        // Place and row are separate panels at the same position: only rows travel, so medals and
        // numbers stay put. Indexes 0 to 2 get medal_1 to medal_3, and index 3 gets the text 4.
        auto place_panel = boost::make_shared<gui::SpotsPanel>();
        const std::wstring place_number = std::to_wstring(t + 1);
        if (t < 3)
            place_panel->add_spot(
                gui::make_spots_panel_image_spot(image("highscores/medal_" + std::to_string(t + 1)),
                                                 skin + "/place_image", records_manager, images));
        else
            place_panel->add_spot(text_spot(place_number, "/place_text", nullptr));
        place_panel->set_position(p);
        places_.push_back(place_panel);

        // Game modes other than 0 and 1 keep this white.
        Kiln::Color color(255, 255, 255, 255);
        if (r.game_mode == 0)
            color = holder.value<Kiln::Color>("text_line_color_casual", Kiln::Color(255, 255, 255, 255));
        else if (r.game_mode == 1)
            color = holder.value<Kiln::Color>("text_line_color_hardcore", Kiln::Color(255, 55, 55, 255));

        auto row_panel = boost::make_shared<gui::SpotsPanel>();
        row_panel->add_spot(gui::make_spots_panel_image_spot(
            image(r.current ? "highscores/player_active" : "highscores/player_passive"), skin + "/line",
            records_manager, images));
        row_panel->add_spot(text_spot(r.name, "/name", &color));
        row_panel->add_spot(
            gui::make_spots_panel_image_spot(r.head, skin + "/head", records_manager, images));
        row_panel->add_spot(text_spot(std::to_wstring(r.days), "/days", &color));
        row_panel->add_spot(text_spot(std::to_wstring(r.points), "/score", &color));
        row_panel->set_position(p);

        Point2<int> corner;
        row_panel->spots_bottom_right(corner);
        // Overwritten on each pass, so the last row decides. With a first y of 10, steps of 50 and
        // a corner y of 45, three rows give 110 + 45 = 155; an empty list gives 0.
        height = p.y + corner.y;
        p.y += next_line_offset_;
        if (r.current) {
            // p has already moved on, so the anchor is the start of the line below the current
            // row: a row at y 150 with steps of 50 anchors at 200.
            anchor_ = p;
            has_anchor_ = true;
        }
        rows_.push_back(row_panel);
        // Kept in step with rows_, so one index means the same record in both.
        colors_.push_back(color);
    }
    set_dimensions({0, height});
}

HighScoresRecordsControl::~HighScoresRecordsControl() = default;

void HighScoresRecordsControl::start_change(int a, int b)
{
    if (!valid_row(a) || !valid_row(b))
        return;
    // Both places are read before the movers start changing them. They become the rows' final
    // places, so the two rows must be at rest when this is called.
    const Point2<int> at_a = rows_[a]->position();
    const Point2<int> at_b = rows_[b]->position();
    moving_a_ = a;
    moving_b_ = b;
    // Each row starts at the other's place and travels home. With rows 2 and 5 at y 100 and 250,
    // row 2 goes from 250 to 100 and row 5 from 100 to 250, each side with its own tangents.
    mover_a_ = boost::make_shared<ChangeRecordsPosition>(rows_[a], at_b, at_a, true, path_);
    mover_b_ = boost::make_shared<ChangeRecordsPosition>(rows_[b], at_a, at_b, false, path_);
    mover_a_->on_update(0.0f);
    mover_b_->on_update(0.0f);
}

void HighScoresRecordsControl::on_update(float seconds)
{
    Control::on_update(seconds);
    // Disabled animation freezes the movers; their rows keep the moving index and so stay with
    // draw_changing.
    if (!animation_enabled_)
        return;
    if (records_advance_mover(mover_a_, seconds))
        moving_a_ = -1;
    if (records_advance_mover(mover_b_, seconds))
        moving_b_ = -1;
}

void HighScoresRecordsControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // Travelling rows are left to draw_changing, and an index of -1 matches no row. The places are
    // drawn last, over the rows.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (static_cast<int>(i) != moving_a_ && static_cast<int>(i) != moving_b_)
            rows_[i]->draw(graphics);
    for (const boost::shared_ptr<gui::SpotsPanel>& place_panel : places_)
        place_panel->draw(graphics);
}

void HighScoresRecordsControl::draw_changing(const Point2<int>& offset, Kiln::Graphics* graphics)
{
    for (const int index : {moving_a_, moving_b_}) {
        if (!valid_row(index))
            continue;
        gui::SpotsPanel& panel = *rows_[index];
        const Point2<int> at = panel.position();
        // The shift lasts for this draw only. A row at (10, 250) with offset (30, 40) is drawn at
        // (40, 290) and put back, so offsets do not add up from frame to frame.
        panel.set_position(Point2<int>(at.x + offset.x, at.y + offset.y));
        panel.draw(graphics);
        panel.set_position(at);
    }
}

} // namespace orvel::kiln_game::sun_vale
