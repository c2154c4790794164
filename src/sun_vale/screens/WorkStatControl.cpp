/*
 * Turns the hero's current job into a panel of labelled texts and a progress bar. The constructor
 * makes only the title; the rest appears when refresh is called, which throws away the old spots
 * and reads hero and job catalogue anew. Nothing here watches for changes, so refresh must be
 * called again after the job or its experience changes. Texts go through add_text, which draws
 * them and records them for texts().
 */
#include "sun_vale/screens/WorkStatControl.h"

#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/SpotsPanelImageProgressSpot.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const work_manager = "common_property_manager_id";
const std::string work_texts = "root/building_screens/do_work/@";

} // namespace

WorkStatControl::WorkStatControl(Scene* scene, const std::string& path)
    : scene_(scene), path_(path + "/work_info")
{
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, work_manager);
    if (!scene_)
        return;
    auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@do_work"), path_ + "/title/text",
                                                 work_manager, game_font_loader(*scene_));
    title->set_text_style(title_text_style());
    // The title sits in its own spots panel, so the clearing in refresh does not remove it.
    title_.add_spot(title);
}

WorkStatControl::~WorkStatControl() = default;

// Dereferences scene_ unchecked, so it may be called only after refresh has found a hero and jobs,
// which proves the scene exists.
void WorkStatControl::add_text(const std::string& spot, const std::wstring& text)
{
    texts_.emplace_back(spot, text);
    info_.add_spot(gui::make_spots_panel_text_spot(text, path_ + spot, work_manager, game_font_loader(*scene_)));
}

void WorkStatControl::refresh()
{
    // All results are reset before the first early return, so a hero without a known job leaves an
    // empty panel and zero progress, not the previous job's data.
    info_.clear();
    texts_.clear();
    progress_ = 0;
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    JobsSceneObject* jobs = scene_ ? scene_->jobs.get() : nullptr;
    if (!hero || !jobs)
        return;
    const std::string& name = hero->params.job;
    const JobsSceneObject::JobPtr job = jobs->find_job(name);
    if (!job)
        return;
    const unsigned experience = jobs->experience(name);
    const float needed = static_cast<float>(job->times_to_expert);
    // The share is capped at full: 30 of 40 times gives 0.75, and 50 of 40 gives 1. A job that
    // needs no times counts as complete, which also avoids dividing by zero.
    progress_ = needed > 0 ? std::clamp(static_cast<float>(experience) / needed, 0.0f, 1.0f) : 1.0f;
    const int wage = static_cast<int>(jobs->wage(name));
    const boost::shared_ptr<orvel::kiln::ImageLoader> images = scene_image_loader(*scene_);

    info_.add_spot(gui::make_spots_panel_image_spot(path_ + "/back", work_manager, images));
    add_text("/expert_progress_text", screen_text(work_texts + "expert_progress"));
    info_.add_spot(gui::make_spots_panel_image_spot(path_ + "/expert_progress_frame", work_manager, images));
    info_.add_spot(make_spots_panel_image_progress_spot(path_ + "/expert_progress", work_manager, images, progress_));
    orvel::TextParams percent;
    // Adding 0.5 before the cast rounds to the nearest percent: 2 of 3 times shows 67, not 66.
    percent.set_int(L"%percent%", static_cast<int>(progress_ * 100.0f + 0.5f));
    add_text("/expert_progress_prc", screen_text(work_texts + "expert_progress_prc", percent));

    add_text("/until_expert_text", screen_text(work_texts + "until_expert"));
    // The comparison guards the subtraction, so experience beyond the target shows the expert text
    // and not a wrong remainder.
    add_text("/until_expert", experience < job->times_to_expert
                                  ? std::to_wstring(job->times_to_expert - experience)
                                  : screen_text(work_texts + "expert_done"));

    add_text("/wage_text", screen_text(work_texts + "wage_text"));
    orvel::TextParams wage_params;
    wage_params.set_int(L"%wage%", wage);
    add_text("/wage", screen_text(work_texts + "wage", wage_params));

    add_text("/job_title_text", screen_text(work_texts + "job_title"));
    add_text("/job_title", screen_text("root/job_names/@" + name));

    add_text("/carrier_progression_text", screen_text(work_texts + "carrier_progression"));
    std::wstring next;
    for (const std::string& other : jobs->job_names) {
        if (other == name)
            continue;
        // The search runs backwards: each other job's own requirements are asked whether they call
        // for an expert in the current job, and those that do are joined with commas.
        if (!RequirementsHelperSceneObject::require_job_expert(*scene_, job_properties_path(scene_->name(), other),
                                                               name))
            continue;
        if (!next.empty())
            next += L", ";
        next += screen_text("root/job_names/@" + other);
    }
    add_text("/carrier_progression", next.empty() ? screen_text(work_texts + "none_carrier") : next);
}

void WorkStatControl::on_draw(Kiln::Graphics* graphics)
{
    info_.draw(graphics);
    title_.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
