// A building's lock state, picture, icon and clouds, tooltip, saved block
// and the actions that are not part of a visit.
#include "sun_vale/hero/BuildingSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/InputHandler.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Image.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "orvel_kiln_gui/controls/RectanglePropertyHolder.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/catalogues/SelectBuildingPropertyValueSelecter.h"
#include "sun_vale/catalogues/SelectSubjectPointPrortyValueSelecter.h"
#include "sun_vale/hero/HeroLookups.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/hud/LoadingControl.h"
#include "sun_vale/scene/A3dBuildingRenderable.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/BaseMainBuildingScreenControl.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<BuildingSceneObject, 2>
    building_registration("class orvel::kiln_game::sun_vale::BuildingSceneObject");

const logic::ActionId building_new_day_id("new_day");
const logic::ActionId building_custom_action_id("custom_action");

// A bool parameter: present, and true only for the text "true".
bool building_bool_parameter(const NamedProperties& action, const std::string& key, bool& value)
{
    // The value is left alone when the key is absent, so callers test the result before using it.
    // A present text such as "1" or "True" reads as false.
    std::string text;
    if (!action.get_value(key, text))
        return false;
    value = text == "true";
    return true;
}

// The renderables handed to the dispatcher are shared, so dropping this pointer alone would not
// end them; die() marks them for their other holders. A null pointer is accepted.
void building_kill(boost::shared_ptr<BaseRenderable>& renderable)
{
    if (renderable)
        renderable->die();
    renderable.reset();
}

// A shared pointer to a derived renderable cannot bind to the non-const reference above, so the
// icon and the clouds come through this template.
template <class T> void building_kill(boost::shared_ptr<T>& renderable)
{
    if (renderable)
        renderable->die();
    renderable.reset();
}

// The design mode's defaults of an action list: a list that is exactly its
// default action and names a "prop_base" gets the building's name there.
void building_fill_default(const std::string& path, const std::string& manager, const std::string& fallback,
                           const std::string& building)
{
    orvel::kiln::KilnPropertyHolder holder(path, manager);
    const std::string text = holder.value("actions", fallback);
    ActionVector list;
    read_action_list(text, path, manager, list);
    // Only a list of one action whose name equals the whole text counts as the untouched default.
    // A list with several actions or with further text is left as it is.
    if (list.size() != 1 || !list.front() || list.front()->name != text)
        return;
    std::string base;
    std::string base_manager;
    if (!list.front()->get_value("prop_base", base) ||
        !list.front()->get_value("property_manager_id", base_manager))
        return;
    orvel::kiln::KilnPropertyHolder target(base, base_manager);
    if (target.attached())
        target.write("building_name", building);
}

} // namespace

BuildingSceneObject::BuildingSceneObject() = default;

BuildingSceneObject::BuildingSceneObject(const std::string& name) : MaterialSceneObject(name) {}

BuildingSceneObject::~BuildingSceneObject() = default;

// One string shared by all buildings for the life of the program; callers get a reference and may
// change it.
std::string& BuildingSceneObject::last_requested_group()
{
    static std::string group;
    return group;
}

void BuildingSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    MaterialSceneObject::write(stream);
    stream.write_bool(arrive_pending);
    // The flag goes first because it tells the reader whether a value follows. A building whose
    // state was never set stores no value and goes on taking it from its property.
    stream.write_bool(enabled_set);
    if (enabled_set)
        stream.write_bool(enabled);
    stream.write_string(clouds);
    stream.write_wstring(disabled_reason);
    stream.write_bool(remote_visit);
    stream.write_bool(remote_view);
}

void BuildingSceneObject::read(orvel::io::IStream& stream)
{
    // A newer block is refused rather than read as the newest.
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    MaterialSceneObject::read(stream);
    stream.read_bool(arrive_pending);
    stream.read_bool(enabled_set);
    if (enabled_set)
        stream.read_bool(enabled);
    // Later fields sit at the end, each behind the version that brought it, so older saves still
    // load. A version 2 block fills the clouds and the reason and leaves both remote flags as they
    // were. A new field needs a higher io_version, a write at the end and a test here.
    if (version >= 1)
        stream.read_string(clouds);
    if (version >= 2)
        stream.read_wstring(disabled_reason);
    if (version >= 3) {
        stream.read_bool(remote_visit);
        stream.read_bool(remote_view);
    }
}

void BuildingSceneObject::activate()
{
    logic::BaseScene* town = scene();
    // The scene's name serves as the property manager's id, so without a scene both texts stay
    // empty and the arrival list is not loaded.
    const std::string manager = town ? town->name() : std::string();
    const std::string path = town ? property_path() : std::string();
    // Runs before the arrival list is read further down, so a default action already carries this
    // building's name by then.
    if (town && orvel::kiln::startup_config::design_mode.get()) {
        building_fill_default(path + "/on_click_actions", manager, "move_hero_to_building", name());
        building_fill_default(path + "/on_arrive_actions", manager, "visit_building", name());
    }
    MaterialSceneObject::activate();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        // The handlers capture this, so the registrator must not outlive the building's active
        // time; deactivate drops it.
        registrator = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        for (const logic::ActionId& id : {building_new_day_id, building_custom_action_id})
            registrator->register_action(id,
                                         [this](const logic::BaseAction& action) { handle_action(action); });
    }
    // Each call below does two things: the returned value fills the field now, and the updater
    // stores later edits in the same field.
    if (const auto& holder = properties()) {
        using orvel::properties::make_property_value_updater;
        subject_point = holder->value("subject_point", "",
                                      make_property_value_updater<std::string>(
                                          [this](const std::string& text) { subject_point = text; }));
        screen_name = holder->value("screen_name", "",
                                    make_property_value_updater<std::string>(
                                        [this](const std::string& text) { screen_name = text; }));
        screen_group = holder->value("screen_group", "",
                                     make_property_value_updater<std::string>(
                                         [this](const std::string& text) { screen_group = text; }));
        clouds_offset = holder->value<orvel::math::Vector2<int>>(
            "clouds_offset", orvel::math::Vector2<int>(0, 0),
            make_property_value_updater<orvel::math::Vector2<int>>(
                [this](const orvel::math::Vector2<int>& offset) { clouds_offset = offset; }));
        // Goes through the setter and not straight to the field, so a picture that already exists
        // is rescaled as well. The clouds' scale below works the same way.
        set_scale(holder->float_value(
            "scale", 1.0f, make_property_value_updater<float>([this](const float& v) { set_scale(v); })));
        set_clouds_scale(holder->float_value(
            "clouds_scale", 1.0f,
            make_property_value_updater<float>([this](const float& v) { set_clouds_scale(v); })));
        tooltip_enabled = holder->bool_value(
            "tooltip_enabled", true,
            make_property_value_updater<bool>([this](const bool& v) { tooltip_enabled = v; }));
        // A state set during play or loaded from a save wins over the property. No updater is
        // passed, so an edit of "enabled" is not followed while the building is active.
        if (!enabled_set)
            enabled = holder->bool_value("enabled", true);
    }
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters()) {
        orvel::properties::value_selecters_register(*registry, path, "subject_point",
                                                    make_select_subject_point_selecter());
        orvel::properties::value_selecters_register(*registry, path, "screen_name",
                                                    make_building_screen_names_selecter());
    }
    if (town) {
        // Kept as a member because its updater captures this; deactivate releases it together with
        // the registrator.
        arrive_holder =
            boost::make_shared<orvel::kiln::KilnPropertyHolder>(path + "/on_arrive_actions", manager);
        arrive_holder->value("actions", "",
                             orvel::properties::make_property_value_updater<std::string>(
                                 [this](const std::string& text) { set_arrive_actions(text); }));
    }
}

// Parses the text again on each edit of the list. The path and the scene's name are passed along
// with it, and without a scene that name is empty.
void BuildingSceneObject::set_arrive_actions(const std::string& text)
{
    const logic::BaseScene* town = scene();
    read_action_list(text, property_path() + "/on_arrive_actions", town ? town->name() : std::string(),
                     arrive_actions);
}

void BuildingSceneObject::deactivate()
{
    MaterialSceneObject::deactivate();
    kill_tooltip();
    // The clouds and the icon were handed to the dispatcher as renderables of their own, so they
    // are ended here and not left to the base class.
    building_kill(clouds_renderable);
    building_kill(icon_renderable);
    bonus_box.reset();
    open_screen.reset();
    opening_screen.reset();
    closing_screen.reset();
    registrator.reset();
    arrive_holder.reset();
}

void BuildingSceneObject::kill_tooltip()
{
    building_kill(tooltip_renderable);
}

// The value is kept even when no 3D picture exists yet, since create_renderable applies it to the
// next one. A still image is not scaled.
void BuildingSceneObject::set_scale(float value)
{
    scale = value;
    if (auto* a3d = dynamic_cast<A3dBuildingRenderable*>(renderable().get()))
        a3d->render().set_scale(value);
}

void BuildingSceneObject::set_clouds_scale(float value)
{
    clouds_scale = value;
    if (clouds_renderable)
        clouds_renderable->set_scale(value);
}

void BuildingSceneObject::set_enabled(bool enable)
{
    // Setting the state the building already has returns before enabled_set, so it does not start
    // overriding the property.
    if (enabled == enable)
        return;
    enabled = enable;
    enabled_set = true;
    // Must be set before the rebuild: on_renderable_created reads it to keep the old clouds on
    // screen until unlock_step replaces them.
    if (enable)
        unlock_pending = true;
    rebuild_renderable();
}

// Compares whole list entries, so a group holding "old_inn" does not contain "inn".
bool BuildingSceneObject::screen_group_contains(const std::string& name) const
{
    std::vector<std::string> names;
    orvel::split_list(names, screen_group);
    return std::find(names.begin(), names.end(), name) != names.end();
}

boost::shared_ptr<SceneObjectRenderableInterface> BuildingSceneObject::create_renderable()
{
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
    if (!resources)
        return {};
    // A building named "mill" uses the picture "mill" when unlocked and "locked_buildings/mill"
    // when locked. A still image is preferred to an animation of the same name, and with neither
    // the building has no picture.
    const std::string resource = is_enabled() ? name() : "locked_buildings/" + name();
    if (const boost::shared_ptr<Kiln::Image> image = resources->image(resource))
        return boost::make_shared<ImageSceneObjectRenderable>(image);
    if (const auto animation = resources->animation(resource)) {
        auto building = boost::make_shared<A3dBuildingRenderable>(animation);
        building->render().set_scale(scale);
        // The animation rests on its first frame until on_over starts it.
        building->playing = false;
        building->finishing = false;
        building->render().set_time(0);
        return building;
    }
    return {};
}

boost::shared_ptr<Animation3DRenderable>
BuildingSceneObject::clouds_animation(const std::string& suffix) const
{
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
    if (!resources)
        return {};
    // The building's own clouds come before the common ones. For the building "mill", clouds
    // "mist" and suffix "_winded" the names tried are "locked_buildings/mill_mist_winded" and then
    // "locked_buildings/mist_winded".
    auto animation = resources->animation("locked_buildings/" + name() + "_" + clouds + suffix);
    if (!animation)
        animation = resources->animation("locked_buildings/" + clouds + suffix);
    if (!animation)
        return {};
    auto made = boost::make_shared<Animation3DRenderable>();
    made->set_animation(animation);
    made->set_scale(clouds_scale);
    // Worked out once, when the clouds are made, so a later edit of clouds_offset shows only on
    // clouds made after it. The result is not dispatched here; the callers set its depth first.
    const orvel::math::Point2<int> at(position().x + clouds_offset.x, position().y + clouds_offset.y);
    set_render_position(made->render(), at);
    return made;
}

void BuildingSceneObject::on_renderable_created()
{
    // While an unlock is pending the old clouds survive the rebuild, or they would vanish before
    // the winded animation takes their place.
    if (clouds_renderable && !unlock_pending)
        building_kill(clouds_renderable);
    building_kill(icon_renderable);
    logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this);
    auto* town = dynamic_cast<Scene*>(scene());
    if (is_enabled()) {
        const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
        const Scene::Ways ways = town ? town->current_ways() : Scene::Ways();
        const auto point = ways ? ways->find_point(subject_point) : gui::SubjectPointsHolder::PointPtr();
        const boost::shared_ptr<Kiln::Image> image =
            resources ? resources->image("building_icons/" + name()) : boost::shared_ptr<Kiln::Image>();
        // The icon needs both a way point named by subject_point and a picture; if either is
        // missing the building goes without one.
        if (point && image) {
            icon_renderable = boost::make_shared<ImageRenderable>(image, deep_level() + 1);
            // Centres the picture on the way point: a 33 x 20 picture at (200, 150) is placed at
            // (184, 140), as the halves are whole numbers.
            icon_renderable->set_position(
                {point->position().x - image->GetWidth() / 2, point->position().y - image->GetHeight() / 2});
            if (dispatcher)
                dispatcher->dispatch(AddRenderableEvent(icon_renderable, 0, 0));
        }
    } else if (!unlock_pending && clouds_enabled) {
        clouds_renderable = clouds_animation("");
        if (clouds_renderable) {
            // Each building's clouds start at their own point of the loop.
            const float length = clouds_renderable->play_time();
            clouds_renderable->set_time(orvel::kiln::random_float(0.0f, length));
            clouds_renderable->set_deep_level(1000);
            if (dispatcher)
                dispatcher->dispatch(AddRenderableEvent(clouds_renderable, 0, 0));
        }
    }
}

void BuildingSceneObject::on_update(float seconds)
{
    orvel::ProfileScope profile("BuildingSceneObject::on_update");
    check_ready();
    screen_steps();
    auto* town = dynamic_cast<Scene*>(scene());
    // The tooltip goes away when a building is open, input is locked or a dialog is up, since the
    // pointer need not leave the building in those cases. This comes before blink_step, which then
    // finds no tooltip and stops blinking in the same update.
    if (tooltip_renderable && town) {
        const auto* input = dynamic_cast<const InputHandler*>(town->input_handler.get());
        if (!town->current_building.empty() || (input && input->locks() != 0) || town->dialogs().has_dialog())
            kill_tooltip();
    }
    unlock_step();
    blink_step(seconds);
    // The flag puts off the release of the loading control to the end of the update, after
    // screen_steps has run.
    if (loading_done) {
        loading_control.reset();
        loading_done = false;
    }
}

void BuildingSceneObject::unlock_step()
{
    // The request stays pending while clouds are switched off, and likewise while a task result is
    // being shown below, so the effect plays in a later update and is not lost.
    if (!unlock_pending || !clouds_enabled)
        return;
    if (const TaskSetControl* tasks = find_task_set_control(scene()))
        if (tasks->presenting_result())
            return;
    unlock_pending = false;
    building_kill(clouds_renderable);
    if (boost::shared_ptr<Animation3DRenderable> winded = clouds_animation("_winded")) {
        // No member keeps this animation, so it has to end itself after its last frame; deactivate
        // does not reach it.
        winded->set_die_at_end();
        winded->set_deep_level(deep_level() + 1);
        if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
            dispatcher->dispatch(AddRenderableEvent(winded, 0, 0));
    }
    // Plays even when there is no winded animation, so an unlock is still heard.
    if (const logic::BaseScene* town = scene())
        play_sound("clouds_winded", *town, false);
}

void BuildingSceneObject::blink_step(float seconds)
{
    if (!tooltip_blinking)
        return;
    // A tooltip that is gone ends the blinking, so a new one does not start in the middle of it.
    if (!tooltip_renderable || tooltip_renderable->is_dead()) {
        tooltip_blinking = false;
        return;
    }
    blink_timer -= seconds;
    if (blink_timer > 0)
        return;
    // Restarted at a fixed 0.1 and not carried over, so a long update switches the tooltip at most
    // once.
    blink_timer = 0.1f;
    // on_click starts with count 0 and timer 0, so the first step hides the tooltip at once.
    // Counts 1, 2 and 3 show, hide and show it; the count then reaches 4 and blinking stops with
    // the tooltip visible, after two blinks.
    tooltip_renderable->set_visible(blink_count % 2 == 1);
    ++blink_count;
    tooltip_blinking = blink_count < 4;
}

void BuildingSceneObject::on_click(const orvel::math::Point2<int>& point)
{
    // A filter that returns true has used up the click, and neither the normal click nor the
    // locked reaction follows.
    if (click_filter && click_filter(name()))
        return;
    if (is_enabled()) {
        MaterialSceneObject::on_click(point);
        return;
    }
    if (const logic::BaseScene* town = scene())
        play_sound("building_locked", *town, false);
    // Only restarts the blinking; blink_step needs the tooltip that hovering has already brought
    // up.
    tooltip_blinking = true;
    blink_timer = 0;
    blink_count = 0;
}

void BuildingSceneObject::on_over()
{
    orvel::ProfileScope profile("BuildingSceneObject::on_over");
    // Leaves before the base class is told, so switching tooltips off also stops the hover
    // animation and the travel preview.
    if (!tooltip_enabled)
        return;
    auto* town = dynamic_cast<Scene*>(scene());
    if (town && town->dialogs().has_dialog()) {
        kill_tooltip();
        return;
    }
    MaterialSceneObject::on_over();
    if (is_enabled())
        if (auto* a3d = dynamic_cast<A3dBuildingRenderable*>(renderable().get())) {
            // Clearing the finishing flag cancels the ending begun by on_leave when the pointer
            // comes back quickly.
            a3d->playing = true;
            a3d->finishing = false;
        }
    show_tooltip();
    // No preview for a locked building, nor while a click filter is set, since the click may then
    // not lead to a trip.
    if (is_enabled() && !click_filter)
        travel_preview();
}

void BuildingSceneObject::on_leave()
{
    orvel::ProfileScope profile("BuildingSceneObject::on_leave");
    MaterialSceneObject::on_leave();
    // The animation is only marked as finishing while playing stays true, so this does not cut it
    // off.
    if (auto* a3d = dynamic_cast<A3dBuildingRenderable*>(renderable().get()))
        if (a3d->playing)
            a3d->finishing = true;
    kill_tooltip();
    // Hides both previews without checking whether on_over showed them, so none remains if the
    // building was locked or filtered in between.
    if (const auto* table = dynamic_cast<const SceneObjectTable*>(scene()))
        if (table->interface) {
            table->interface->hide_stat_preview("time_units");
            table->interface->hide_stat_preview("morale");
        }
}

void BuildingSceneObject::handle_action(const logic::BaseAction& action)
{
    if (action.id == building_new_day_id) {
        // A visit still waiting when the day changes is dropped only if cancels_arrival_on_new_day
        // agrees; otherwise it carries on into the new day.
        if (arrive_pending && cancels_arrival_on_new_day())
            arrive_pending = false;
        return;
    }
    if (action.id != building_custom_action_id)
        return;
    // The cast is unchecked and rests on the id alone: whatever is dispatched as "custom_action"
    // must be a CustomAction.
    const NamedProperties& custom = static_cast<const CustomAction&>(action).properties;
    bool flag = false;
    if (custom.name == "enable_dusk" || custom.name == "enable_blood_dusk") {
        // The tooltip takes the opposite of "enable": dusk on means tooltips off. Without the
        // parameter nothing changes.
        if (building_bool_parameter(custom, "enable", flag))
            tooltip_enabled = !flag;
    } else if (custom.name == "enable_building") {
        std::string names;
        // Both parameters are required, and the action is ignored without either of them.
        if (!custom.get_value("building_name", names) || !building_bool_parameter(custom, "enable", flag))
            return;
        std::vector<std::string> listed;
        orvel::split_list(listed, names);
        // The action may list several buildings, and each one looks for its own name. Those
        // already in the wanted state are left alone by set_enabled.
        if (std::find(listed.begin(), listed.end(), name()) != listed.end())
            set_enabled(flag);
    } else if (custom.name == "move_hero_to_building") {
        // The name is not compared here; the whole property set is passed on to the method.
        move_hero_to_building(custom);
    } else if (custom.name == "visit_building") {
        visit_building(custom);
    } else if (custom.name == "close_building_screen" ||
               (custom.name == "close_screen" && closes_on_close_screen)) {
        // "close_screen" is what the frame's Leave and Sleep, the panels and
        // the tutorial send to close whatever screen is up; only the
        // building whose screen is open answers it.
        close_building_screen();
    }
}

} // namespace orvel::kiln_game::sun_vale
