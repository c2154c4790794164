/*
 * Builds the requirement rows of a tooltip, and finds and explains the requirement that blocks an
 * item. The rows are laid out in one downward pass that moves the caller's origin, and a second
 * pass shifts the help buttons once the widest text is known. A pressed button hands its
 * requirement to the caller's function. The search and the popup work apart from the layout, and
 * both treat an exception from a requirement's lookup as having nothing to offer.
 */
#include "ash_hollow/screens/schools/RequirementsBlock.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/RequirementsControl.h"
#include "ash_hollow/screens/TextMarkupKit.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/PropertiesImagePushButton.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/JobButtonsControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <exception>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string requirements_block_manager = texts::common_property_manager_id;

boost::shared_ptr<orvel::kiln::Control> requirements_row_text(const logic::BaseScene* scene, const std::string& path,
                                                         const std::wstring& text)
{
    // The markup needs a scene by reference; without one the result is empty, and the block then
    // adds the row's mark but no text.
    if (!scene)
        return {};
    return make_text_markup(*scene, path, text);
}

bool requirement_offers_help(const sun_vale::RequirementData& requirement, const RequirementsBlockLook& look, int row)
{
    // The default building_row of -1 matches no row index, so then only a met requirement is
    // turned away here.
    if (requirement.allowed || row == look.building_row)
        return false;
    const bool job_kind = requirement.type == sun_vale::requirement_job_expert ||
                          requirement.type == sun_vale::requirement_job_expert_any;
    // With help_for_job_kinds off, an unmet requirement_job_expert gets no button, while an unmet
    // requirement of another kind still does.
    return look.help_for_job_kinds || !job_kind;
}

boost::shared_ptr<orvel::kiln::Control>
make_requirement_help_button(const logic::BaseScene* scene, const std::string& path, const sun_vale::RequirementData& requirement,
                 const boost::function<void(const sun_vale::RequirementData&)>& on_help)
{
    const auto normal = scene_image(scene, "gui/tooltips/help-normal");
    auto button = boost::make_shared<orvel::kiln::PropertiesImagePushButton>(nullptr, path);
    button->set_normal_image(normal);
    button->set_active_image(scene_image(scene, "gui/tooltips/help-active"));
    button->set_selected_image(scene_image(scene, "gui/tooltips/help-selected"));
    button->set_disabled_image(normal);
    // Captured by value, because the button outlives this call and the caller's list may be gone
    // when it is pressed.
    button->set_callback([on_help, requirement] {
        if (on_help)
            on_help(requirement);
    });
    return button;
}

} // namespace

void add_requirements_block(orvel::math::Point2<int>& origin,
                            const std::vector<sun_vale::RequirementData>& requirements,
                            const RequirementsBlockLook& look, TooltipContentControl& content,
                            const logic::BaseScene* scene,
                            const boost::function<void(const sun_vale::RequirementData&)>& on_help)
{
    if (requirements.empty())
        return;
    const std::string& t = look.tooltip_path;
    orvel::kiln::KilnPropertyHolder layout(t, requirements_block_manager);
    const int header_gap = sun_vale::read_int(layout, "requirements_text_y_offset", 10);
    const int row_gap = sun_vale::read_int(layout, "requirements_y_offset", 20);

    // With gaps of 10 and 20, an origin at y 100 and two requirements, the header lands at 110,
    // the rows at 130 and 150, and the origin is left at 170.
    origin.y += header_gap;
    content.add_text_spot({origin.x, origin.y},
                          boost::make_shared<orvel::kiln::TextSpotProp>(
                              nullptr, t + "/requirements_text", scene_fonts(scene),
                              "root/skill_courses/info/@requirements_text", requirements_block_manager,
                              texts::lang_property_manager_id));
    origin.y += row_gap;

    int widest = 0;
    std::vector<boost::shared_ptr<orvel::kiln::Control>> help_buttons;
    for (std::size_t i = 0; i < requirements.size(); ++i) {
        const sun_vale::RequirementData& requirement = requirements[i];
        auto mark = boost::make_shared<orvel::kiln::StaticImage>(t + "/requirements_check_box", requirements_block_manager);
        mark->set_image(scene_image(scene, std::string("gui/tooltips/") +
                                               (requirement.allowed ? "positive" : "negative")));
        // The mark, the text and the help button of a row are all added at this same point; only
        // the buttons are shifted afterwards.
        content.add_control({origin.x, origin.y}, mark);

        const std::string row_path = t + (requirement.allowed ? look.met_text : look.unmet_text);
        const auto row = look.make_text ? look.make_text(row_path, requirement.text)
                                        : requirements_row_text(scene, row_path, requirement.text);
        if (row) {
            // Measured over the rows without a help button too, so the button column also clears
            // their texts.
            widest = std::max(widest, row->dimensions().width);
            content.add_control({origin.x, origin.y}, row);
        }

        if (requirement_offers_help(requirement, look, static_cast<int>(i))) {
            auto help = make_requirement_help_button(scene, t + "/help_button", requirement, on_help);
            content.add_control({origin.x, origin.y}, help);
            help_buttons.push_back(help);
        }
        origin.y += row_gap;
    }
    // Has to wait for the last row, as widest is not final before it. A button at x 30 with a
    // widest text of 140 moves to 170 and keeps its y.
    for (const auto& help : help_buttons) {
        const orvel::math::Point2<int> at = help->position();
        help->set_position({at.x + widest, at.y});
    }
    // Measured after the shift, so the content's size takes in the help buttons at their final
    // places.
    content.set_dimensions(TooltipContentControl::children_extent(content.children()));
}

sun_vale::RequirementData building_disabled_requirement(const std::string& building)
{
    sun_vale::RequirementData closed;
    closed.text = sun_vale::screen_text("root/job/info/@building_disabled");
    // Being unmet gives its row the negative mark and would also earn it a help button, which is
    // why the look names that row in building_row.
    closed.allowed = false;
    closed.type = sun_vale::requirement_building_disabled;
    closed.name = building;
    return closed;
}

void show_requirement_help(BuildingScreenHost* host, const logic::BaseScene* scene,
                           const sun_vale::RequirementData& requirement)
{
    if (!host)
        return;
    boost::shared_ptr<RequirementsControl> help;
    // Only the construction is guarded; an exception thrown while the host shows the popup still
    // reaches the caller.
    try {
        help = boost::make_shared<RequirementsControl>(scene, requirement);
    } catch (const std::exception&) {
        // A requirement of a kind the help does not know explains nothing.
        return;
    }
    host->show_help_popup(help);
}

std::optional<sun_vale::RequirementData>
first_blocking_requirement(const sun_vale::Scene& scene, const std::vector<sun_vale::RequirementData>& requirements)
{
    // Each entry gets both tests before the next one is looked at, so list order decides: an unmet
    // first entry whose building is open is returned even when the second entry's building is
    // closed.
    for (const sun_vale::RequirementData& requirement : requirements) {
        std::string where;
        // A failed lookup only skips the building test; the entry's allowed flag is still checked
        // below.
        try {
            where = sun_vale::get_building_by_requirement(requirement);
        } catch (const std::exception&) {
            where.clear();
        }
        const auto building = where.empty() ? nullptr : sun_vale::find_building(scene, where);
        // Tested before the allowed flag, so a closed building blocks even when the requirement
        // itself is met, and the player is told about the building instead.
        if (building && !building->is_enabled())
            return building_disabled_requirement(building->name());
        if (!requirement.allowed)
            return requirement;
    }
    return std::nullopt;
}

} // namespace orvel::kiln_game::ash_hollow
