/*
 * Lists the jobs as buttons ordered by wage and lets the hero take one, go to work at it or learn
 * what is still needed for it. Most changes only set refresh_pending_, and on_update then rebuilds
 * the whole list; a finished shift redraws just the current job's button. Taking a job outside the
 * city hall can open a question box, which on_update polls until it is closed and whose "yes"
 * sends the hero to the workplace. The scene's hero holds the current job, so the list keeps no
 * copy of it.
 */
#include "ash_hollow/screens/jobs/JobsScrollTreeControl.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/jobs/DoWorkTabControl.h"
#include "ash_hollow/screens/jobs/WorkPreviews.h"
#include "ash_hollow/screens/schools/RequirementsBlock.h"
#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/ImageProgressButtonSpot.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/JobButtonsControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const jobs_manager = "common_property_manager_id";
const logic::ActionId jobs_job_maked_id("job_maked");
const logic::ActionId jobs_custom_action_id("custom_action");

std::string jobs_design_path()
{
    return sun_vale::game_screen_path("job");
}

// The filled share of the progress bar: 30 shifts of 40 give 0.75, and 50 of 40 are held at 1. A
// job that needs no shifts counts as complete, which also avoids dividing by zero.
float job_progress(const sun_vale::JobsSceneObject& jobs, const sun_vale::JobsSceneObject::JobDataProp& job)
{
    if (job.times_to_expert == 0)
        return 1.0f;
    return std::clamp(static_cast<float>(jobs.experience(job.name)) / static_cast<float>(job.times_to_expert), 0.0f,
                      1.0f);
}

// The shorter "job_button_names" text when the language has one.
std::wstring job_button_label(const std::string& name)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    if (skin && skin->text_exists("root/job_button_names", name))
        return sun_vale::screen_text("root/job_button_names/@" + name);
    return sun_vale::screen_text("root/job_names/@" + name);
}

} // namespace

JobsScrollTreeControl::JobsScrollTreeControl(AHScene* scene) : scene_(scene)
{
    design_ = std::make_unique<orvel::kiln::KilnPropertyHolder>(jobs_design_path(), jobs_manager);
    // The updater applies the gap again when the design's property changes, so the spacing is not
    // fixed at construction.
    set_buttons_offset_y(design_->int_value(
        "buttons_offset_y", 0,
        orvel::properties::make_property_value_updater<int>([this](const int& gap) { set_buttons_offset_y(gap); })));
    // Without a scene or dispatcher nothing is registered, and the list is then rebuilt only when
    // it is opened or a job is taken.
    if (logic::ActionDispatcher* dispatcher = scene_ ? sun_vale::find_scene_dispatcher(*scene_) : nullptr) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        for (const logic::ActionId& id : {jobs_job_maked_id, jobs_custom_action_id})
            registrator_->register_action(id, [this](const logic::BaseAction& action) { on_action(action); });
    }
}

JobsScrollTreeControl::~JobsScrollTreeControl() = default;

orvel::kiln::AcceptResult JobsScrollTreeControl::accepts(const orvel::kiln::events::Event& event)
{
    return sun_vale::accept_cursor_events(event);
}

bool JobsScrollTreeControl::uses_scroll_bar()
{
    return true;
}

// Only marks the list as stale; the buttons are rebuilt by the next on_update.
void JobsScrollTreeControl::on_opened()
{
    refresh_pending_ = true;
}

void JobsScrollTreeControl::on_init_buttons()
{
    buttons_.clear();
    order_.clear();
    // Cleared together with the entries, so that it cannot keep pointing at a button's data that
    // has just been released.
    hovered_ = nullptr;
    sun_vale::JobsSceneObject* jobs = scene_ ? scene_->jobs.get() : nullptr;
    if (!jobs)
        return;
    std::vector<sun_vale::JobsSceneObject::JobPtr> listed;
    for (const auto& [name, job] : jobs->jobs)
        if (job)
            listed.push_back(job);
    // Lowest wage first. The stable sort keeps jobs of equal wage in the catalogue's order, so
    // they do not change places between rebuilds.
    std::stable_sort(listed.begin(), listed.end(), [jobs](const auto& left, const auto& right) {
        return jobs->wage(left->name) < jobs->wage(right->name);
    });
    const auto& disabled = scene_->disabled_scroll_items();
    const auto group = disabled.find("job");
    // The scene's force flag overrides the disabled list, and a scene with no "job" group there
    // hides nothing.
    const bool check = !scene_->force_enable_scroll_items() && group != disabled.end();
    for (const sun_vale::JobsSceneObject::JobPtr& job : listed) {
        // A disabled job gets no button at all, unlike one whose conditions are not met, which is
        // listed under a cover.
        if (check && group->second.count(job->name) != 0)
            continue;
        auto data = boost::make_shared<ButtonData>();
        data->name = job->name;
        data->button = boost::make_shared<gui::ButtonWithSpots>();
        buttons_[job->name] = data;
        order_.push_back(job->name);
        build_job_button(*job, data->button);
        add_button(job->name, data->button, std::string());
    }
}

// Fills a new button or refills an existing one in place. The old spots are removed first, so a
// call after a shift replaces the progress and the wage instead of adding a second set.
void JobsScrollTreeControl::build_job_button(const Job& job, const boost::shared_ptr<gui::ButtonWithSpots>& button)
{
    if (!button)
        return;
    button->remove_spots();
    const sun_vale::JobsSceneObject* jobs = scene_ ? scene_->jobs.get() : nullptr;
    if (!jobs)
        return;
    const std::string p = jobs_design_path() + "/button";
    const auto images = sun_vale::scene_image_loader(*scene_);
    const auto fonts = sun_vale::game_font_loader(*scene_);
    button->add_spot(gui::make_image_button_spot(p + "/back", jobs_manager, images), 0);
    button->add_spot(sun_vale::make_image_progress_button_spot(p + "/progress", jobs_manager, images,
                                                               job_progress(*jobs, job)),
                     0);
    // The icon goes by the job's building, not by the job: "cityhall" gives
    // "gui/icons/job/cityhall_normal" and its three other states, so jobs in one building share an
    // icon.
    const std::string icon = "gui/icons/job/" + job.building;
    button->add_spot(gui::make_image_button_spot(scene_image(scene_, icon + "_normal"),
                                                 scene_image(scene_, icon + "_active"),
                                                 scene_image(scene_, icon + "_selected"),
                                                 scene_image(scene_, icon + "_disabled"), p + "/icon", jobs_manager,
                                                 images),
                     0);
    button->add_spot(gui::make_text_button_spot(job_button_label(job.name), p + "/title", jobs_manager, fonts), 0);
    orvel::TextParams wage;
    // Cut down to whole coins, so 12.7 shows as 12. The max comes first because converting a
    // negative float to an unsigned type is undefined.
    wage.set_uint(L"%wage%", static_cast<std::uint32_t>(std::max(0.0f, jobs->wage(job.name))));
    button->add_spot(gui::make_text_button_spot(sun_vale::screen_text("root/common/@wage", wage), p + "/wage",
                                                jobs_manager, fonts),
                     0);
    button->add_spot(gui::make_image_button_spot(p + "/coins", jobs_manager, images), 0);
    if (!job_available(&job))
        button->add_spot(gui::make_image_button_spot(p + "/unavailable_cover", jobs_manager, images), 0);
    if (scene_->hero && scene_->hero->params.job == job.name)
        button->add_spot(gui::make_image_button_spot(p + "/current_job", jobs_manager, images), 0);
    button->set_inside_by_rectangle(true);
    // Measured after the last spot is added, since the button's size is taken from the corner its
    // spots reach.
    const orvel::math::Point2<int> corner = button->spots_bottom_right();
    button->set_dimensions({corner.x, corner.y});
}

// Needs the job's conditions met and its building open. A building that the scene does not have
// blocks nothing, so such a job depends on its conditions alone.
bool JobsScrollTreeControl::job_available(const Job* job) const
{
    if (!job || !scene_ || !scene_->jobs || !scene_->jobs->conditions_met(job->name))
        return false;
    const auto building = sun_vale::find_building(*scene_, job->building);
    return !building || building->is_enabled();
}

// Gives the first visible button under the point in the order of buttons_, or null. The pointer
// belongs to buttons_ and is good only until the next rebuild.
JobsScrollTreeControl::ButtonData* JobsScrollTreeControl::button_at(const orvel::math::Point2<int>& point) const
{
    for (const auto& [name, data] : buttons_)
        if (data->button->visible() && data->button->inside(point))
            return data.get();
    return nullptr;
}

bool JobsScrollTreeControl::owns_button(const orvel::kiln::Control* control) const
{
    if (!control)
        return false;
    return std::any_of(buttons_.begin(), buttons_.end(),
                       [control](const auto& entry) { return entry.second->button.get() == control; });
}

// An unavailable job shows one missing requirement, the current job opens the work tab, and
// another available job becomes the current one. Whatever the outcome, the old message is cleared
// first and the work previews are hidden last.
void JobsScrollTreeControl::on_select(const std::string& name)
{
    show_message(L"");
    sun_vale::JobsSceneObject* jobs = scene_ ? scene_->jobs.get() : nullptr;
    sun_vale::HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const sun_vale::JobsSceneObject::JobPtr job = jobs ? jobs->find_job(name) : nullptr;
    if (job && hero) {
        const auto building = sun_vale::find_building(*scene_, job->building);
        if (!job_available(job.get())) {
            std::optional<sun_vale::RequirementData> shown;
            // A closed building is reported ahead of the job's own requirements, as meeting those
            // would not make the job available while it stays closed.
            if (building && !building->is_enabled()) {
                shown = building_disabled_requirement(building->name());
            } else {
                std::vector<sun_vale::RequirementData> requirements;
                sun_vale::RequirementsHelperSceneObject::make_requirements(
                    requirements, *scene_, sun_vale::job_properties_path(scene_->name(), job->name));
                // Keeps the first requirement that is not met; the later ones come up on further
                // presses, once that one is fulfilled.
                for (const sun_vale::RequirementData& requirement : requirements)
                    if (!requirement.allowed && !shown)
                        shown = requirement;
            }
            if (shown)
                show_requirement_help(host(), scene_, *shown);
        } else if (hero->params.job == job->name) {
            if (scroll_control)
                scroll_control->select_tab("do_work");
        } else {
            // The rebuild moves the current job mark to the new button. It waits for on_update
            // because it drops every button, which should not happen in the middle of handling a
            // selection.
            refresh_pending_ = true;
            hero->params.job = job->name;
            show_message_path("root/common/@new_job");
            WebStatistics::instance().post_event("job&name=" + job->name);
            // City hall jobs are worked from this same screen, so the work tab is added here. For
            // a job elsewhere the tab is removed, and the player may be offered the way to the
            // workplace.
            if (job->building == "cityhall") {
                if (BuildingScreenHost* screen = host())
                    screen->add_tab("do_work", boost::make_shared<DoWorkTabControl>(scene_), true);
            } else {
                if (scroll_control)
                    scroll_control->remove_tab("do_work");
                if (const auto tutorial = AHTutorialSceneObject::find(scene_))
                    tutorial->add_action("job-obtained-not-cityhall");
                // The offer is held back during the "task0" set. A scene without a tasks object
                // does not count as being in it, so the box is shown there.
                const bool first_tasks = scene_->tasks && scene_->tasks->current_task_set() == "task0";
                if (!first_tasks) {
                    orvel::TextParams params;
                    params.set_text(L"%building_name%",
                                    sun_vale::screen_text("root/building_names/@" + job->building));
                    help_box_ = sun_vale::create_message_box("yes; no", *scene_, "task_help_dialog",
                                                             sun_vale::screen_text("root/messages/@new_job_help", params),
                                                             nullptr);
                    if (help_box_) {
                        const orvel::math::Dimensions2<int> size = help_box_->content_size();
                        help_box_->set_dimensions(size);
                        const orvel::math::Dimensions2<int> app = gui::app_effective_size();
                        // Centred by halving the free space: a 400 by 200 box in a 1024 by 768
                        // application goes to (312, 284).
                        help_box_->set_position({(app.width - size.width) / 2, (app.height - size.height) / 2});
                        // The event carries a bare pointer, so help_box_ has to keep the box alive
                        // while it is on screen.
                        if (logic::ActionDispatcher* dispatcher = sun_vale::find_scene_dispatcher(*scene_))
                            dispatcher->dispatch(AttachControlEvent(help_box_.get(), 2, 1));
                    }
                }
            }
            sun_vale::play_sound("new_job", *scene_, false);
        }
    }
    hide_work_previews(scene_);
}

void JobsScrollTreeControl::on_update(float)
{
    if (refresh_pending_) {
        refresh_pending_ = false;
        init_buttons();
    }
    // The box is polled here for its answer, so the reply is handled on the first update after it
    // closes.
    if (help_box_ && help_box_->is_closed())
        answer_help_box();
}

void JobsScrollTreeControl::answer_help_box()
{
    // The local copy keeps the box alive long enough to read its button, while the emptied member
    // makes sure that one box is answered once.
    const boost::shared_ptr<gui::MessageBoxControl> box = help_box_;
    help_box_.reset();
    if (box->pressed_button() != "yes" || !scene_ || !scene_->hero || !scene_->jobs)
        return;
    // The job is looked up again from the hero, so the walk leads to the job held when the box is
    // answered.
    const sun_vale::JobsSceneObject::JobPtr job = scene_->jobs->find_job(scene_->hero->params.job);
    if (!job || !sun_vale::find_building(*scene_, job->building))
        return;
    if (scene_->requirements_helper)
        scene_->requirements_helper->set_target(job->building, "do_work", "", "");
    if (BuildingScreenHost* screen = host())
        screen->close_building_screen();
    // Described as a named action and run through the scene's dispatcher. The hero is to walk
    // there, not appear at once, and the arrival is to be reported.
    auto move = boost::make_shared<NamedProperties>("move_hero_to_building");
    move->set_value("action_delay", -1.0f);
    move->set_value("building_name", job->building);
    move->set_value("instantly", "false");
    move->set_value("call_on_arrive", "true");
    sun_vale::dispatch_custom_actions(sun_vale::ActionVector{move}, scene_);
}

void JobsScrollTreeControl::on_action(const logic::BaseAction& action)
{
    // Only the worked job's button is refilled. It stays in its place even if its wage has
    // changed, until the next full rebuild sorts the list again.
    if (action.id == jobs_job_maked_id) {
        const std::string current = scene_ && scene_->hero ? scene_->hero->params.job : std::string();
        const auto found = buttons_.find(current);
        const sun_vale::JobsSceneObject::JobPtr job = scene_->jobs ? scene_->jobs->find_job(current) : nullptr;
        if (found != buttons_.end() && job)
            build_job_button(*job, found->second->button);
        return;
    }
    // The cast is unchecked and relies on "custom_action" being the only other id registered in
    // the constructor; a third id would need its own branch above this line.
    const NamedProperties& custom = static_cast<const sun_vale::CustomAction&>(action).properties;
    if (custom.name == "visit_building") {
        std::string building;
        if (custom.get_value("building_name", building))
            refresh_pending_ = building == "cityhall";
    } else if (custom.name == "enable_scroll_item") {
        // A rebuild is asked for only when all three values are present, the group is "job" and
        // the item is being enabled. An action that disables a job leaves the list as it is until
        // another refresh.
        std::string group;
        std::string item;
        std::string enable;
        if (custom.get_value("group_name", group) && custom.get_value("item_name", item) &&
            custom.get_value("enable", enable) && enable == "true" && group == "job")
            refresh_pending_ = true;
    }
}

} // namespace orvel::kiln_game::ash_hollow
