/*
 * Shows the spells of all catalogue groups as buttons in one grid, starts lessons from them and
 * builds two kinds of spell tooltip. recreate_buttons derives each button's look from price,
 * conditions and saved progress, and its callback leads to on_spell_button, which either hands a
 * Lesson to give_lesson or explains the first unmet requirement. Progress lives in the catalogue's
 * learn_progress, keyed by group and then spell, and the lesson writes back to it. The panel's own
 * tooltip stacks measured lines and adds requirements, while create_spell_tooltip is a free
 * function that needs only a spell and a scene.
 */
#include "sun_vale/screens/SpellButtonsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/MathUtils.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/SharedDesign.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/ImageProgressButtonSpot.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/JobButtonsControl.h"
#include "sun_vale/screens/SpellDescriptions.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const spell_manager = "common_property_manager_id";
// Used as the building name, the discount place and the lesson place alike, so the shown price and
// the lesson refer to the same building.
const char* const spell_building = "ministerstvo";
const logic::ActionId spell_learned_id("spell_learned");

// Learned units as a damaged save may hold them: below 0 or NaN counts as
// nothing learned yet.
float saved_learn_units(float units)
{
    return orvel::math::clamp_number(units, 0.0f, std::numeric_limits<float>::max());
}

// Computed without a control, so that create_spell_tooltip can read the same design nodes outside
// the panel.
std::string spell_tooltip_path()
{
    return game_screen_path("spells") + "/tooltip";
}

void add_spell_title(gui::SpotsPanel& spots, const SpellsSceneObject::SpellDataProp& spell, const Scene& scene)
{
    spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/spell_names/@" + spell.name),
                                                   spell_tooltip_path() + "/title", spell_manager,
                                                   game_font_loader(scene)));
}

// Makes the mana line without a position: the caller must set its offset, because only the caller
// knows how far the description reaches. The cost is rounded for display only.
boost::shared_ptr<gui::SpotsPanelTextSpot> make_need_mana_spot(const SpellsSceneObject::SpellDataProp& spell,
                                                               const Scene& scene)
{
    orvel::TextParams params;
    params.set_int(L"%mana%", round_for_text(spell.use_units));
    return gui::make_spots_panel_text_spot(screen_text("root/spell_descs/@need_mana", params),
                                           spell_tooltip_path() + "/need_mana", spell_manager,
                                           game_font_loader(scene));
}

// Asks the spot for its real size, which lets the caller stack texts of different heights.
int spell_spot_height(gui::SpotsPanelTextSpot& spot)
{
    orvel::math::Dimensions2<int> size;
    spot.dimensions(size);
    return size.height;
}

} // namespace

NamePairAction make_spell_learned_action(const std::string& group, const std::string& spell)
{
    return NamePairAction(spell_learned_id, group, spell);
}

// Lays the description out at a fixed step instead of by measured height. With three lines and a
// step of 20 they sit at 0, 20 and 40, and the mana line follows at 60; with no lines it sits at
// 0. Requirements are left out and the tooltip is returned unplaced, so positioning is up to the
// caller.
boost::shared_ptr<orvel::kiln::Tooltip> create_spell_tooltip(const SpellsSceneObject::SpellDataProp& spell,
                                                             Scene& scene)
{
    const std::string t = spell_tooltip_path();
    gui::SpotsPanel spots;
    add_spell_title(spots, spell, scene);
    orvel::kiln::KilnPropertyHolder node(t, spell_manager);
    const int step = read_int(node, "desc_offset_y", 20);
    const std::vector<std::wstring> lines = spell_screen_description_lines(scene.name(), spell);
    int index = 0;
    for (const std::wstring& line : lines) {
        auto spot = gui::make_spots_panel_text_spot(line, t + "/desc", spell_manager, game_font_loader(scene));
        spot->set_offset({0, index * step});
        spots.add_spot(spot);
        ++index;
    }
    auto mana = make_need_mana_spot(spell, scene);
    mana->set_offset({0, static_cast<int>(lines.size()) * step});
    spots.add_spot(mana);
    return make_info_tooltip(spots, scene);
}

SpellButtonsControl::SpellButtonsControl(Scene* scene)
    : LessonGridControl(scene, game_screen_path("spells"), "root/screens/titles/@building_spell",
                           "SpellButtonsControl::handle")
{
}

SpellButtonsControl::~SpellButtonsControl() = default;

// Returns a reference, so the string has to outlive the call; the function-local static gives it
// that lifetime.
const std::string& SpellButtonsControl::building_name() const
{
    static const std::string name = spell_building;
    return name;
}

// Rebuilds the grid from the catalogue, group after group in the order group_names gives. The
// design hold is a local declared before begin_rebuild, so it lasts through both the removal of
// the old buttons and the making of the new ones. With no catalogue the group list is empty and an
// empty grid is still finished.
void SpellButtonsControl::recreate_buttons()
{
    orvel::ProfileScope profile("SpellButtonsControl::recreate_buttons()");
    // The new spots take the designs the old ones read.
    const orvel::kiln::SharedDesignHold hold;
    std::string hovered, pressed;
    ButtonGrid grid = begin_rebuild("gui/windows/spells_back", hovered, pressed);
    SpellsSceneObject* spells = scene_ ? scene_->spells.get() : nullptr;
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const std::vector<std::string> groups = spells ? spells->group_names() : std::vector<std::string>();
    for (const std::string& group : groups) {
        const unsigned count = spells->group_item_count(group);
        for (unsigned i = 0; i < count; ++i) {
            const SpellsSceneObject::SpellPtr spell = spells->item_at(group, i);
            if (!spell)
                continue;
            const bool conditions_met = spells->conditions_met(group, spell->name);
            float units = 0;
            const bool started = spells->get_learn_progress(group, spell->name, units);
            // Cleaned before the comparisons below, so a stored -5 counts as 0 for both completion
            // and progress.
            units = saved_learn_units(units);
            LessonLook look;
            look.price = hero ? hero->discounted_price(spell->price, spell_building) : spell->price;
            // An entry must exist as well as enough units. Without the first test, a spell with no
            // units to learn would look complete before it was ever started.
            look.complete = started && spell->learn_units <= units;
            look.started = started;
            // Conditions, money and a missing hero count only until the first lesson. A hero with
            // 50 facing a price of 60 sees "_deny", but a spell already started keeps its progress
            // look however little money is left.
            const bool denied = !started && (!conditions_met || !hero || hero->params.money < look.price);
            // The bar gets a share between 0 and 1: 30 of 120 units gives 0.25, and 150 of 120 is
            // held at 1. Zero units to learn gives 0 and avoids the division.
            look.progress = spell->learn_units > 0
                                ? orvel::math::clamp_number(units / spell->learn_units, 0.0f, 1.0f)
                                : 0.0f;
            const boost::shared_ptr<ButtonData> data = make_button(group, spell->name, hovered, pressed);
            // Hover handling shows the preview only on a change of button, so a rebuild beneath a
            // still pointer repeats it for the replacement.
            if (hovered_button_ == data.get())
                show_time_units_preview(*data);
            look.design =
                path_ + "/button" + (look.complete ? "_complete" : started ? "_in_progress" : denied ? "_deny" : "");
            look.in_progress_text = "root/spells/@in_progress";
            const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
            // A name made for the button takes precedence; the spell's ordinary name is the
            // fallback.
            look.label = skin && skin->text_exists("root/spell_button_names", spell->name)
                             ? screen_text("root/spell_button_names/@" + spell->name)
                             : screen_text("root/spell_names/@" + spell->name);
            look.label_node = "/name";
            look.icon = "gui/icons/spells/" + group + "/" + spell->name;
            add_lesson_spots(*data->button, look);
            // Group and name are both captured by value, since the loop variables are gone when
            // the click comes and a spell is found by the pair. The condition result is the one
            // from this rebuild.
            const std::string name = spell->name;
            data->button->set_callback(
                [this, group, name, conditions_met] { on_spell_button(group, name, conditions_met); });
            place_in_grid(grid, data);
        }
    }
    end_rebuild(grid);
}

// Unmet conditions go to the dialog, also for a spell that has been started. Otherwise the spell
// is fetched afresh by group and name, and the call ends silently if spell or hero is missing.
// Affordability is not tested here.
void SpellButtonsControl::on_spell_button(const std::string& group, const std::string& name, bool conditions_met)
{
    if (!scene_)
        return;
    if (!conditions_met) {
        open_requirement_dialog(group, name);
        return;
    }
    SpellsSceneObject* spells = scene_->spells.get();
    HeroSceneObject* hero = scene_->hero.get();
    const SpellsSceneObject::SpellPtr spell = spells ? spells->find_item(group, name) : nullptr;
    if (!spell || !hero)
        return;
    Lesson lesson;
    lesson.place = spell_building;
    lesson.time = spell->learn_time;
    lesson.learn_units = spell->learn_units;
    // The undiscounted catalogue price is passed on, unlike the price worked out for the button.
    lesson.price = spell->price;
    lesson.skill = "intellect";
    lesson.has_entry = spells->get_learn_progress(group, name, lesson.units);
    // get_learn_progress has just written the stored amount into lesson.units, so the cleaning
    // must come after it and before give_lesson. New units are then added to a number that is
    // neither negative nor NaN.
    lesson.units = saved_learn_units(lesson.units);
    lesson.texts = "spell";
    lesson.sounds = "learn_spell";
    // Group and name are copied into the callback, and the write creates missing entries, which is
    // how a first lesson turns the spell into a started one.
    lesson.store_units = [spells, group, name](float units) { spells->learn_progress[group][name] = units; };
    // Completion only announces the spell; no hero parameter changes here. Without a dispatcher
    // nothing happens.
    lesson.completed = [group, name](logic::ActionDispatcher* dispatcher) {
        if (dispatcher)
            dispatcher->dispatch(make_spell_learned_action(group, name));
    };
    give_lesson(lesson);
}

// Goes through the requirements in order and offers a walk for the first unmet one whose building
// is open. Unhandled types and closed buildings are skipped, so a later requirement may be the one
// explained; if none qualifies, the general refusal appears. scene_ must not be null, which
// on_spell_button checks first.
void SpellButtonsControl::open_requirement_dialog(const std::string& group, const std::string& name)
{
    show_message(L"");
    std::vector<RequirementData> requirements;
    RequirementsHelperSceneObject::make_requirements(requirements, *scene_,
                                                     spell_requirements_path(scene_->name(), group, name));
    for (const RequirementData& requirement : requirements) {
        if (requirement.allowed)
            continue;
        std::wstring text;
        std::string target;
        if (requirement.type == requirement_item_exist) {
            if (!building_open(requirement.group))
                continue;
            orvel::TextParams params;
            params.set_text(L"%item_name%", screen_text("root/goods_names/@" + requirement.name));
            text = screen_text("root/not_enough_dialog/@spell_need_item", params);
            // For a missing item the walk leads to the requirement's own group, which doubles as
            // the building name.
            target = requirement.group;
        } else if (requirement.type == requirement_enough_skill) {
            // A skill shortage always leads to this one building, so the requirement's group is
            // not consulted. The text sets the needed value beside the hero's current one, both
            // rounded, with 0 standing in when there is no hero.
            if (!building_open("colledge"))
                continue;
            const HeroSceneObject* hero = scene_->hero.get();
            orvel::TextParams params;
            params.set_text(L"%skill_name%", screen_text("root/skill_names/@" + requirement.name));
            params.set_int(L"%value%", round_for_text(requirement.value));
            params.set_int(L"%current_value%", round_for_text(hero ? hero->param(requirement.name) : 0.0f));
            text = screen_text("root/not_enough_dialog/@spell_need_skill_value", params);
            target = "colledge";
        } else if (requirement.type == requirement_skill_course_learned) {
            if (!building_open(requirement.group))
                continue;
            // A value of exactly 1 selects the "_any" wording and is also passed to
            // skill_course_names_text, so the sentence and the course names inside it agree.
            const bool any = requirement.value == 1.0f;
            orvel::TextParams params;
            params.set_text(L"%skill_course_name%", skill_course_names_text(requirement.name, any));
            text = screen_text(std::string("root/not_enough_dialog/@spell_need_skill_course") + (any ? "_any" : ""),
                               params);
            target = requirement.group;
        } else {
            continue;
        }
        offer_walk("yes; no", text, target);
        return;
    }
    show_message(screen_text("root/common/@cant_learn_now"));
}

// Previews the time left after one lesson of the hovered spell. Nothing is shown if the hero lacks
// the time, the conditions fail or the spell is finished, because no lesson would then take time.
void SpellButtonsControl::show_time_units_preview(const ButtonData& data)
{
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr;
    SpellsSceneObject* spells = scene_ ? scene_->spells.get() : nullptr;
    const SpellsSceneObject::SpellPtr spell = spells ? spells->find_item(data.group, data.name) : nullptr;
    if (!hero || !hud || !spell)
        return;
    const float rest = hero->params.time_units - spell->learn_time;
    if (rest < 0 || !spells->conditions_met(data.group, data.name))
        return;
    float units = 0;
    if (spells->get_learn_progress(data.group, data.name, units) && spell->learn_units <= units)
        return;
    // The inner max keeps the upper bound from falling below 0, as std::clamp requires ordered
    // bounds. A rest of 30 with a maximum of 25 shows 25.
    hud->show_stat_preview("time_units", std::clamp(rest, 0.0f, std::max(0.0f, hero->param_max("time_units"))));
}

// Does the building work only when the hover moves to something else; an unchanged hover returns
// true and the remaining case false. Once changed, the answer is true even with nothing to
// describe.
bool SpellButtonsControl::update_tooltip(const orvel::math::Point2<int>& point)
{
    const Hover hover = move_hover(point);
    if (hover != Hover::changed)
        return hover == Hover::same;
    const ButtonData* data = hovered_button_;
    if (!data || !scene_)
        return true;
    SpellsSceneObject* spells = scene_->spells.get();
    const SpellsSceneObject::SpellPtr spell = spells ? spells->find_item(data->group, data->name) : nullptr;
    if (!spell)
        return true;
    std::vector<RequirementData> requirements;
    RequirementsHelperSceneObject::make_requirements(requirements, *scene_,
                                                     spell_requirements_path(scene_->name(), data->group, data->name));
    const std::string t = path_ + "/tooltip";
    const auto fonts = game_font_loader(*scene_);
    gui::SpotsPanel spots;
    add_spell_title(spots, *spell, *scene_);
    orvel::kiln::KilnPropertyHolder node(t, spell_manager);
    const int gap = read_int(node, "desc_lines_offset", 0);
    int y = 0;
    bool first = true;
    const std::vector<std::wstring> lines = spell_screen_description_lines(scene_->name(), *spell);
    // Each line is placed below the measured height of the one before, with the gap only between
    // lines. With a gap of 4 and heights of 18 and 36, the lines sit at 0 and 22 and y ends at 58.
    for (const std::wstring& line : lines) {
        if (!first)
            y += gap;
        first = false;
        auto spot = gui::make_spots_panel_text_spot(line, t + "/desc", spell_manager, fonts);
        spot->set_offset({0, y});
        spots.add_spot(spot);
        y += spell_spot_height(*spot);
    }
    auto mana = make_need_mana_spot(*spell, *scene_);
    // The gap separates the mana line from the description, so it is dropped when there is no
    // description and the line starts at 0. In the example above it lands at 62, and a height of
    // 18 lets the requirement rows begin from 80.
    if (!lines.empty())
        y += gap;
    mana->set_offset({0, y});
    spots.add_spot(mana);
    y += spell_spot_height(*mana);
    add_requirement_rows(spots, *scene_, t, screen_text("root/spells/info/@requirements_text"), requirements, y);
    tooltip_ = make_info_tooltip(spots, *scene_);
    // Placement reads the same tooltip node as the gap, and is skipped when no tooltip was made.
    // The time preview below does not depend on it.
    if (tooltip_)
        place_item_tooltip(*tooltip_, node, *scene_);
    show_time_units_preview(*data);
    return true;
}

} // namespace orvel::kiln_game::sun_vale
