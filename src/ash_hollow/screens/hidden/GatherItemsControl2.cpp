/*
 * Lets the player collect a task's items from a building interior shown as an animation. set_task
 * supplies both, and refresh makes the items visible and lists those that blink. handle sends
 * cursor events through item_at, which finds the item under the point, and then shows a tooltip or
 * lets take_at collect it. The item's name links everything: item "cup" has the animation object
 * "cup", the marker object "cup_blink" and the text "root/gather_items/@cup". Visibility changes
 * go through one registry, which the destructor uses to undo them.
 */
#include "ash_hollow/screens/hidden/GatherItemsControl2.h"

#include "a3d/AnimationRender.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/ObjectVisibilityRegistry.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/MathUtils.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const gather_manager = "common_property_manager_id";
const std::string gather_path = "root/gui/gather-items-control";

// The offset of the game area, or zero while no application object exists.
orvel::math::Point2<float> game_area_shift()
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    if (!app)
        return {0.0f, 0.0f};
    return {static_cast<float>(app->GameAreaOffset().x), static_cast<float>(app->GameAreaOffset().y)};
}

} // namespace

struct GatherItemsControl2::Impl
{
    Impl(GatherItemsControl2* owner, sun_vale::Scene* town) : control(owner), scene(town) {}

    GatherItemsControl2* control;
    sun_vale::Scene* scene;
    boost::shared_ptr<sun_vale::GatherItemsTaskSceneObject> task;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> interior;
    // Each show or hide of an item goes through this registry, so that restore_all can put the
    // interior back.
    ObjectVisibilityRegistry saved_visibility;
    bool read_only = false;
    // Weak, so this control does not keep the building alive.
    boost::weak_ptr<sun_vale::BuildingSceneObject> building;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip;
    // The item the tooltip was made for; handle compares it so that moving within one item does
    // not rebuild the tooltip.
    std::string hovered;
    // One render serves all markers: on_draw moves it from item to item, so they blink in step.
    orvel::kiln::a3d::AnimationRender blink;
    std::vector<std::string> blink_items;

    orvel::kiln::a3d::Animation* animation() const { return interior ? interior->animation().get() : nullptr; }
    // Returns null without an interior or a match; with several matches the first one found
    // counts.
    boost::shared_ptr<orvel::kiln::a3d::Object> first_object(const std::string& name) const
    {
        std::vector<boost::shared_ptr<orvel::kiln::a3d::Object>> found;
        if (orvel::kiln::a3d::Animation* shown = animation())
            shown->find_objects(name, found);
        return found.empty() ? nullptr : found.front();
    }
    void refresh();
    void drop_tooltip()
    {
        if (tooltip)
            tooltip->detach();
        tooltip.reset();
        hovered.clear();
    }
    void show_tooltip(const std::string& item);
};

// Appends to blink_items, so the caller must empty the list first. A name with no object in the
// interior is skipped. An item without a "_blink" object is still shown and can be taken, but does
// not blink.
void GatherItemsControl2::Impl::refresh()
{
    orvel::kiln::a3d::Animation* shown = animation();
    if (!task || !shown)
        return;
    for (const std::string& name : task->items()) {
        const boost::shared_ptr<orvel::kiln::a3d::Object> object = first_object(name);
        if (!object)
            continue;
        saved_visibility.set_visible(shown, object.get(), true);
        shown->reset_render_caches();
        if (first_object(name + "_blink"))
            blink_items.push_back(name);
    }
}

// Without a scene nothing changes, as both the fonts and the tooltip need one.
void GatherItemsControl2::Impl::show_tooltip(const std::string& item)
{
    if (!scene)
        return;
    const std::string title = gather_path + "/tooltip/title";
    auto content = boost::make_shared<gui::ButtonWithSpots>();
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    content->add_spot(gui::make_text_button_spot(skin ? skin->text("root/gather_items/@" + item) : std::wstring(),
                                                 title, gather_manager,
                                                 gui::make_game_resources_font_loader(sun_vale::game_resources(*scene))),
                      0);
    // The content is sized before the tooltip is built round it.
    fit_button_to_spots(*content);
    if (tooltip)
        tooltip->detach();
    tooltip = make_info_tooltip(content, *scene);
    // Set even when no tooltip came back, so further moves over the same item do not try again.
    hovered = item;
    if (!tooltip)
        return;
    orvel::kiln::KilnPropertyHolder design(gather_path + "/tooltip", gather_manager);
    const orvel::math::Vector2<int> offset = design.value("offset", orvel::math::Vector2<int>(0, 0));
    // The tooltip is anchored at the item's marker object, not at the cursor. A marker at (300,
    // 200) with a design offset of (10, -20) puts it at (310, 180).
    const orvel::math::Point2<int> at =
        orvel::math::round_to_int(control->object_screen_position(item + "_blink"));
    tooltip->set_position({at.x + offset.x, at.y + offset.y});
    control->attach(tooltip.get());
}

GatherItemsControl2::GatherItemsControl2(sun_vale::Scene* scene) : impl_(new Impl(this, scene))
{
    orvel::kiln::KilnPropertyHolder design(gather_path + "/blink-animation", gather_manager);
    const std::string name = design.value("path", std::string());
    const boost::shared_ptr<sun_vale::SceneResourcesObject> resources =
        scene ? sun_vale::scene_resources(*scene) : nullptr;
    // Without resources or a path the render stays empty, and on_draw then draws nothing.
    if (resources && !name.empty())
        impl_->blink.set_animation(resources->animation(name));
}

// The visibility is restored while Impl still holds the interior whose objects are changed, and
// the tooltip is detached before its pointer goes. Impl is held by a plain pointer, hence the
// delete.
GatherItemsControl2::~GatherItemsControl2()
{
    impl_->saved_visibility.restore_all();
    impl_->drop_tooltip();
    delete impl_;
}

void GatherItemsControl2::set_task(const boost::shared_ptr<sun_vale::GatherItemsTaskSceneObject>& task,
                                   const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& interior)
{
    Impl& d = *impl_;
    // The list is cleared and both pointers are stored before refresh, which reads them and
    // appends to the list.
    d.blink_items.clear();
    d.task = task;
    d.interior = interior;
    d.refresh();
    // Reset first, so a null task or an unknown target does not leave the previous task's building
    // in place.
    d.building.reset();
    if (task && d.scene) {
        const auto found = d.scene->buildings.find(task->target_building());
        if (found != d.scene->buildings.end())
            d.building = found->second;
    }
}

// Serves hovering and clicking alike, so an inactive task gives neither tooltips nor pickups.
const orvel::kiln::a3d::Object* GatherItemsControl2::item_at(const orvel::math::Point2<int>& point) const
{
    const Impl& d = *impl_;
    if (!d.interior || !d.animation() || !d.task || !d.task->is_active())
        return nullptr;
    const auto& items = d.task->items();
    return d.interior->pick(static_cast<float>(point.x), static_cast<float>(point.y),
                            [&items](const orvel::kiln::a3d::Object* object, const Kiln::Color& colour) {
                                // The alpha test makes the see-through parts of an item miss: 199
                                // is rejected, 200 is a hit. Objects the task does not list are
                                // rejected too.
                                return object && colour.mAlpha >= 200 && items.count(object->name()) != 0;
                            });
}

bool GatherItemsControl2::take_at(const orvel::math::Point2<int>& point)
{
    Impl& d = *impl_;
    const orvel::kiln::a3d::Object* item = item_at(point);
    if (!item)
        return false;
    // A copy, because the name is still needed after the object is hidden and while the task takes
    // the item.
    const std::string name = item->name();
    // item_at returns a const object, but hiding it needs a mutable one.
    d.saved_visibility.set_visible(d.animation(), const_cast<orvel::kiln::a3d::Object*>(item), false);
    d.animation()->reset_render_caches();
    d.blink_items.erase(std::remove(d.blink_items.begin(), d.blink_items.end(), name), d.blink_items.end());
    d.task->take_item(name);
    if (d.scene)
        sun_vale::play_sound("map_item_taked", *d.scene, false);
    return true;
}

// Follows a moving object by evaluating its transformation at the interior's current time. Row 3
// of the matrix holds the translation; the game area shift is added before the division by w. With
// x = 400, a shift of 80 and w = 2 the result is 480 / 2 - 0.5 = 239.5.
orvel::math::Point2<float> GatherItemsControl2::object_screen_position(const std::string& name) const
{
    const Impl& d = *impl_;
    orvel::math::Matrix4 placed;
    if (const boost::shared_ptr<orvel::kiln::a3d::Object> object = d.first_object(name))
        placed = object->transformation().evaluate(d.interior->time());
    const orvel::math::Point2<float> shift = game_area_shift();
    // A zero w is replaced by 1 to avoid dividing by zero.
    const float w = placed(3, 3) != 0 ? placed(3, 3) : 1.0f;
    return {(placed(3, 0) + shift.x) / w - 0.5f, (placed(3, 1) + shift.y) / w - 0.5f};
}

orvel::kiln::AcceptResult GatherItemsControl2::accepts(const orvel::kiln::events::Event& event)
{
    orvel::kiln::AcceptResult result;
    return result.set(dynamic_cast<const orvel::kiln::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult GatherItemsControl2::handle(const orvel::kiln::events::Event& event)
{
    Impl& d = *impl_;
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        const orvel::kiln::a3d::Object* item = item_at(move->position());
        if (!item)
            d.drop_tooltip();
        else if (item->name() != d.hovered)
            d.show_tooltip(item->name());
        return {};
    }
    const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event);
    // A press that something else has already handled must not take an item as well.
    if (!press || event.handled() != 0)
        return {};
    if (!d.read_only)
        return take_at(press->position());
    // In read-only mode a press on an item brings up a message and takes nothing. The message
    // needs an AHScene; with another scene type the press has no effect.
    if (item_at(press->position()))
        if (auto* layer_scene = dynamic_cast<AHScene*>(d.scene))
            if (const boost::shared_ptr<AHMessagesSceneObject> messages = layer_scene->messages()) {
                const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
                messages->show_text(skin ? skin->text("root/common/@read_only_mode") : std::wstring());
            }
    return {};
}

void GatherItemsControl2::on_update(float seconds)
{
    // The mode is read anew on each update, so a change of remote_view takes effect while the
    // control is open. Once the building is gone, the last value stays.
    if (const boost::shared_ptr<sun_vale::BuildingSceneObject> building = impl_->building.lock())
        impl_->read_only = building->remote_view;
    impl_->blink.update(seconds);
}

void GatherItemsControl2::on_draw(Kiln::Graphics* graphics)
{
    Impl& d = *impl_;
    if (!graphics || !d.blink.has_animation())
        return;
    for (const std::string& name : d.blink_items) {
        const orvel::math::Point2<float> at = object_screen_position(name + "_blink");
        d.blink.set_position(at.x, at.y);
        d.blink.render(*graphics);
    }
}

const std::vector<std::string>& GatherItemsControl2::blink_items() const
{
    return impl_->blink_items;
}
const std::string& GatherItemsControl2::hovered() const
{
    return impl_->hovered;
}
const boost::shared_ptr<orvel::kiln::Tooltip>& GatherItemsControl2::item_tooltip() const
{
    return impl_->tooltip;
}
bool GatherItemsControl2::read_only() const
{
    return impl_->read_only;
}

} // namespace orvel::kiln_game::ash_hollow
