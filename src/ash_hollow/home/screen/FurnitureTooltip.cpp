/*
 * Builds the tooltips for furniture and pets as a column of text spots in one ButtonWithSpots,
 * which is then wrapped by make_info_tooltip. A title comes first, then optional headers and one
 * line per skill, each moved down by an offset from its own design place. Furniture takes its
 * offsets from buy_improve_offsets or customize_improve_offsets, while a pet's are computed here.
 * The callers position and attach the result.
 */
#include "ash_hollow/home/screen/FurnitureTooltip.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/home/screen/HomeFurnitures.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string& tooltip_manager()
{
    return texts::common_property_manager_id;
}

// The offset y is added to the place designed under path, so two texts with different paths can
// both have offset 0 and still stand apart.
void add_text(gui::ButtonWithSpots& content, const std::wstring& text, const std::string& path, int y,
              const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    auto spot = boost::make_shared<gui::TextButtonSpot>(text, path, tooltip_manager(), fonts, true);
    spot->set_offset({0, y});
    content.add_spot(spot, 0);
}

// Writes one line per skill in the map's key order. offsets must hold at least as many entries as
// skills, since it is indexed without a check; the callers size it from the same map.
void add_improve_lines(gui::ButtonWithSpots& content, const std::map<std::string, float>& skills,
                       const std::vector<int>& offsets, const std::string& path,
                       const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    std::size_t line = 0;
    for (const auto& [skill, value] : skills) {
        orvel::TextParams params;
        // The skill's key is turned into its displayed name first, and that text then fills the
        // placeholder in the line's template.
        params.set_text(L"%param_name%", sun_vale::screen_text("root/skill_names/@" + skill));
        params.set_int(L"%count%", sun_vale::round_for_text(value));
        add_text(content, sun_vale::screen_text("root/common_info_tooltip/@improve_param", params),
                 path + "/improve_param", offsets[line++], fonts);
    }
}

} // namespace

boost::shared_ptr<orvel::kiln::Tooltip>
make_furniture_tooltip(const logic::BaseScene& scene, const std::string& path,
                       const sun_vale::FurnituresSceneObject::FurnitureDataProp& item, FurnitureTooltipKind kind)
{
    const auto fonts = scene_fonts(&scene);
    auto content = boost::make_shared<gui::ButtonWithSpots>();
    content->add_spot(gui::make_text_button_spot(sun_vale::screen_text("root/furniture_names/@" + item.name),
                                                 path + "/title", tooltip_manager(), fonts),
                      0);
    orvel::kiln::KilnPropertyHolder design(path, tooltip_manager());
    // The distance between neighbouring lines, 20 unless the design sets another.
    const int step = design.int_value("improve_y_offset", 20);
    const bool buying = kind == FurnitureTooltipKind::buying;
    // With two skills, one sleep skill and a step of 20, buying puts the skill lines at 0 and 20
    // and both the sleep header and its line at 60. Customising the same item puts the header at 0
    // and the line at 20.
    const ImproveOffsets offsets = buying ? buy_improve_offsets(item.skills.size(), item.skills_sleep.size(), step)
                                          : customize_improve_offsets(item.skills_sleep.size(), step);
    // The customising offsets have no skill lines, so this block must be entered for buying only.
    if (buying && !item.skills.empty()) {
        add_text(*content, sun_vale::screen_text("root/common_info_tooltip/@improve_text"), path + "/improve_text", 0,
                 fonts);
        add_improve_lines(*content, item.skills, offsets.skill_lines, path, fonts);
    }
    // A negative header offset means there are no sleep skills, and then neither the header nor
    // any line is added.
    if (offsets.sleep_header >= 0) {
        add_text(*content, sun_vale::screen_text("root/common_info_tooltip/@improve_text_sleep"),
                 path + "/improve_text", offsets.sleep_header, fonts);
        add_improve_lines(*content, item.skills_sleep, offsets.sleep_lines, path, fonts);
    }
    // Comes after the last text, so that each spot is already in the content when it is fitted and
    // wrapped.
    fit_button_to_spots(*content);
    return make_info_tooltip(content, scene);
}

// Works like the furniture tooltip, but a pet has a single skill list, shown under the sleep
// header. A pet without skills gets the title alone.
boost::shared_ptr<orvel::kiln::Tooltip> make_pet_tooltip(const logic::BaseScene& scene, const std::string& path,
                                                         const sun_vale::PetsSceneObject::PetDataProp& pet)
{
    const auto fonts = scene_fonts(&scene);
    auto content = boost::make_shared<gui::ButtonWithSpots>();
    content->add_spot(gui::make_text_button_spot(sun_vale::screen_text("root/pet_names/@" + pet.name),
                                                 path + "/title", tooltip_manager(), fonts),
                      0);
    if (!pet.skills.empty()) {
        add_text(*content, sun_vale::screen_text("root/common_info_tooltip/@improve_text_sleep"),
                 path + "/improve_text", 0, fonts);
        orvel::kiln::KilnPropertyHolder design(path, tooltip_manager());
        const int step = design.int_value("skills_lines_offset", 20);
        std::vector<int> offsets;
        // One offset per skill, as add_improve_lines needs: three skills with a step of 20 give 0,
        // 20 and 40, counted from the line's design place.
        for (std::size_t i = 0; i < pet.skills.size(); ++i)
            offsets.push_back(int(i) * step);
        add_improve_lines(*content, pet.skills, offsets, path, fonts);
    }
    fit_button_to_spots(*content);
    return make_info_tooltip(content, scene);
}

} // namespace orvel::kiln_game::ash_hollow
