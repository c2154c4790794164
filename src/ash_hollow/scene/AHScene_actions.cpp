// AHScene's answers to the second layer's actions: the scripted custom
// actions, the developer toggles and the hidden town.
#include "ash_hollow/scene/AHScene.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "ash_hollow/map/BloodRainSceneObject.h"
#include "ash_hollow/scene/AHScene_impl.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameScreenActions.h"
#include "orvel/ListText.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <cstdint>

namespace orvel::kiln_game::ash_hollow {

namespace {

// A custom action of the scene's own, run at once or after `delay`.
void send_custom(AHScene& scene, const std::string& name, const char* delay,
                 const std::map<std::string, std::string>& values = {})
{
    // The delay and the values travel as text. The record is shared, so the action vector keeps it
    // alive after this function returns.
    auto record = boost::make_shared<NamedProperties>(name);
    record->set_value("action_delay", delay);
    for (const auto& [key, value] : values)
        record->set_value(key, value);
    sun_vale::dispatch_custom_actions(sun_vale::ActionVector{record}, &scene);
}

void log_flag(const char* text, bool flag)
{
    // A message may come without a stream, in which case nothing is written.
    if (orvel::LogMessage m = log_channel(LayerChannel::scene).message(); m.stream)
        *m.stream << text << (flag ? 1 : 0) << std::endl;
}

} // namespace

// Picks the branch by comparing ids; an action with another id falls through and changes nothing.
void AHScene::handle_layer_action(const logic::BaseAction& action)
{
    Impl& d = *impl_;
    // The static_casts in this chain are not checked at run time. The id is what vouches for the
    // action's real type, so a cast must stay behind the test of its own id.
    if (action.id == action_id(LayerAction::custom_action)) {
        d.run_custom_action(static_cast<const sun_vale::CustomAction&>(action).properties);
    } else if (action.id == action_id(LayerAction::hide_city)) {
        // Only hiding has work to do here; the same action with `hide` false leaves the scene
        // alone.
        if (!static_cast<const sun_vale::HideCityAction&>(action).hide)
            return;
        if (requirements_helper)
            requirements_helper->clear_target();
        send_custom(*this, "close_screen", "-1.00");
    } else if (action.id == action_id(LayerAction::debug_enable_scroll_items)) {
        d.force_enable_scroll_items = !d.force_enable_scroll_items;
        // The scene's public flag repeats the private one and must change together with it.
        scroll_items_forced = d.force_enable_scroll_items;
        log_flag("Force enable scroll items: ", d.force_enable_scroll_items);
    } else if (action.id == action_id(LayerAction::debug_enable_buildings)) {
        d.force_enable_buildings = !d.force_enable_buildings;
        // Reaches only the buildings that exist now. A name without an entry, or whose building
        // has gone (the held pointer no longer locks), is skipped, and a building made later does
        // not get the flag from this loop.
        for (const std::string& name : building_names) {
            const auto found = buildings.find(name);
            if (found == buildings.end())
                continue;
            if (const boost::shared_ptr<sun_vale::BuildingSceneObject> building = found->second.lock())
                building->force_enabled = d.force_enable_buildings;
        }
        log_flag("Force enable buildings: ", d.force_enable_buildings);
    } else if (action.id == action_id(LayerAction::debug_print_user_profile)) {
        // The developer's way into the tutorial's first test action. It
        // sends "name" where the tutorial reads "action_name", so nothing
        // starts; kept as the layer has always had it.
        send_custom(*this, "activate_tutorial", "-1.00", {{"name", "test1"}});
    }
}

// A parameter counts when present; a flag is true only for the text "true".
void AHScene::Impl::run_custom_action(const NamedProperties& action)
{
    // These three receive the parameters of whichever branch runs; get_value's result tells
    // whether a parameter was there, so the starting values are not used as defaults.
    std::string path;
    std::string text;
    bool flag = false;
    if (action.name == "enable_blood_rain") {
        // With "enable" missing or false nothing happens: rain that is already falling goes on.
        if (action.get_value("enable", flag) && flag)
            enable_blood_rain();
    } else if (action.name == "show_inventory_item_screen") {
        const ItemScreenMaker& maker = item_screen_maker();
        // An empty boost::function throws when called, so the maker is tested before use.
        if (!action.get_value("path", path) || !maker)
            return;
        // The member owns the screen, since the event below carries only a bare pointer. A maker
        // that returns nothing still replaces the earlier screen with an empty pointer, and
        // nothing is attached.
        item_screen = maker(path, scene);
        if (item_screen)
            if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(scene))
                dispatcher->dispatch(AttachControlEvent(item_screen.get(), 2, 9));
    } else if (action.name == "play_animation3d" || action.name == "play_outro") {
        // Both parameters are required; without "can_skip" the cut-scene does not start at all.
        if (!action.get_value("path", path) || !action.get_value("can_skip", flag))
            return;
        const bool is_outro = action.name == "play_outro";
        // The two names share one path and differ in the hero's face and in the member that keeps
        // the control. An empty result is stored too and drops the control held before.
        const boost::shared_ptr<CutSceneView> made = start_cut_scene(path, flag, is_outro);
        if (is_outro)
            outro = made;
        else
            cut_scene = made;
    } else if (action.name == "enable_scroll_item") {
        std::string group;
        // All three must be present before the table is touched, so an incomplete action cannot
        // change part of it.
        if (!action.get_value("group_name", group) || !action.get_value("item_name", text) ||
            !action.get_value("enable", flag))
            return;
        enable_scroll_items(group, text, flag);
    } else if (action.name == "set_max_morale") {
        set_max(true, false, "set_max_morale");
    } else if (action.name == "set_max_mana") {
        set_max(false, true, "set_max_mana");
    } else if (action.name == "set_max_morale_mana") {
        set_max(true, true, "set_max_morale_mana");
    }
}

void AHScene::Impl::enable_blood_rain()
{
    // Keeps at most one rain object in the scene: repeating the action while it rains adds
    // nothing.
    if (!BloodRainSceneObject::find(&scene))
        scene.add_object(boost::make_shared<BloodRainSceneObject>());
}

boost::shared_ptr<CutSceneView> AHScene::Impl::start_cut_scene(const std::string& path, bool can_skip,
                                                               bool with_hero_face)
{
    const CutSceneMaker& maker = cut_scene_maker();
    // A missing maker and a maker that returns nothing end the same way: no control is attached
    // and no start is announced.
    const boost::shared_ptr<CutSceneView> control = maker ? maker(path, can_skip, scene) : nullptr;
    if (!control)
        return {};
    // Face, position and size are set before the control is attached, so that it enters the screen
    // complete.
    if (with_hero_face)
        put_hero_face(*control);
    control->set_position({0, 0});
    control->set_dimensions(gui::app_effective_size());
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(scene))
        dispatcher->dispatch(AttachControlEvent(control.get(), 2, 9));
    // Sent even when no dispatcher was found for attaching. The caller stores the returned control
    // only afterwards, so during this call `cut_scene` or `outro` still holds its earlier value.
    announce_cut_scene(true);
    return control;
}

// Each missing piece (hero, hero image, resources, face picture) ends the attempt quietly, and the
// outro then plays without a replaced face.
void AHScene::Impl::put_hero_face(CutSceneView& control)
{
    const sun_vale::HeroSceneObject* hero = scene.hero.get();
    if (!hero || !hero->image)
        return;
    const boost::shared_ptr<GameResources> resources = sun_vale::game_resources(scene);
    if (!resources)
        return;
    boost::shared_ptr<Kiln::Image> image;
    resources->get_image(image, hero_face_name(hero->image_set, hero->image->part_set("head")));
    if (image)
        control.set_hero_face(image);
}

std::string hero_face_name(const std::string& set, std::int32_t head)
{
    // A head without a chosen set has all bits set: face 0.
    const auto index = static_cast<std::uint32_t>(head);
    // In "girl_set" three neighbouring heads share a face: heads 0, 1 and 2 give face 1 and head 3
    // gives face 2. In another set each head has its own, so head 3 gives face 4.
    const std::uint32_t face = set == "girl_set" ? index / 3 + 1 : index + 1;
    return "faces/" + set + "/" + std::to_string(face);
}

void AHScene::Impl::announce_cut_scene(bool active)
{
    send_custom(scene, "animation3d_control_activated", "0.00", {{"active", active ? "true" : "false"}});
}

// The table lists what is switched off: disabling adds a name to its group and enabling takes it
// out.
void AHScene::Impl::enable_scroll_items(const std::string& group, const std::string& items, bool enable)
{
    std::vector<std::string> names;
    orvel::split_list(names, items);
    auto& table = scene.scroll_items;
    for (const std::string& name : names) {
        if (enable) {
            // Looked up again for each name, because the previous turn may have erased the group
            // and left its iterator invalid.
            const auto found = table.find(group);
            if (found == table.end())
                continue;
            found->second.erase(name);
            // A group goes with its last name, so the table holds no empty groups after enabling.
            // With "a" and "b" off, enabling both erases the group on the second turn.
            if (found->second.empty())
                table.erase(found);
        } else {
            // Creates the group on first use; a name already there is not added twice.
            table[group].insert(name);
        }
    }
}

void AHScene::Impl::set_max(bool morale, bool mana, const char* sound)
{
    sun_vale::HeroSceneObject* hero = scene.hero.get();
    // Without a hero there is neither a change nor a sound.
    if (!hero)
        return;
    logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(scene);
    const logic::ActionId& effect = action_id(LayerAction::get_stat_param_effect);
    if (morale) {
        // The value is set directly, so it is filled even without a dispatcher; only the effect
        // event depends on one.
        hero->params.morale = hero->effective_max_morale();
        if (dispatcher)
            dispatcher->dispatch(sun_vale::GetStatParamEffectEvent(effect, "morale"));
    }
    if (mana) {
        hero->params.magic_units = hero->effective_max_magic_units();
        if (dispatcher)
            dispatcher->dispatch(sun_vale::GetStatParamEffectEvent(effect, "magic_units"));
    }
    // Played once per action, also when both values were filled.
    sun_vale::play_sound(sound, scene, false);
}

} // namespace orvel::kiln_game::ash_hollow
