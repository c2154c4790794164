/*
 * Lets the user pick one way point through an overlay control owned by the selecter from
 * start_selection to stop_selection. The control asks the ways for their points on each event and
 * draw instead of keeping a list, and it holds the hovered and selected points weakly. A click on
 * a marker stores the point's name and sets the done flag, which the selecter then reads.
 */
#include "sun_vale/catalogues/SelectSubjectPointPrortyValueSelecter.h"

#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Color.h"
#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/catalogues/PickOverlay.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"

#include <windows.h>

#include <vector>

namespace orvel::kiln_game::sun_vale {

using PointControl = SelectSubjectPointPrortyValueSelecter::ObjectSelecterControl;

SelectSubjectPointPrortyValueSelecter::~SelectSubjectPointPrortyValueSelecter()
{
    stop_selection();
}

void SelectSubjectPointPrortyValueSelecter::start_selection(const char* value)
{
    stop_selection();
    const boost::shared_ptr<Scene> scene = current_scene();
    if (!scene)
        return;
    // The set is chosen once, at the start; if dusk begins or ends during the pick, the overlay
    // stays with the set it was given.
    const Scene::Ways& ways = scene->dusk() ? scene->dusk_ways() : scene->normal_ways();
    if (!ways)
        return;
    switch_off_visual_holders();
    control_ = boost::shared_ptr<ObjectSelecterControl>(new ObjectSelecterControl(ways, value ? value : ""));
    saved_custom_cursors_ = show_pick_overlay(*control_);
}

void SelectSubjectPointPrortyValueSelecter::stop_selection()
{
    if (!control_)
        return;
    // Keeps the control alive until the overlay is hidden, while the cleared control_ stops a
    // nested call.
    const boost::shared_ptr<ObjectSelecterControl> control = control_;
    control_.reset();
    hide_pick_overlay(*control, saved_custom_cursors_);
}

bool SelectSubjectPointPrortyValueSelecter::is_selected()
{
    return control_ && control_->done();
}

// The text is filled by a click only, so a point preselected from the start value is drawn as
// selected but still gives an empty string here. The pointer is valid while the overlay is open
// and no further pick changes the text.
const char* SelectSubjectPointPrortyValueSelecter::selected_value()
{
    static const std::string empty;
    return control_ ? control_->value_text().c_str() : empty.c_str();
}

bool SelectSubjectPointPrortyValueSelecter::is_cancelled()
{
    focus_main_window();
    return !control_ || control_->cancelled();
}

// A null ways pointer is allowed: nothing is selected, point_at finds nothing and on_draw returns
// early.
PointControl::ObjectSelecterControl(const boost::shared_ptr<gui::SubjectPointsHolder>& ways,
                                    const std::string& value)
    : ways_(ways), selected_(ways ? ways->find_point(value) : PointPtr())
{
}

PointControl::~ObjectSelecterControl() = default;

orvel::kiln::AcceptResult PointControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

PointControl::PointPtr PointControl::point_at(const orvel::math::Point2<int>& position) const
{
    if (!ways_)
        return {};
    std::vector<PointPtr> points;
    ways_->all_points(points);
    for (const PointPtr& point : points) {
        // With marker_size 20, a point at (100, 100) has left and top at 90 and takes x and y from
        // 90 to 109.
        const int left = point->position().x - marker_size / 2;
        const int top = point->position().y - marker_size / 2;
        if (left <= position.x && position.x < left + marker_size && top <= position.y &&
            position.y < top + marker_size)
            return point;
    }
    return {};
}

orvel::kiln::HandleResult PointControl::handle(const orvel::kiln::events::Event& event)
{
    if (const auto* moved = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        hovered_ = point_at(moved->position());
    } else if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        // Tested at the press position and not taken from hovered_, so a click works without a
        // cursor move before it.
        const PointPtr point = point_at(press->position());
        // A miss empties selected_ but leaves value_text_ and done_ as they are.
        selected_ = point;
        if (point) {
            value_text_ = point->name();
            done_ = true;
        }
    } else if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        if (key->key() == VK_ESCAPE)
            cancelled_ = true;
    }
    return orvel::kiln::HandleResult().set(true);
}

void PointControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics || !ways_)
        return;
    const Kiln::Color saved = graphics->GetColor();
    const PointPtr hovered = hovered_.lock();
    const PointPtr selected = selected_.lock();
    std::vector<PointPtr> points;
    ways_->all_points(points);
    for (const PointPtr& point : points) {
        // Hovered is tested first, so a selected point under the cursor shows white.
        graphics->SetColor(point == hovered    ? Kiln::Color(255, 255, 255)
                           : point == selected ? Kiln::Color(0, 255, 0)
                                               : Kiln::Color(0, 0, 0));
        // The size is one less than the marker's so that the far edge lies on the last position
        // point_at accepts: 90 + 19 = 109 for a point at 100.
        graphics->DrawRect(point->position().x - marker_size / 2, point->position().y - marker_size / 2,
                           marker_size - 1, marker_size - 1);
    }
    graphics->SetColor(saved);
}

boost::shared_ptr<SelectSubjectPointPrortyValueSelecter> make_select_subject_point_selecter()
{
    return boost::shared_ptr<SelectSubjectPointPrortyValueSelecter>(
        new SelectSubjectPointPrortyValueSelecter);
}

} // namespace orvel::kiln_game::sun_vale
