/*
 * Runs a pick of buildings through an overlay control that the selecter owns from start_selection
 * to stop_selection. The control lists the scene's buildings once, then input events drive it:
 * cursor moves lift a building, a click adds it to the selection, and Escape sets a flag. The
 * selecter only reads the control's flags and text, so a result must be fetched before
 * stop_selection drops the control. Lifting changes the renderable alone, and the building's own
 * position and deep level serve to undo it.
 */
#include "sun_vale/catalogues/SelectBuildingPropertyValueSelecter.h"

#include "game/gui/screens/AppSize.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/graphics/Color.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/ListText.h"
#include "orvel/NumberText.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/catalogues/PickOverlay.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"

#include <windows.h>

#include <climits>
#include <memory>

namespace orvel::kiln_game::sun_vale {

namespace {

using Point = orvel::math::Point2<int>;

// Shared by the overlays; made at the first draw, dropped with an overlay.
std::unique_ptr<Kiln::SysFont>& label_font()
{
    static std::unique_ptr<Kiln::SysFont> font;
    return font;
}

// Undoes a lift by copying the building's own values back to its renderable, so nothing has to be
// saved when the lift is made. A building without a renderable is left alone.
void restore(BuildingSceneObject& building)
{
    if (const auto& renderable = building.renderable()) {
        renderable->set_position(building.position());
        renderable->set_deep_level(building.deep_level());
    }
}

bool left_scene(const BuildingSceneObject& building)
{
    return building.scene() == nullptr;
}

} // namespace

SelectBuildingPropertyValueSelecter::~SelectBuildingPropertyValueSelecter()
{
    stop_selection();
}

void SelectBuildingPropertyValueSelecter::start_selection(const char* value)
{
    // An open overlay has to go first: show_pick_overlay below overwrites saved_custom_cursors_,
    // which the old overlay still needs for its own restore.
    stop_selection();
    const boost::shared_ptr<Scene> scene = current_scene();
    if (!scene)
        return;
    switch_off_visual_holders();
    control_ =
        boost::shared_ptr<ObjectSelecterControl>(new ObjectSelecterControl(*scene, value ? value : ""));
    saved_custom_cursors_ = show_pick_overlay(*control_);
}

void SelectBuildingPropertyValueSelecter::stop_selection()
{
    if (!control_)
        return;
    // The local pointer keeps the control alive until hide_pick_overlay returns, and clearing
    // control_ first makes a nested call return at the check above.
    const boost::shared_ptr<ObjectSelecterControl> control = control_;
    control_.reset();
    hide_pick_overlay(*control, saved_custom_cursors_);
}

bool SelectBuildingPropertyValueSelecter::is_selected()
{
    return control_ && control_->done();
}

// The pointer leads into the control's text, which is rebuilt on each call, so it must be copied
// before the next call or before the pick is stopped.
const char* SelectBuildingPropertyValueSelecter::selected_value()
{
    static const std::string empty;
    return control_ ? control_->selection_text().c_str() : empty.c_str();
}

bool SelectBuildingPropertyValueSelecter::is_cancelled()
{
    focus_main_window();
    // Having no overlay counts as cancelled, which is also the answer after a start_selection that
    // found no scene.
    return !control_ || control_->cancelled();
}

// Collects the buildings once, so one added to the scene during the pick cannot be hovered. Names
// that match no building are dropped: for "a; b" with only a in the scene, the selection starts as
// a alone.
SelectBuildingPropertyValueSelecter::ObjectSelecterControl::ObjectSelecterControl(Scene& scene,
                                                                                  const std::string& value)
{
    for (const logic::BaseScene::Entry& entry : scene.objects())
        if (auto building = boost::dynamic_pointer_cast<BuildingSceneObject>(entry))
            buildings_.push_back(building);
    std::vector<std::string> names;
    orvel::split_list(names, value);
    for (const std::string& name : names)
        if (const boost::shared_ptr<BuildingSceneObject> building = scene.find_building(name).lock())
            selection_.insert(building);
}

SelectBuildingPropertyValueSelecter::ObjectSelecterControl::~ObjectSelecterControl()
{
    put_back();
    label_font().reset();
}

// Lowers the lifted building, if it still exists, and forgets it, so a second call does nothing.
void SelectBuildingPropertyValueSelecter::ObjectSelecterControl::put_back()
{
    if (const boost::shared_ptr<BuildingSceneObject> building = hovered_.lock())
        restore(*building);
    hovered_.reset();
}

orvel::kiln::AcceptResult
SelectBuildingPropertyValueSelecter::ObjectSelecterControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

// Reports every event as handled, including those it does nothing with, so that input stays with
// the overlay.
orvel::kiln::HandleResult
SelectBuildingPropertyValueSelecter::ObjectSelecterControl::handle(const orvel::kiln::events::Event& event)
{
    if (const auto* moved = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        if (!cancelled_ && !done_)
            on_cursor(moved->position());
    } else if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        // The click goes by the building lifted at the last cursor move and not by its own
        // position; with none lifted it is ignored.
        if (const boost::shared_ptr<BuildingSceneObject> building = hovered_.lock()) {
            selection_.insert(building);
            done_ = true;
            // Also clears hovered_, and since moves are ignored once done_ is set, no building is
            // lifted again and later clicks find nothing.
            put_back();
        }
    } else if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        if (key->key() == VK_ESCAPE)
            cancelled_ = true;
    }
    return orvel::kiln::HandleResult().set(true);
}

// Lifts the first building in list order that is visible, has a renderable and contains the
// position. Buildings that have left the scene are erased on the way; those behind the hit are not
// looked at until a later move gets that far.
void SelectBuildingPropertyValueSelecter::ObjectSelecterControl::on_cursor(const Point& position)
{
    boost::shared_ptr<BuildingSceneObject> hit;
    for (auto it = buildings_.begin(); it != buildings_.end();) {
        if (left_scene(**it)) {
            it = buildings_.erase(it);
            continue;
        }
        if ((*it)->visible() && (*it)->renderable() && (*it)->inside(position)) {
            hit = *it;
            break;
        }
        ++it;
    }
    const boost::shared_ptr<BuildingSceneObject> previous = hovered_.lock();
    if (!hit) {
        put_back();
        return;
    }
    // Counted from the building's own position and not from the renderable's, so repeated moves do
    // not add up: a building at (100, 50) is drawn at (97, 47) however often the cursor moves over
    // it.
    hit->renderable()->set_position(Point(hit->position().x - 3, hit->position().y - 3));
    hit->renderable()->set_deep_level(INT_MAX);
    // Only a change of building lowers the old one; lowering the same one would undo the lift just
    // made.
    if (previous && previous != hit)
        restore(*previous);
    hovered_ = hit;
}

void SelectBuildingPropertyValueSelecter::ObjectSelecterControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (!label_font())
        label_font() = std::make_unique<Kiln::SysFont>(nullptr, "Courier New", 12, 0, false, false, false);
    const Kiln::Color saved = graphics->GetColor();
    const boost::shared_ptr<BuildingSceneObject> lifted = hovered_.lock();
    // Draws at the building's own position, so the frame of a lifted building marks the place it
    // will return to.
    const auto frame = [graphics](const BuildingSceneObject& building, const Kiln::Color& color) {
        const auto& renderable = building.renderable();
        if (!renderable)
            return;
        const orvel::math::Dimensions2<int> size = renderable->dimensions();
        graphics->SetColor(color);
        graphics->DrawRect(building.position().x, building.position().y, size.width, size.height);
    };
    // The lifted building is left out here because it gets a green frame below, even when it is
    // already selected.
    for (const boost::shared_ptr<BuildingSceneObject>& building : selection_)
        if (building != lifted)
            frame(*building, Kiln::Color(255, 255, 255));
    if (lifted && lifted->renderable()) {
        frame(*lifted, Kiln::Color(0, 255, 0));
        Kiln::SysFont& font = *label_font();
        const std::wstring name = orvel::string_to_wstring(lifted->name());
        const Point at = lifted->position();
        graphics->SetColor(Kiln::Color(255, 255, 255));
        // The white box starts one ascent above at.y because the text is drawn with its baseline
        // there: with at.y = 50 and an ascent of 9, the box begins at 41.
        graphics->FillRect(at.x, at.y - font.GetAscent(), font.StringWidth(name), font.GetHeight());
        const orvel::math::Dimensions2<int> size = gui::app_effective_size();
        font.DrawString(graphics, at.x, at.y, name, Kiln::Color(0, 0, 0),
                        Kiln::Rect(0, 0, size.width, size.height));
    }
    graphics->SetColor(saved);
}

// The names come in the order of the set, which compares pointers, so they may not follow the
// order of the value the pick started with. A building named twice there appears once.
const std::string& SelectBuildingPropertyValueSelecter::ObjectSelecterControl::selection_text()
{
    value_text_.clear();
    for (const boost::shared_ptr<BuildingSceneObject>& building : selection_) {
        if (!value_text_.empty())
            value_text_ += "; ";
        value_text_ += building->name();
    }
    return value_text_;
}

boost::shared_ptr<SelectBuildingPropertyValueSelecter> make_select_building_selecter()
{
    return boost::shared_ptr<SelectBuildingPropertyValueSelecter>(new SelectBuildingPropertyValueSelecter);
}

boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter> make_screen_names_selecter()
{
    return orvel::properties::make_strings_selecter("tasks; use_spell; stat; task_progress", false, false,
                                                    false);
}

boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter>
make_building_screen_names_selecter()
{
    // The compiler joins the two literals directly, so the first must end in "; " or its last name
    // would run into the first name of the second.
    return orvel::properties::make_strings_selecter(
        "jobs; skill_courses; spells; foods; pets; furnitures; goods; vehicles; performances; "
        "character_modifications; clothing; super_market; news_paper; duel; home",
        false, false, false);
}

} // namespace orvel::kiln_game::sun_vale
