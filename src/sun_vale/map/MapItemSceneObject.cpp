/*
 * Drives an item through two separate paths. For picking up, on_custom_action() turns a move
 * request naming the item into a target point and a hero walk, on_update() compares the hero's
 * point with that target and raises taken_, and take() announces the item, fills the inventory and
 * leaves the scene. For hovering, on_over() obtains a cached picture, places it inside the window
 * and hands it to the dispatcher as a renderable, which hide_info() ends on leaving or
 * deactivation. Handlers merely set target_point_ or taken_; the removal itself waits for
 * on_update().
 */
#include "sun_vale/map/MapItemSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/SelectSubjectPointPrortyValueSelecter.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/map/MapWalk.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<MapItemSceneObject, 2>
    map_item_scene_object_registration("class orvel::kiln_game::sun_vale::MapItemSceneObject");

const logic::ActionId map_item_custom_action_id("custom_action");
const logic::ActionId map_item_taked_id("map_item_taked");

const char* const map_item_design_manager = "common_property_manager_id";

} // namespace

MapItemSceneObject::MapItemSceneObject() = default;

MapItemSceneObject::MapItemSceneObject(const std::string& name) : MaterialSceneObject(name) {}

MapItemSceneObject::~MapItemSceneObject()
{
    // Members are destroyed in reverse order of declaration. The explicit reset drops the
    // registrator, whose callback captures this, while the other fields are still alive.
    registrator_.reset();
}

void MapItemSceneObject::activate()
{
    MaterialSceneObject::activate();
    using orvel::properties::make_property_value_updater;
    if (const auto& holder = properties()) {
        // The returned value sets the field now and the updater sets it on later changes, so the
        // field is right whether or not the updater is also called at once.
        subject_point_ = holder->value(
            "subject_point", std::string(),
            make_property_value_updater<std::string>([this](const std::string& text) { subject_point_ = text; }));
        inventory_slot_ = holder->value(
            "inventory_slot", std::string(),
            make_property_value_updater<std::string>([this](const std::string& text) { inventory_slot_ = text; }));
    }
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(*registry, property_path(), "subject_point",
                                                    make_select_subject_point_selecter());
    const std::string manager = scene() ? scene()->name() : std::string();
    const std::string path = property_path() + "/inventory_use_actions";
    use_actions_holder_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path, manager);
    // Here the returned text is dropped, so the action list is filled by the updater alone. The
    // holder is kept as a member, and path and manager are captured by value because they are
    // locals of activate().
    use_actions_holder_->value("actions", std::string(),
                               make_property_value_updater<const std::string&>(
                                   [this, path, manager](const std::string& text) {
                                       read_action_list(text, path, manager, inventory_use_actions_);
                                   }));
    // Dropped before the lookup, so that activating again where no dispatcher is found does not
    // leave the earlier registration in force.
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        registrator_->register_action(map_item_custom_action_id,
                                      [this](const logic::BaseAction& action) { on_custom_action(action); });
    }
}

void MapItemSceneObject::deactivate()
{
    MaterialSceneObject::deactivate();
    registrator_.reset();
    hide_info();
}

// Can be called at any time, also with no tooltip shown. die() comes before the reset because the
// renderable was handed out with AddRenderableEvent: others may share it, and dropping this
// pointer alone would not end it.
void MapItemSceneObject::hide_info()
{
    if (!info_)
        return;
    info_->die();
    info_.reset();
}

boost::shared_ptr<Kiln::MemoryImage> MapItemSceneObject::info_picture(const std::wstring& text)
{
    // The frame's name is read anew at each call and is half of the cache key, so a changed frame
    // property leads to a new picture even when the text is the same.
    const std::string frame =
        orvel::kiln::KilnPropertyHolder("root/common/tooltips/info", map_item_design_manager)
            .value("frame_image", std::string());
    if (info_image_ && text == info_text_ && frame == info_frame_)
        return info_image_;
    // The old picture goes before the scene is checked. If the scene is missing, the new text and
    // frame are already stored but the image is null, so the next call does not take them for a
    // hit and tries again.
    info_image_.reset();
    info_text_ = text;
    info_frame_ = frame;
    logic::BaseScene* town = scene();
    if (!town)
        return {};
    const std::string design = game_screen_path("game") + "/map_item_info";
    auto content = boost::make_shared<gui::ButtonWithSpots>();
    content->add_spot(gui::make_text_button_spot(text, design + "/text", map_item_design_manager,
                                                 gui::make_game_resources_font_loader(object_game_resources(*this))),
                      0);
    // The content is sized to the box around its spots: corners (-10, -5) and (90, 25) give 100 by
    // 30.
    const orvel::math::Point2<int> top_left = content->spots_top_left();
    const orvel::math::Point2<int> bottom_right = content->spots_bottom_right();
    content->set_dimensions({bottom_right.x - top_left.x, bottom_right.y - top_left.y});
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>("root/common/tooltips/info", map_item_design_manager);
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
    tooltip->set_frame_image(resources ? resources->image(frame) : boost::shared_ptr<Kiln::Image>());
    tooltip->set_content(content);
    const orvel::math::Dimensions2<int> size = tooltip->dimensions();
    auto image = boost::make_shared<Kiln::MemoryImage>();
    // A size of zero or less still yields an image object, which is cached like the others; just
    // the drawing is skipped. Callers therefore get null only when there is no scene.
    image->Create(std::max(size.width, 0), std::max(size.height, 0));
    image->ClearBits();
    if (size.width > 0 && size.height > 0) {
        Kiln::Graphics graphics(image.get());
        tooltip->draw_to(&graphics, 0, 0);
    }
    image->MarkBitsChanged();
    ++info_pictures_drawn_;
    info_image_ = image;
    return info_image_;
}

void MapItemSceneObject::on_over()
{
    MaterialSceneObject::on_over();
    const std::string key = "root/map_item_info/@" + name();
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    // A missing skin, a missing key and an empty text all end as an empty string, and such an item
    // shows no tooltip.
    const std::wstring text = skin && skin->text_exists(key) ? skin->text(key) : std::wstring();
    if (text.empty())
        return;
    const boost::shared_ptr<Kiln::MemoryImage> image = info_picture(text);
    if (!image)
        return;
    // The previous tooltip ends before info_ is overwritten. Two on_over() calls without an
    // on_leave() between them would otherwise lose the pointer needed to end the first one.
    hide_info();
    info_ = boost::make_shared<ImageSceneObjectRenderable>(image);
    const auto offset =
        orvel::kiln::KilnPropertyHolder(game_screen_path("game") + "/map_item_info/tooltip", map_item_design_manager)
            .value<orvel::math::Vector2<int>>("offset", orvel::math::Vector2<int>(0, 0));
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    // The picture is centred on the item and then shifted. An item at (400, 300) with a 120 by 40
    // picture and offset (0, -50) gets x = 400 - 60 = 340 and y = 300 - 20 - 50 = 230.
    int x = position().x - width / 2 + offset.x;
    int y = position().y - height / 2 + offset.y;
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    const int game_left = app ? static_cast<int>(app->GameAreaOffset().x) : 0;
    if (x < game_left)
        x = game_left;
    if (y < 0)
        y = 0;
    if (app) {
        if (x + width > app->GetWindowWidth())
            x = app->GetWindowWidth() - width + game_left;
        // A picture running over the bottom is moved up to end at the window's edge: y 590 with
        // height 40 in a window 600 high becomes 560.
        if (y + height > app->GetWindowHeight())
            y = app->GetWindowHeight() - height;
    }
    info_->set_position({x, y});
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AddRenderableEvent(info_, 0, 3));
}

void MapItemSceneObject::on_leave()
{
    MaterialSceneObject::on_leave();
    hide_info();
}

void MapItemSceneObject::on_click(const orvel::math::Point2<int>& point)
{
    MaterialSceneObject::on_click(point);
    // The click changes nothing in the item itself; target_point_ is set when a move request
    // naming the item reaches on_custom_action().
    request_hero_walk(name(), dynamic_cast<Scene*>(scene()));
}

void MapItemSceneObject::on_custom_action(const logic::BaseAction& action)
{
    if (action.id != map_item_custom_action_id)
        return;
    const NamedProperties& custom = static_cast<const CustomAction&>(action).properties;
    // This branch returns for other items' names too, so the action is never read as a move
    // request. It just raises the flag, since take() removes the item from the scene and would
    // otherwise do so in the middle of the dispatcher's call.
    if (custom.name == "take_map_item") {
        std::string named;
        if (custom.get_value("name", named) && named == name())
            taken_ = true;
        return;
    }
    MapMoveRequest request;
    if (!read_map_move_request(action, request))
        return;
    // A request for another place cancels the pending pick-up. Without this, a hero sent elsewhere
    // would still collect the item when passing through its point.
    if (request.building != name()) {
        target_point_.clear();
        return;
    }
    // An item without a way point ends up with no target and starts no walk; "take_map_item" can
    // still take it.
    target_point_ = subject_point_;
    if (target_point_.empty())
        return;
    if (auto* town = dynamic_cast<Scene*>(scene()))
        walk_hero_to(*town, target_point_, subject_point_, request.instantly);
}

void MapItemSceneObject::on_update(float seconds)
{
    MaterialSceneObject::on_update(seconds);
    // A hero who merely passes by takes nothing, because the target is empty unless a move request
    // named this item. The target is saved, so a walk under way in a loaded game can still end in
    // a pick-up.
    if (!target_point_.empty()) {
        auto* town = dynamic_cast<Scene*>(scene());
        if (town && town->hero && town->hero->subject_walker().current_point() == target_point_) {
            target_point_.clear();
            taken_ = true;
        }
    }
    // Kept as the last step, because take() removes this object from its scene.
    if (taken_)
        take();
}

// The flag is lowered first so one pick-up is handled once. The event goes out while the item is
// still in the scene, and the removal comes last. An empty slot name, or a scene without an
// inventory, skips the inventory step, but the item is announced and removed all the same.
void MapItemSceneObject::take()
{
    taken_ = false;
    logic::BaseScene* owner = scene();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(NameAction(map_item_taked_id, name()));
    auto* town = dynamic_cast<Scene*>(owner);
    if (town && town->inventory && !inventory_slot_.empty()) {
        auto item = boost::make_shared<InventoryItemSceneObject>("map_item_" + name(), inventory_slot_);
        item->assign_use_actions(inventory_use_actions_);
        town->inventory->add_item(item, true);
    }
    // The scene keeps the removed entry alive until this update returns.
    if (owner)
        owner->remove_object(this);
}

void MapItemSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    MaterialSceneObject::write(stream);
    stream.write_string(target_point_);
}

void MapItemSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    MaterialSceneObject::read(stream);
    stream.read_string(target_point_);
}

} // namespace orvel::kiln_game::sun_vale
