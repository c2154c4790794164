/*
 * Turns one goods record into a panel of text and image spots and returns it either framed or as a
 * plain image control. The spots get their layout from property nodes under one tooltip path, and
 * the texts come from keys built out of the record's names. A running offset y ties the sections
 * together: improved skills, defence, courses, spells and hero effects go below one another in
 * that order. The last sections read the scene's catalogues and hero, so the result shows the
 * scene as it is at the time of the call.
 */
#include "sun_vale/screens/GoodsTooltip.h"

#include "game/gui/common/NamedProperties.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const goods_tip_manager = "common_property_manager_id";

} // namespace

boost::shared_ptr<orvel::kiln::Control> create_tooltip_info(const Scene& scene,
                                                            const GoodsSceneObject::GoodsDataProp& item,
                                                            const boost::shared_ptr<Kiln::Image>& icon,
                                                            bool show_needing_for, bool content_only)
{
    orvel::ProfileScope profile(
        "create_tooltip_info(const Scene& scene, const GoodsSceneObject::GoodsData& gd, bool show_needing_for)");
    const std::string t = game_screen_path("goods") + "/tooltip";
    orvel::kiln::KilnPropertyHolder node(t, goods_tip_manager);
    const auto fonts = game_font_loader(scene);
    gui::SpotsPanel spots;
    spots.add_spot(
        gui::make_spots_panel_text_spot(screen_text("root/goods_names/@" + item.name), t + "/title", goods_tip_manager, fonts));
    // The icon spot takes the image handed in, while its placing comes from the "/icon" node; with
    // a null icon the panel has no such spot.
    if (icon)
        spots.add_spot(gui::make_spots_panel_image_spot(icon, t + "/icon", goods_tip_manager, scene_image_loader(scene)));
    int y = read_int(node, "title_offset_y", 20);
    // Puts a text at the current y and then moves y on, so a step is the gap below its own line.
    // Starting at 20 with steps of 20, three lines land at 20, 40 and 60, and a new section's
    // first line is spaced by the step of the section before it. y is captured by reference; a
    // copy would put the lines on top of each other.
    const auto line = [&](const std::wstring& text, const std::string& spot, int step) {
        auto made = gui::make_spots_panel_text_spot(text, t + spot, goods_tip_manager, fonts);
        made->set_offset({0, y});
        spots.add_spot(made);
        y += step;
    };
    const int improve_step = read_int(node, "improving_skills_offset_y", 20);
    for (const auto& [skill, effect] : item.improved_skills) {
        orvel::TextParams params;
        params.set_text(L"%skill_name%", screen_text("root/skill_names/@" + skill));
        // A maximum other than 0 takes over both the wording and the number. Value 5 with maximum
        // 0 shows 5 in the plain text; value 5 with maximum 10 shows 10 in the maximum text.
        const bool max = effect.max_value != 0;
        params.set_float(L"%count%", max ? effect.max_value : effect.value);
        line(screen_text(max ? "root/skill_courses/info/@improve_max_param" : "root/skill_courses/info/@improve_param",
                         params),
             "/improve_skill", improve_step);
    }
    const int defence_step = read_int(node, "defence_offset_y", 20);
    for (const auto& [element, value] : item.defence) {
        orvel::TextParams params;
        params.set_text(L"%type%", screen_text("root/duel_element_names/@" + element));
        params.set_float(L"%value%", value);
        line(screen_text("root/common/@goods_tooltip_defence", params), "/defence", defence_step);
    }
    // Extra gap below the defence block, left out when the block has no lines. With a step of 20
    // and two entries, the next line starts 20 + 20 + 10 = 50 below the first defence line.
    if (!item.defence.empty())
        y += 10;
    if (show_needing_for) {
        const int needing_step = read_int(node, "needing_for_offset_y", 20);
        if (const SkillCoursesSceneObject* courses = scene.skill_courses.get())
            for (const std::string& group : courses->group_names())
                for (unsigned i = 0; i < courses->group_item_count(group); ++i) {
                    const auto course = courses->item_at(group, i);
                    // The null test must come first, because the requirements path is built from
                    // the course's name.
                    if (!course || !RequirementsHelperSceneObject::require_item_exist(
                                       skill_course_requirements_path(scene.name(), group, course->name), item.name,
                                       scene, "mansion"))
                        continue;
                    orvel::TextParams params;
                    params.set_text(L"%skill_course_name%", screen_text("root/skill_courses_names/@" + course->name));
                    line(screen_text("root/common/@goods_needing_for_skill_course", params), "/needing_for",
                         needing_step);
                }
        // Spells follow the courses with the same spot and step, so both lists read as one block.
        if (const SpellsSceneObject* spells = scene.spells.get())
            for (const std::string& group : spells->group_names())
                for (unsigned i = 0; i < spells->group_item_count(group); ++i) {
                    const auto spell = spells->item_at(group, i);
                    if (!spell || !RequirementsHelperSceneObject::require_item_exist(
                                      spell_requirements_path(scene.name(), group, spell->name), item.name, scene,
                                      "mansion"))
                        continue;
                    orvel::TextParams params;
                    params.set_text(L"%spell_name%", screen_text("root/spell_names/@" + spell->name));
                    line(screen_text("root/common/@goods_needing_for_spells", params), "/needing_for", needing_step);
                }
    }
    const int change_step = read_int(node, "change_skills_offset_y", 20);
    const HeroSceneObject* hero = scene.hero.get();
    // Without a hero the factor is 1 and the item's own values are shown. With a factor of 1.5, an
    // action value of 10 is shown as 15.
    const float factor = hero ? hero->skill_bonus_factor("discipline", "items_max_percent") : 1.0f;
    for (const ActionRecord& action : item.actions) {
        if (!action || action->name != "change_skills")
            continue;
        std::string name;
        float value = 0;
        // The name has to be fetched before it is compared. It later forms both the text key and
        // the spot path, so another effect needs its own text and node before it is let through
        // here. An action without a readable value is skipped rather than shown as 0.
        if (!action->get_value("name", name) || (name != "magic_units" && name != "morale") ||
            !action->get_value("value", value))
            continue;
        orvel::TextParams params;
        params.set_int(L"%value%", round_for_text(value * factor));
        line(screen_text("root/common/@goods_skills_" + name + "_desc", params), "/" + name, change_step);
    }
    if (content_only) {
        // The spots are drawn into a picture here, so the returned control doesn't depend on the
        // local panel. A failed drawing gives an empty pointer, which callers must test for.
        const boost::shared_ptr<Kiln::MemoryImage> picture = render_spots_panel(spots);
        if (!picture)
            return {};
        auto content = boost::make_shared<orvel::kiln::StaticImage>();
        content->set_image(picture);
        content->set_dimensions({picture->GetWidth(), picture->GetHeight()});
        return content;
    }
    return make_info_tooltip(spots, scene);
}

} // namespace orvel::kiln_game::sun_vale
