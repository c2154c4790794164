/*
 * Turns key, cursor and select events into edits of a weakly held point set and paints the result.
 * handle() passes an event to one handler; a number key sets mode_, and on_select_press() reads it
 * to decide what a press does. Selection and hover are kept as names and looked up again when
 * needed, so they survive a rebuild of the point objects, while dragged_ holds the object itself
 * for the length of a drag. Point centres are in the holder's coordinates: offset_ is added to
 * draw them and subtracted from the cursor to hit them.
 */
#include "game/gui/ways/DesignSubjectWaysControl.h"

#include "game/gui/screens/AppSize.h"
#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Color.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/NumberText.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/controls/InputEvents.h"

#include <cmath>
#include <vector>

namespace orvel::kiln_game::gui {

namespace {

using orvel::math::Point2;

const char kHelpText[] =
    "1 - Set linked point (point must be selected)\n2 - Create point\n3 - Insert point\n4 - Remove point\n";
const char kNeedsSelection[] = "Point must be selected\n";

// Key codes of the framework (virtual key codes).
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyOne = 49;
constexpr int kKeyFour = 52;

Point2<int> plus(const Point2<int>& a, const Point2<int>& b)
{
    return {a.x + b.x, a.y + b.y};
}
Point2<int> minus(const Point2<int>& a, const Point2<int>& b)
{
    return {a.x - b.x, a.y - b.y};
}

// Create mode is left out because it works from the press position alone.
bool needs_selection(int mode)
{
    return mode == DesignSubjectWaysControl::kLinkMode || mode == DesignSubjectWaysControl::kInsertMode ||
           mode == DesignSubjectWaysControl::kRemoveMode;
}

} // namespace

DesignSubjectWaysControl::DesignSubjectWaysControl(boost::weak_ptr<SubjectPointsHolder> holder)
    : holder_(std::move(holder)),
      // ANSI character set (0), bold.
      font_(new Kiln::SysFont(nullptr, "Courier New", 12, 0, true, false, false))
{
    set_position({0, 0});
    set_dimensions(app_effective_size());
}

DesignSubjectWaysControl::~DesignSubjectWaysControl() = default;

// Takes every kind of event; the choice of what to act on is made in handle().
kiln::AcceptResult DesignSubjectWaysControl::accepts(const kiln::events::Event&)
{
    return kiln::AcceptResult().set(true);
}

boost::shared_ptr<SubjectPoint> DesignSubjectWaysControl::point_at(const SubjectPointsHolder& holder,
                                                                   const Point2<int>& position)
{
    // Half is 10 and the upper bound is exclusive, so a centre at x = 50 is hit from 40 to 59.
    const int half = kMarkerSize / 2;
    for (const auto& [name, point] : holder.points()) {
        const Point2<int>& centre = point->position();
        if (centre.x - half <= position.x && position.x < centre.x + half && centre.y - half <= position.y &&
            position.y < centre.y + half)
            return point;
    }
    return {};
}

// Null when the point set is gone, nothing is selected, or the selected name is no longer in the
// set.
boost::shared_ptr<SubjectPoint> DesignSubjectWaysControl::selected_point() const
{
    const boost::shared_ptr<SubjectPointsHolder> holder = holder_.lock();
    if (!holder || selected_.empty())
        return {};
    return holder->find_point(selected_);
}

kiln::HandleResult DesignSubjectWaysControl::handle(const kiln::events::Event& event)
{
    if (event.handled())
        return false;
    if (const auto* press = dynamic_cast<const kiln::KeyPressEvent*>(&event))
        on_key_press(press->key());
    else if (dynamic_cast<const kiln::KeyReleaseEvent*>(&event))
        mode_ = kIdle;
    else if (const auto* moved = dynamic_cast<const kiln::PositionEvent*>(&event))
        on_cursor(moved->position());
    else if (const auto* select = dynamic_cast<const kiln::SelectPressEvent*>(&event))
        on_select_press(select->position());
    else if (dynamic_cast<const kiln::SelectReleaseEvent*>(&event))
        dragged_.reset();
    return true;
}

void DesignSubjectWaysControl::on_key_press(int key)
{
    if (key >= kKeyOne && key <= kKeyFour) {
        // Relies on the Mode values following the key order: "1" (49) gives 1, kLinkMode, and "4"
        // (52) gives 4, kRemoveMode.
        mode_ = key - kKeyOne + 1;
        return;
    }
    // The arrow codes run from 37 to 40 without a gap, so after this check the final else below
    // can only mean down.
    if (key < kKeyLeft || key > kKeyDown)
        return;
    const boost::shared_ptr<SubjectPoint> point = selected_point();
    if (!point)
        return;
    Point2<int> centre = point->position();
    if (key == kKeyLeft)
        --centre.x;
    else if (key == kKeyUp)
        --centre.y;
    else if (key == kKeyRight)
        ++centre.x;
    else
        ++centre.y;
    point->set_position(centre);
}

void DesignSubjectWaysControl::on_cursor(const Point2<int>& cursor)
{
    const boost::shared_ptr<SubjectPointsHolder> holder = holder_.lock();
    // Cleared before the holder is checked, so the status text does not keep a name from a point
    // set that is gone.
    hovered_.clear();
    if (!holder) {
        dragged_.reset();
        return;
    }
    if (dragged_) {
        // With grab_offset_ from the press, this is the start centre plus the cursor's travel
        // since the press, so the point does not jump to the cursor.
        const Point2<int> target = minus(plus(cursor, grab_offset_), offset_);
        const double dx = target.x - drag_start_.x;
        const double dy = target.y - drag_start_.y;
        // Distance is taken from the start of the drag, not from the last position. Travel of
        // exactly 10 still leaves the point in place, and bringing the cursor back within 10
        // returns it to its start.
        dragged_->set_position(std::sqrt(dx * dx + dy * dy) > kDragThreshold ? target : drag_start_);
    }
    // A dragged point counts as hovered even when another marker that comes first in name order
    // lies under the cursor.
    boost::shared_ptr<SubjectPoint> over = dragged_ ? dragged_ : point_at(*holder, minus(cursor, offset_));
    if (over)
        hovered_ = over->name();
}

void DesignSubjectWaysControl::on_select_press(const Point2<int>& cursor)
{
    const boost::shared_ptr<SubjectPointsHolder> holder = holder_.lock();
    if (!holder)
        return;
    // A refusal stays on screen until the next press, whatever that press does.
    error_.clear();
    const Point2<int> press = minus(minus(cursor, offset_), absolute_position());
    const boost::shared_ptr<SubjectPoint> target = point_at(*holder, press);
    switch (mode_) {
    case kIdle:
        // A press on empty ground stores null here, so no drag begins, and the selection is
        // dropped below.
        dragged_ = target;
        if (target) {
            drag_start_ = target->position();
            // With offset_ zero, a centre at (100, 100) pressed at (104, 103) gives (-4, -3). A
            // cursor at (124, 103) then yields the target (120, 100), which is 20 away and so
            // moves the point.
            grab_offset_ = minus(plus(target->position(), offset_), cursor);
            selected_ = target->name();
        } else {
            selected_.clear();
        }
        break;
    case kLinkMode:
        if (!selected_.empty() && target) {
            holder->link(selected_, target->name());
            // The selection moves on to the target, so holding the key and pressing B, then C,
            // with A selected links A to B and B to C.
            selected_ = target->name();
        }
        break;
    case kCreateMode:
        // The selection is dropped even when the press lands on an existing marker, where no point
        // is made.
        selected_.clear();
        if (!target) {
            try {
                holder->create_point(press);
            } catch (const WayPointNameError& refused) {
                error_ = refused.what();
            }
        }
        break;
    case kInsertMode:
        if (!selected_.empty() && target)
            insert_point(*holder, target->name());
        break;
    case kRemoveMode:
        // The selected point is removed wherever the press lands; the press only triggers the
        // removal.
        if (!selected_.empty()) {
            holder->remove_point(selected_);
            selected_.clear();
        }
        break;
    default:
        break;
    }
}

void DesignSubjectWaysControl::insert_point(SubjectPointsHolder& holder, const std::string& target)
{
    const boost::shared_ptr<SubjectPoint> a = holder.find_point(selected_);
    const boost::shared_ptr<SubjectPoint> b = holder.find_point(target);
    // Insertion only splits an existing link; for two points that are not linked it does nothing.
    if (!a || !b || !holder.are_linked(selected_, target))
        return;
    // The new name is checked before the link is cut, so a refused point
    // leaves the two points linked as they were.
    try {
        holder.new_point_name();
    } catch (const WayPointNameError& refused) {
        error_ = refused.what();
        return;
    }
    // Takes the midpoint and rounds halves away from zero: x of 10 and 15 gives 12.5, stored as
    // 13.
    const Point2<int> mid(
        static_cast<int>(std::lround(a->position().x + (b->position().x - a->position().x) * 0.5)),
        static_cast<int>(std::lround(a->position().y + (b->position().y - a->position().y) * 0.5)));
    const std::string from = selected_;
    holder.unlink(from, target);
    // The name is copied out because the pointer returned by create_point() is a temporary that
    // ends with this statement.
    const std::string made = holder.create_point(mid)->name();
    holder.link(from, made);
    holder.link(made, target);
    // Selecting the new point lets a further insert split the half between it and the target.
    selected_ = made;
}

bool DesignSubjectWaysControl::text_is_red() const
{
    return !error_.empty() || (needs_selection(mode_) && selected_.empty());
}

// Puts a refusal first, then either the prompt for a missing selection alone or the mode's line
// followed by the selected and hovered names.
std::string DesignSubjectWaysControl::shown_text() const
{
    std::string refusal;
    if (!error_.empty())
        refusal = "Point not created: " + error_ + "\n";
    if (needs_selection(mode_) && selected_.empty())
        return refusal + kNeedsSelection;
    std::string status;
    if (!selected_.empty())
        status += "\nSelected point - " + selected_;
    if (!hovered_.empty())
        status += "\nOvered point - " + hovered_;
    switch (mode_) {
    case kLinkMode:
        return refusal + "Set linked point mode\n" + status;
    case kCreateMode:
        return refusal + "Create point mode\n" + status;
    case kInsertMode:
        return refusal + "Insert point mode\n" + status;
    case kRemoveMode:
        return refusal + "Remove point mode\n" + status;
    default:
        return refusal + kHelpText + status;
    }
}

void DesignSubjectWaysControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    Kiln::Graphics& g = *graphics;
    // Kept for the link lines and put back at the end, so the caller's colour survives the
    // drawing.
    const Kiln::Color line_color = g.GetColor();
    const orvel::math::Dimensions2<int> size = dimensions();
    // Alpha 150 of 255 dims the view below without hiding it.
    g.SetColor(Kiln::Color(255, 255, 255, 150));
    g.FillRect(0, 0, size.width - 1, size.height - 1);
    g.SetColor(line_color);

    if (const boost::shared_ptr<SubjectPointsHolder> holder = holder_.lock()) {
        const int half = kMarkerSize / 2;
        g.SetColor(Kiln::Color(0, 0, 0, 255));
        for (const auto& [name, point] : holder->points()) {
            const Point2<int> at = plus(point->position(), offset_);
            g.DrawRect(at.x - half, at.y - half, kMarkerSize, kMarkerSize);
        }
        if (const boost::shared_ptr<SubjectPoint> chosen = holder->find_point(selected_)) {
            // Half is 11 against 10 for the plain marker, so the green frame sits one unit outside
            // the black one.
            const int big = kSelectedMarkerSize / 2;
            const Point2<int> at = plus(chosen->position(), offset_);
            g.SetColor(Kiln::Color(0, 255, 0));
            g.DrawRect(at.x - big, at.y - big, kSelectedMarkerSize, kSelectedMarkerSize);
        }
        g.SetColor(line_color);
        std::vector<boost::shared_ptr<SubjectPoint>> linked;
        for (const auto& [name, point] : holder->points()) {
            const Point2<int> from = plus(point->position(), offset_);
            // Refills the same vector for each point. A link is stored under both names, so its
            // line is drawn once from each end.
            holder->linked_points(name, linked);
            for (const auto& other : linked) {
                const Point2<int> to = plus(other->position(), offset_);
                g.DrawLine(from.x, from.y, to.x, to.y);
            }
        }
    }

    int text_x = 0;
    // Without an application object the text starts at x = 0.
    if (Kiln::KilnAppBase* app = kiln::gui_app())
        text_x = app->GameAreaOffset().x;
    kiln::TextSpot text;
    text.set_position({text_x, 30});
    text.set_dimensions({1024, 768});
    text.set_font(font_);
    text.set_color(text_is_red() ? Kiln::Color(255, 0, 0) : Kiln::Color(0, 0, 0));
    text.set_text(orvel::string_to_wstring(shown_text()));
    text.draw(g);
    g.SetColor(line_color);
}

} // namespace orvel::kiln_game::gui
