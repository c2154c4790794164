// The job board's hover: the job's tooltip (building, a shift's morale and
// magic units, the shifts left to expert, the requirements block) and the
// HUD's preview of one shift, replaced only when the cursor reaches
// another button.
#include "ash_hollow/screens/jobs/JobsScrollTreeControl.h"

#include "ash_hollow/hud/ParamPreviews.h"
#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/TextMarkupKit.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "ash_hollow/screens/jobs/WorkPreviews.h"
#include "ash_hollow/screens/schools/RequirementsBlock.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "orvel/NumberText.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/JobButtonsControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const job_tooltip_manager = "common_property_manager_id";

// The bottom of the content's lowest control.
int content_bottom(const TooltipContentControl& content)
{
    int bottom = 0;
    for (const auto& child : content.children())
        bottom = std::max(bottom, child->position().y + child->dimensions().height);
    return bottom;
}

// The morale or mana line: its negative, positive or zero form, the amount
// written with a decimal comma.
void add_amount_line(TooltipContentControl& content, const logic::BaseScene& scene, const std::string& tooltip,
                     const std::string& kind, const wchar_t* placeholder, float amount)
{
    // The sign picks both the design node and the language key: -1.5 with kind "morale" gives
    // "negative_morale", and exactly 0 has a form of its own.
    const std::string form = amount < 0 ? "negative_" : amount > 0 ? "positive_" : "zero_";
    orvel::TextParams params;
    // The absolute value is written because the chosen form already tells the sign.
    params.set_text(placeholder, orvel::string_to_wstring(sun_vale::format_decimal_comma(std::fabs(amount))));
    content.add_control({0, 0}, make_text_markup(scene, tooltip + "/" + form + kind,
                                                 sun_vale::screen_text("root/job/info/@" + form + kind, params)));
}

} // namespace

// Only the screen's tooltip is cleared here. hovered_ stays, so a caller that wants the same
// button to show its tooltip again must reset hovered_ itself.
void JobsScrollTreeControl::hide_tooltip()
{
    if (BuildingScreenHost* screen = host())
        screen->set_tooltip_info(nullptr, {0, 0});
}

// Finds the button under the point, compares it with hovered_ and, only for another button, builds
// the whole tooltip anew, hands it to the host screen and starts the preview.
bool JobsScrollTreeControl::show_job_tooltip(const orvel::math::Point2<int>& point)
{
    ButtonData* data = button_at(point);
    if (!data) {
        hide_work_previews(scene_);
        return false;
    }
    // Moves within one button end here, so the content is not rebuilt for each mouse event.
    if (data == hovered_)
        return true;
    if (BuildingScreenHost* screen = host())
        screen->show_help_popup(nullptr);
    // The old job's previews go before the new job is looked up, or a failed lookup below would
    // leave them on the HUD.
    hide_work_previews(scene_);
    hovered_ = data;
    const sun_vale::JobsSceneObject* jobs = scene_ ? scene_->jobs.get() : nullptr;
    const sun_vale::JobsSceneObject::JobPtr job = jobs ? jobs->find_job(data->name) : nullptr;
    // A missing scene or jobs object also ends here, because the lookup then gives null. The code
    // below relies on this when it uses scene_ and jobs unchecked.
    if (!job)
        return false;
    const std::string tooltip = sun_vale::game_screen_path("job") + "/tooltip";
    auto content = boost::make_shared<TooltipContentControl>();
    std::wstring title = sun_vale::screen_text("root/job_names/@" + job->name);
    const bool current = scene_->hero && scene_->hero->params.job == job->name;
    if (current)
        title += sun_vale::screen_text("root/job/@your_job");
    content->add_control({0, 0}, make_text_markup(*scene_, tooltip + "/title", title));
    auto icon = boost::make_shared<orvel::kiln::StaticImage>();
    // Without a picture the icon is still added, but gets no image and no size.
    if (const auto picture = scene_image(scene_, "gui/icons/job/" + job->building + "_normal")) {
        icon->set_image(picture);
        icon->set_dimensions({picture->GetWidth(), picture->GetHeight()});
    }
    orvel::kiln::KilnPropertyHolder icon_design(tooltip + "/icon_image", job_tooltip_manager);
    icon->set_position(icon_design.value<orvel::math::Point2<int>>("position", {0, 0}));
    content->add_control({0, 0}, icon);
    content->add_control({0, 0}, make_text_markup(*scene_, tooltip + "/building_name",
                                                  sun_vale::screen_text("root/building_names/@" + job->building)));
    add_amount_line(*content, *scene_, tooltip, "morale", L"%morale%", job->morale);
    add_amount_line(*content, *scene_, tooltip, "mana", L"%mana%", job->mana);
    // Both counts are widened to 64 bits before the subtraction, so experience beyond the goal
    // gives a negative number instead of wrapping. With 10 shifts needed and 7 done the line says
    // 3; with 12 done the result is -2 and the line is left out.
    const std::int64_t remaining =
        static_cast<std::int64_t>(job->times_to_expert) - static_cast<std::int64_t>(jobs->experience(job->name));
    if (remaining > 0) {
        orvel::TextParams params;
        params.set_int(L"%value%", static_cast<std::int32_t>(remaining));
        content->add_control({0, 0}, make_text_markup(*scene_, tooltip + "/expert",
                                                      sun_vale::screen_text("root/job/info/@expert", params)));
    }
    std::vector<sun_vale::RequirementData> requirements;
    sun_vale::RequirementsHelperSceneObject::make_requirements(
        requirements, *scene_, sun_vale::job_properties_path(scene_->name(), job->name));
    RequirementsBlockLook look;
    look.tooltip_path = tooltip;
    look.help_for_job_kinds = false;
    if (const auto building = sun_vale::find_building(*scene_, job->building); building && !building->is_enabled()) {
        // The row index is taken before the push: after two ordinary requirements (rows 0 and 1)
        // the disabled building becomes row 2. Swapping the two lines would point past the end.
        look.building_row = static_cast<int>(requirements.size());
        requirements.push_back(building_disabled_requirement(building->name()));
    }
    // Measured once the lines above are in, since the optional expert line changes where the block
    // may start. Controls added above the block must come before this.
    orvel::math::Point2<int> origin(0, content_bottom(*content));
    BuildingScreenHost* screen = host();
    // The callback captures raw pointers and keeps neither the screen nor this control alive, so
    // it may run only while both exist. It reads scene_ through this control when called.
    add_requirements_block(origin, requirements, look, *content, scene_,
                           [screen, this](const sun_vale::RequirementData& requirement) {
                               show_requirement_help(screen, scene_, requirement);
                           });
    if (screen)
        screen->set_tooltip_info(content, point);
    show_job_preview(*scene_, *job);
    return false;
}

// First decides whether the event still concerns the board, then lets moves update the hover and
// presses hide the tooltip. A press on an available job leaves hovered_ set, so further moves on
// that button do not bring the tooltip back.
orvel::kiln::HandleResult JobsScrollTreeControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("SkillCoursesButtonsControl::handle");
    orvel::kiln::HandleResult result;
    const orvel::kiln::ControlId by = event.handled();
    bool by_job_button = false;
    // An event already handled by one of the job buttons still counts as being over the board;
    // without this check the button's own handling would close its tooltip.
    for (const auto& [name, data] : buttons_)
        by_job_button = by_job_button || by == orvel::kiln::control_id(data->button.get());
    if (by != 0 && !by_job_button) {
        hide_tooltip();
        hide_work_previews(scene_);
        // Forgetting the button makes the next move onto it build the tooltip and preview again.
        hovered_ = nullptr;
        return result;
    }
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        // The move is marked handled only while the cursor stays on the same button; one that
        // reaches another button or none passes on unhandled.
        if (show_job_tooltip(move->position()))
            result.set(true);
    }
    // The tree's own press handling takes the job: the press stays
    // unhandled here.
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event))
        if (ButtonData* data = button_at(press->position()))
            if (scene_ && scene_->jobs && job_available(scene_->jobs->find_job(data->name).get()))
                hide_tooltip();
    return result;
}

} // namespace orvel::kiln_game::ash_hollow
