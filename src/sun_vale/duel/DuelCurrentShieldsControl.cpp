/*
 * Shows the active shields of both duel sides as small panels that slide in from the screen edges
 * and out again, with a tooltip for the one under the pointer. Each update first compares the
 * round number and, when it has changed, reconciles the two maps, keyed by element, with the
 * spells in the duel state; then it moves the panels, creating those still missing. Drawing and
 * hit testing use only shields that already have a panel. hovered is a raw pointer into a shield
 * owned by the maps, so whatever removes a shield must clear it together with the tooltip.
 */
#include "sun_vale/duel/DuelCurrentShieldsControl.h"

#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/duel/DefenceDuelSpell.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"

#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

constexpr float shields_pixels_per_second = 100.0f;
const char* const shields_common_manager = "common_property_manager_id";

std::wstring shields_text(const std::string& path)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    // Without a skin the text is empty rather than an error, so the panels can be built before or
    // without one.
    return skin ? skin->text(path) : std::wstring();
}

} // namespace

DuelCurrentShieldsControl::DuelCurrentShieldsControl(Scene* scene, const std::string& path,
                                                     const std::string& manager_id)
    : scene_(scene), path_(path), manager_id_(manager_id), properties_(path, manager_id)
{
    // Each field is passed as its own default, so a missing property keeps the value the field
    // already had. The updaters hold the fields' addresses.
    first_pos = properties_.value("first_pos", first_pos,
                                  orvel::properties::make_value_updater<orvel::math::Point2<int>>(&first_pos));
    y_offset = properties_.int_value("y_offset", y_offset, orvel::properties::make_value_updater<int>(&y_offset));
    width = properties_.int_value("width", width, orvel::properties::make_value_updater<int>(&width));
    // Shields already active now are marked as initial, so they appear in place instead of sliding
    // in.
    check_for_new_shields(true);
}

DuelCurrentShieldsControl::~DuelCurrentShieldsControl()
{
    hovered = nullptr;
    tooltip_control.reset();
}

orvel::math::Dimensions2<int> DuelCurrentShieldsControl::window() const
{
    return {orvel::kiln::app_width(), orvel::kiln::app_height()};
}

// Maps the element stored in a shield to the spell whose name text and icon represent it. An
// unknown element gives an empty name, which then goes into the text and icon paths as it is.
std::string DuelCurrentShieldsControl::shield_spell_name(const std::string& element)
{
    if (element == "water")
        return "shit";
    if (element == "otvrat")
        return "duhi";
    if (element == "energo")
        return "zazemlen";
    return {};
}

int DuelCurrentShieldsControl::slide_step(float seconds)
{
    // Rounds to whole pixels: 0.016 s gives 1.6, so 2 pixels, and 0.05 s gives 5. Very short
    // frames would round to 0 and the panel would never arrive, hence the minimum of 1; at such
    // frame rates the slide runs faster than the nominal speed.
    const int step = static_cast<int>(seconds * shields_pixels_per_second + 0.5f);
    return step < 1 ? 1 : step;
}

// Other kinds of spell and null entries fail the cast and are skipped. The pointers are borrowed
// from side.spells, so they may be used only while that container stays unchanged, which is why
// the caller drops them after the update.
void DuelCurrentShieldsControl::collect_defence_spells(const DuelSide& side, std::vector<DefenceDuelSpell*>& out)
{
    out.clear();
    for (const auto& entry : side.spells)
        if (auto* shield = dynamic_cast<DefenceDuelSpell*>(entry.second.get()))
            out.push_back(shield);
}

void DuelCurrentShieldsControl::check_for_new_shields(bool initial)
{
    orvel::ProfileScope profile("DuelCurrentShieldsControl::check_for_new_shields");
    const DuelOpponentsSceneObject* duel = scene_ ? scene_->duel_opponents.get() : nullptr;
    // The maps are rebuilt only when the round number differs from the last one seen, so this is
    // cheap to call on every update.
    if (!duel || duel->duel_state.round == last_round)
        return;
    last_round = duel->duel_state.round;
    std::vector<DefenceDuelSpell*> hero, opponent;
    // Outside an active duel both lists stay empty, which turns every remaining shield stale and
    // lets it slide out by the usual path.
    if (duel->duel_state.duel_active) {
        collect_defence_spells(duel->duel_state.hero, hero);
        collect_defence_spells(duel->duel_state.opponent, opponent);
    }
    update_shields(hero, initial, hero_shields);
    update_shields(opponent, initial, opponent_shields);
}

// Sorts the shields into kept, new and gone. With water and energo on show and spells for water
// and otvrat, water gets fresh numbers and keeps its panel, otvrat gets a new entry, and energo
// goes back into the map marked stale.
void DuelCurrentShieldsControl::update_shields(const std::vector<DefenceDuelSpell*>& spells, bool initial,
                                               ShieldMap& map)
{
    ShieldMap old;
    old.swap(map);
    // The side is told by the address of the map, so this must be called with the member maps
    // themselves; a copy of hero_shields would be taken for the opponent's.
    const bool hero = &map == &hero_shields;
    for (DefenceDuelSpell* spell : spells) {
        const std::string& key = spell->element;
        const auto found = old.find(key);
        if (found != old.end()) {
            // A shield that comes back stays with its panel and stops leaving.
            ShieldPtr shield = found->second;
            shield->value = spell->effective_value();
            shield->rounds = spell->scaled_duration();
            shield->stale = false;
            map[key] = shield;
            // Removing the match leaves in old just the shields that have no spell any more.
            old.erase(found);
        } else if (const auto again = map.find(key); again != map.end()) {
            // Several shields of one element: the last in key order shows.
            again->second->value = spell->effective_value();
            again->second->rounds = spell->scaled_duration();
        } else {
            ShieldPtr shield(new ShieldInfo);
            shield->element = key;
            shield->value = spell->effective_value();
            shield->rounds = spell->scaled_duration();
            // The panel is not made here; animate_shields creates it on its next pass and reads
            // this flag to choose the starting place.
            shield->sliding_in = !initial;
            shield->hero = hero;
            map[key] = shield;
        }
    }
    // Shields without a spell stay in the map so that their panels can leave visibly;
    // animate_shields erases them once they are off screen. Their keys cannot clash with the new
    // ones, because matched entries were taken out of old above.
    for (auto& [key, shield] : old) {
        shield->stale = true;
        map[key] = shield;
    }
}

boost::shared_ptr<gui::SpotsPanel> DuelCurrentShieldsControl::make_panel(const ShieldInfo& shield)
{
    const boost::shared_ptr<SceneResourcesObject> resources = scene_ ? scene_resources(*scene_) : nullptr;
    const boost::shared_ptr<orvel::kiln::ImageLoader> images = make_scene_resources_image_loader(resources);
    const std::string side = shield.hero ? "/hero" : "/opponent";
    const std::string back = shield.hero ? "gui/windows/duel/pipka_back" : "gui/windows/duel/pipka_back_inverted";
    const std::string icon = "gui/windows/spells_book/icons/" + shield_spell_name(shield.element) + "_normal";
    boost::shared_ptr<gui::SpotsPanel> panel(new gui::SpotsPanel());
    // The background goes in before the icon so that the icon is drawn over it. Without scene
    // resources both spots are made with a null image.
    panel->add_spot(gui::make_spots_panel_image_spot(resources ? resources->image(back) : nullptr,
                                                     path_ + side + "/back", manager_id_, images));
    panel->add_spot(gui::make_spots_panel_image_spot(resources ? resources->image(icon) : nullptr,
                                                     path_ + side + "/icon", manager_id_, images));
    return panel;
}

// Moves the panels of one side and stacks them in element order. The row comes from the running
// index: with first_pos.y 100 and y_offset 40 the panels stand at 100, 140 and 180.
void DuelCurrentShieldsControl::animate_shields(ShieldMap& map, float seconds)
{
    const int window_width = window().width;
    int index = 0;
    for (auto it = map.begin(); it != map.end();) {
        ShieldInfo& shield = *it->second;
        orvel::math::Point2<int> place;
        // On its first pass a panel is only placed, and it starts moving with the next. A sliding
        // one begins just outside its edge: with width 200 in a window of 1024, at -200 for the
        // hero and at 1024 for the opponent.
        if (!shield.panel) {
            shield.panel = make_panel(shield);
            if (shield.hero)
                place = {shield.sliding_in ? -width : first_pos.x, first_pos.y};
            else
                place = {shield.sliding_in ? window_width : window_width - width, first_pos.y};
        } else {
            place = shield.panel->position();
            const int step = slide_step(seconds);
            if (shield.sliding_in) {
                if (shield.hero) {
                    place.x += step;
                    // A step can overshoot the resting place, so x is set to it exactly before the
                    // slide ends. The opponent's side mirrors this and stops at 824 for a width of
                    // 200 in a window of 1024.
                    if (place.x >= 0) {
                        place.x = 0;
                        shield.sliding_in = false;
                    }
                } else {
                    place.x -= step;
                    if (place.x <= window_width - width) {
                        place.x = window_width - width;
                        shield.sliding_in = false;
                    }
                }
            } else if (shield.stale && leaving_allowed) {
                place.x += shield.hero ? -step : step;
                if (shield.hero ? place.x <= -width : place.x > window_width) {
                    // The erase below may free this shield, so a hover on it must be dropped
                    // first; otherwise hovered would point to freed memory.
                    if (hovered == &shield) {
                        hovered = nullptr;
                        tooltip_control.reset();
                    }
                    it = map.erase(it);
                    // Skips both increments: erase has already returned the next entry, and since
                    // the index stays, the panels below move up one row in this same pass.
                    continue;
                }
            }
        }
        if (shield.panel)
            shield.panel->set_position({place.x, first_pos.y + index * y_offset});
        ++index;
        ++it;
    }
}

DuelCurrentShieldsControl::ShieldInfo* DuelCurrentShieldsControl::shield_at(const orvel::math::Point2<int>& point)
{
    for (ShieldMap* map : {&hero_shields, &opponent_shields})
        for (auto& [key, shield] : *map) {
            // A new shield has no position until animate_shields has given it a panel.
            if (!shield->panel)
                continue;
            orvel::math::Point2<int> top_left, bottom_right;
            shield->panel->spots_top_left(top_left);
            shield->panel->spots_bottom_right(bottom_right);
            const orvel::math::Point2<int> at = shield->panel->position();
            const int w = bottom_right.x - top_left.x;
            const int h = bottom_right.y - top_left.y;
            // The right and bottom edges are exclusive: a panel 10 wide at x 5 covers 5 to 14. If
            // panels overlap, the hero's are found first, then the lower element key.
            if (point.x >= at.x && point.x < at.x + w && point.y >= at.y && point.y < at.y + h)
                return shield.get();
        }
    return nullptr;
}

orvel::kiln::AcceptResult DuelCurrentShieldsControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::PositionEvent*>(&event) != nullptr);
}

// Every path returns false, so following the pointer never claims the event.
orvel::kiln::HandleResult DuelCurrentShieldsControl::handle(const orvel::kiln::events::Event& event)
{
    const auto* moved = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!moved)
        return orvel::kiln::HandleResult(false);
    ShieldInfo* hit = shield_at(moved->position());
    // Moves within the same shield, or over empty space, end here, so the tooltip is built once
    // per hover and not on each pointer event.
    if (hit == hovered)
        return orvel::kiln::HandleResult(false);
    hovered = hit;
    tooltip_control.reset();
    if (!hit)
        return orvel::kiln::HandleResult(false);
    tooltip_control = create_tooltip_info(path_ + "/tooltip", scene_, *hit);
    if (!tooltip_control)
        return orvel::kiln::HandleResult(false);
    orvel::math::Point2<int> place =
        properties_.value(hit->hero ? "tooltip_hero_info_pos" : "tooltip_opponent_info_pos",
                          orvel::math::Point2<int>(0, 0));
    // Negative places are raised to 0 first and the right and bottom edges are applied after, so
    // those win. On a screen 1024 wide, a tooltip of width 300 placed at 800 moves to 724.
    place.x = std::max(place.x, 0);
    place.y = std::max(place.y, 0);
    const orvel::math::Dimensions2<int> size = tooltip_control->dimensions();
    const orvel::math::Dimensions2<int> screen = window();
    if (place.x + size.width > screen.width)
        place.x = screen.width - size.width;
    if (place.y + size.height > screen.height)
        place.y = screen.height - size.height;
    tooltip_control->set_position(place);
    attach(tooltip_control.get());
    return orvel::kiln::HandleResult(false);
}

// Lays the title and the text out in a temporary panel, paints that into a picture of its size and
// wraps the picture in a framed tooltip. The numbers are therefore fixed at the moment the tooltip
// is made.
boost::shared_ptr<orvel::kiln::Control>
DuelCurrentShieldsControl::create_tooltip_info(const std::string& path, Scene* scene, const ShieldInfo& shield)
{
    orvel::ProfileScope profile("DuelCurrentShieldsControl::create_tooltip_info");
    const auto fonts = gui::make_game_resources_font_loader(scene ? game_resources(*scene) : nullptr);
    gui::SpotsPanel panel;
    panel.add_spot(gui::make_spots_panel_text_spot(shields_text("root/spell_names/@" + shield_spell_name(shield.element)),
                                                   path + "/title", shields_common_manager, fonts));
    orvel::TextParams params;
    params.set_text(L"%element%", shields_text("root/duel_element_names/@" + shield.element));
    // std::round takes halves away from zero, so 12.5 is shown as 13.
    params.set_int(L"%value%", static_cast<std::int32_t>(std::round(shield.value)));
    params.set_uint(L"%duration_left%", shield.rounds);
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    panel.add_spot(gui::make_spots_panel_text_spot(
        skin ? skin->formatted_text("root/duel_spell_info/@defence_duration", params) : std::wstring(),
        path + "/text", shields_common_manager, fonts));
    orvel::math::Point2<int> extent;
    panel.spots_bottom_right(extent);
    boost::shared_ptr<Kiln::MemoryImage> picture(new Kiln::MemoryImage());
    // With no text the extent may be 0, and the picture is still made at least 1 x 1. It is
    // cleared before painting, as the text covers only part of it.
    picture->Create(std::max(extent.x, 1), std::max(extent.y, 1));
    picture->ClearBits();
    {
        // The drawing context lives only in this block, so it is gone before the picture is handed
        // to the control.
        Kiln::Graphics graphics(picture.get());
        panel.draw(&graphics);
    }
    boost::shared_ptr<orvel::kiln::StaticImage> content(new orvel::kiln::StaticImage("", "lang_property_manager_id"));
    content->set_image(picture);
    content->set_dimensions({picture->GetWidth(), picture->GetHeight()});
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip(
        new orvel::kiln::Tooltip("root/common/tooltips/info", shields_common_manager));
    orvel::kiln::KilnPropertyHolder frame("root/common/tooltips/info", shields_common_manager);
    const boost::shared_ptr<SceneResourcesObject> resources = scene ? scene_resources(*scene) : nullptr;
    const std::string frame_name = frame.value("frame_image", std::string());
    // The frame is optional: without resources or a frame_image name the tooltip keeps whatever
    // frame it has by itself.
    if (resources && !frame_name.empty())
        tooltip->set_frame_image(resources->image(frame_name));
    tooltip->set_content(content);
    return tooltip;
}

void DuelCurrentShieldsControl::on_update(float seconds)
{
    // The check comes before the animation so that a shield found now gets its panel in the same
    // update and can be drawn right after it.
    check_for_new_shields(false);
    animate_shields(hero_shields, seconds);
    animate_shields(opponent_shields, seconds);
}

void DuelCurrentShieldsControl::on_draw(Kiln::Graphics* graphics)
{
    for (ShieldMap* map : {&hero_shields, &opponent_shields})
        for (auto& [key, shield] : *map)
            if (shield->panel)
                shield->panel->draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
