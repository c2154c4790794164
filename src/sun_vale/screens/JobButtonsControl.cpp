/*
 * Shows the job catalogue as a grid of buttons and turns cursor input into job changes, dialogs
 * and tooltips. The constructor reads the layout properties, builds the grid and nests content_
 * inside panel_ inside this control. A press ends in on_job_button, which changes the hero's job
 * or opens a message box; on_update later reads the box's answer and does the postponed rebuild.
 * hovered_button_ and pressed_button_ are bare pointers into buttons_, so code that replaces the
 * list must reset them first.
 */
#include "sun_vale/screens/JobButtonsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/ImageProgressButtonSpot.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TutorialSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const job_manager = "common_property_manager_id";

// Gives an empty pointer when the scene has no resources object, so a caller that uses the image
// itself must check it.
boost::shared_ptr<Kiln::Image> job_image(const Scene& scene, const std::string& name)
{
    const auto resources = scene_resources(scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

// Lets a caller pick a fallback text. Without a skin instance the answer is false, which also
// leads to the fallback.
bool job_text_exists(const std::string& element, const std::string& attribute)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return skin && skin->text_exists(element, attribute);
}

// Open, and not held back on the first day of a game with a tutorial.
bool job_building_offered(const Scene& scene, const std::string& name)
{
    // With a tutorial, day 0 gives false even for an enabled building and day 1 gives true;
    // without a tutorial the day does not matter.
    const boost::shared_ptr<BuildingSceneObject> building = find_building(scene, name);
    return building && building->is_enabled() && (scene.days > 0 || !scene.tutorial);
}

} // namespace

boost::shared_ptr<BuildingSceneObject> find_building(const Scene& scene, const std::string& name)
{
    // The locked pointer keeps the building alive for as long as the caller holds it.
    return scene.find_building(name).lock();
}

std::string building_for_skill(const std::string& skill)
{
    // The result is looked up as a building name and also becomes the walk target, so its spelling
    // has to match the scene's building name letter for letter.
    if (skill == "intellect" || skill == "magic_strength" || skill == "charm")
        return "colledge";
    if (skill == "discipline" || skill == "health")
        return "arena";
    return {};
}

JobButtonsControl::JobButtonsControl(Scene* scene) : scene_(scene), path_(game_screen_path("job"))
{
    orvel::ProfileScope profile("JobButtonsControl::ctor");
    // The three holders come first because settings_ and recreate_buttons read their values
    // through them. Each covers its own property node: the screen, its panel and its scroll bar.
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, job_manager);
    panel_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(&panel_, path_ + "/panel", job_manager);
    scroll_holder_ =
        std::make_unique<orvel::kiln::PropertyControlHolder>(&scroll_bar_, path_ + "/scroll", job_manager);
    settings_.read(*holder_);
    if (scene_) {
        back_image_ = job_image(*scene_, "gui/windows/job_perk_back");
        if (const auto resources = game_resources(*scene_))
            init_scroll_bar(scroll_bar_, *resources);
    }
    // The bar is given the address of a member, which the destructor takes back.
    scroll_bar_.set_scrollable(&scrolling_);
    if (orvel::kiln::startup_config::design_mode.get()) {
        // In design mode the bar's width is set to its preferred width, while its height only
        // grows: with a preferred height of 40, a bar 300 high stays at 300 and one 20 high
        // becomes 40.
        const orvel::math::Dimensions2<int> least = scroll_bar_.preferred_dimensions();
        scroll_holder_->set_dimensions({least.width, std::max(scroll_bar_.dimensions().height, least.height)});
        if (back_image_)
            holder_->set_dimensions({back_image_->GetWidth(), back_image_->GetHeight()});
    }
    recreate_buttons();
    panel_.attach(&content_);
    attach(&panel_);
    attach(&scroll_bar_);
    // The title's font loader comes from the scene, so a control without a scene has no title.
    if (scene_) {
        auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@building_jobs"),
                                                     path_ + "/title/text", job_manager, game_font_loader(*scene_));
        title->set_text_style("root/common/text_styles/title");
        title_spots_.add_spot(title);
    }
}

JobButtonsControl::~JobButtonsControl()
{
    // scrolling_ is declared after scroll_bar_ and is therefore destroyed before it; clearing the
    // pointer keeps the bar from holding the address of a dead object.
    scroll_bar_.set_scrollable(nullptr);
    tooltip_.reset();
    go_work_box_.reset();
    not_enough_box_.reset();
    // Controls are detached from the inside out: buttons from content_, content_ from panel_, then
    // panel_ and the bar from this control. The buttons are shared, so one held elsewhere can
    // outlive this object.
    for (const auto& data : buttons_)
        data->button->detach();
    content_.detach();
    panel_.detach();
    scroll_bar_.detach();
}

const std::string& JobButtonsControl::building_name() const
{
    // The function returns a reference, so the string must outlive the call.
    static const std::string name = "ratusha";
    return name;
}

// Replaces the whole grid from the current catalogue, hero and building states. It destroys the
// existing buttons, so it must not run inside one of their callbacks; those set rebuild_pending_
// instead.
void JobButtonsControl::recreate_buttons()
{
    // The names are copied out before buttons_.clear() frees the data behind both pointers. The
    // loop below sets the pointers again by name, and they stay null if the job is no longer
    // listed.
    const std::string hovered = hovered_button_ ? hovered_button_->name : std::string();
    const std::string pressed = pressed_button_ ? pressed_button_->name : std::string();
    hovered_button_ = nullptr;
    pressed_button_ = nullptr;
    const orvel::math::Vector2<int> offset = holder_->value("button_offset", orvel::math::Vector2<int>(0, 0));
    unsigned cols = read_unsigned(*holder_, "cols", 3u);
    // The grid needs at least one column, so a configured 0 counts as 1.
    if (cols == 0)
        cols = 1;
    const orvel::math::Point2<int> first = panel_holder_->value("first_position", orvel::math::Point2<int>(0, 0));
    JobsSceneObject* jobs = scene_ ? scene_->jobs.get() : nullptr;
    std::vector<JobsSceneObject::JobPtr> list;
    if (jobs)
        for (unsigned i = 0; i < jobs->job_names.size(); ++i)
            if (JobsSceneObject::JobPtr job = jobs->job_at(i))
                list.push_back(job);
    {
        orvel::ProfileScope sort_profile("JobButtonsControl::ctor::job_sort");
        // Only a strictly lower base wage moves a job forward: equal wages
        // keep the catalogue's order, and the expert bonus plays no part.
        std::stable_sort(list.begin(), list.end(),
                         [](const JobsSceneObject::JobPtr& a, const JobsSceneObject::JobPtr& b) {
                             // With catalogue wages A 30, B 20 and C 20 the order becomes B, C, A.
                             return a->wage < b->wage;
                         });
    }
    for (const auto& data : buttons_)
        data->button->detach();
    buttons_.clear();
    // Without a scene or a catalogue the function returns just below, leaving the content at the
    // size of its margin alone.
    content_.set_dimensions({first.x, first.y});
    if (!scene_ || !jobs)
        return;
    const auto images = scene_image_loader(*scene_);
    const auto fonts = game_font_loader(*scene_);
    const HeroSceneObject* hero = scene_->hero.get();
    const std::string current = hero ? hero->params.job : std::string();
    orvel::math::Point2<int> extent(0, 0);
    for (const JobsSceneObject::JobPtr& job : list) {
        // The job's conditions come first, then its building must be enabled. If no such building
        // is found, the conditions alone decide.
        bool available = jobs->conditions_met(job->name);
        const bool is_current = current == job->name;
        if (available)
            if (const auto building = find_building(*scene_, job->building))
                available = building->is_enabled();
        // Each entry is allocated on its own, so the bare pointers taken below stay valid when
        // buttons_ grows and moves its elements.
        auto data = boost::make_shared<ButtonData>();
        data->name = job->name;
        data->enabled = available;
        data->button = boost::make_shared<gui::ButtonWithSpots>();
        if (data->name == hovered)
            hovered_button_ = data.get();
        if (data->name == pressed)
            pressed_button_ = data.get();
        gui::ButtonWithSpots& button = *data->button;
        // An unavailable job takes all its spots from the "_deny" property nodes, so its layout
        // can differ as well as its picture.
        const std::string p = path_ + "/button" + (available ? "" : "_deny");
        button.add_spot(gui::make_image_button_spot(p + "/back", job_manager, images), 0);
        // Measured while the button holds nothing but its background, so labels and icons added
        // later do not widen the grid's spacing.
        const orvel::math::Point2<int> cell_corner = button.spots_bottom_right();
        const orvel::math::Dimensions2<int> cell(cell_corner.x, cell_corner.y);
        // A job that needs no practice counts as complete, which also avoids dividing by zero.
        // Otherwise 7 of 20 times gives 0.35, shown below as 35 percent.
        float progress = job->times_to_expert == 0
                             ? 1.0f
                             : static_cast<float>(jobs->experience(job->name)) /
                                   static_cast<float>(job->times_to_expert);
        // Experience can exceed the need: 25 of 20 gives 1.25, cut to exactly 1.0, which lets the
        // comparison with 1.0f below pick the completed text.
        progress = std::clamp(progress, 0.0f, 1.0f);
        // The current job shows its progress even at zero; other jobs show it only once there is
        // some.
        if (progress > 0 || is_current) {
            button.add_spot(boost::make_shared<ImageProgressButtonSpot>(p + "/progress", job_manager, images, progress),
                            0);
            std::wstring text;
            if (progress == 1.0f) {
                text = screen_text("root/job/@in_progress_complete");
            } else {
                orvel::TextParams params;
                params.set_uint(L"%percent%", static_cast<std::uint32_t>(std::lround(progress * 100.0f)));
                text = screen_text("root/job/@in_progress", params);
            }
            button.add_spot(boost::make_shared<gui::TextButtonSpot>(text, p + "/in_progress", job_manager, fonts, true),
                            0);
        }
        if (is_current)
            button.add_spot(gui::make_image_button_spot(p + "/your_job", job_manager, images), 0);
        // A text written specially for the button is preferred; the general job name is the
        // fallback.
        const std::wstring job_label = job_text_exists("root/job_button_names", job->name)
                                           ? screen_text("root/job_button_names/@" + job->name)
                                           : screen_text("root/job_names/@" + job->name);
        button.add_spot(boost::make_shared<gui::TextButtonSpot>(job_label, p + "/job_name", job_manager, fonts, true), 0);
        button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/building_names/@" + job->building),
                                                                p + "/building_name", job_manager, fonts, true),
                        0);
        orvel::TextParams wage;
        // The fraction is dropped, not rounded, so 12.9 shows as 12. Negative wages become 0
        // before the cast, since converting a negative float to an unsigned type is undefined.
        wage.set_uint(L"%wage%", static_cast<std::uint32_t>(std::max(0.0f, std::trunc(jobs->wage(job->name)))));
        button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@wage", wage), p + "/wage",
                                                                job_manager, fonts, true),
                        0);
        const std::string icon = "gui/icons/job/" + job->building;
        button.add_spot(gui::make_image_button_spot(job_image(*scene_, icon + "_normal"),
                                                    job_image(*scene_, icon + "_active"),
                                                    job_image(*scene_, icon + "_selected"),
                                                    job_image(*scene_, icon + "_disabled"), p + "/icon", job_manager,
                                                    images),
                        0);
        // Measured again now that all spots are in, so the button's own area covers its labels and
        // icon too. The extent below depends on this size.
        const orvel::math::Point2<int> corner = button.spots_bottom_right();
        button.set_dimensions({corner.x, corner.y});
        const std::string name = job->name;
        // The name and the availability are captured by value because the press comes long after
        // this loop's variables are gone. Availability therefore stays as it was at this build
        // until the next one.
        button.set_callback([this, name, available] { on_job_button(name, available); });
        button.enable_hand_cursor();
        // buttons_.size() is this button's index in the grid only until it is pushed below, so the
        // position has to be set first.
        button.set_position(grid_position(buttons_.size(), cols, first, offset, cell));
        extent.x = std::max(extent.x, button.position().x + button.dimensions().width);
        extent.y = std::max(extent.y, button.position().y + button.dimensions().height);
        content_.attach(&button);
        buttons_.push_back(data);
    }
    // Repeats the first position as a margin on the far sides: a first position of (10, 10) and an
    // extent of (310, 500) give 320 by 510.
    content_.set_dimensions({extent.x + first.x, extent.y + first.y});
}

void JobButtonsControl::on_job_button(const std::string& name, bool enabled)
{
    // Clears the message of an earlier press, so that it does not stay beside a new dialog.
    show_message(L"");
    if (!scene_)
        return;
    HeroSceneObject* hero = scene_->hero.get();
    if (enabled) {
        if (!hero)
            return;
        // The job is already held, so nothing changes here; the box's answer is picked up in
        // on_update.
        if (hero->params.job == name) {
            go_work_box_ = create_message_box("yes; no", *scene_, "go_work", screen_text("root/job/@go_work"), {});
            if (go_work_box_)
                place_dialog(*go_work_box_, *scene_);
            return;
        }
        // The job is taken at once, but the buttons still show the old one until the next update
        // rebuilds them.
        hero->params.job = name;
        show_message(screen_text("root/common/@new_job"));
        rebuild_pending_ = true;
        play_sound("new_job", *scene_, false);
        return;
    }
    open_requirement_dialog(name);
}

// Goes through the job's requirements in order and stops at the first unmet one it can explain.
// Unmet ones of other kinds, or whose building is not on offer, are passed over, so a later
// requirement may supply the text.
void JobButtonsControl::open_requirement_dialog(const std::string& job)
{
    std::vector<RequirementData> requirements;
    RequirementsHelperSceneObject::make_requirements(requirements, *scene_,
                                                     job_properties_path(scene_->name(), job));
    std::wstring text;
    std::string buttons;
    std::string target;
    bool found = false;
    for (const RequirementData& requirement : requirements) {
        if (requirement.allowed)
            continue;
        // For an item requirement the group serves as the name of the building to walk to.
        if (requirement.type == requirement_item_exist) {
            if (!job_building_offered(*scene_, requirement.group))
                continue;
            orvel::TextParams params;
            params.set_text(L"%item_name%", screen_text("root/goods_names/@" + requirement.name));
            text = screen_text("root/not_enough_dialog/@job_need_item", params);
            buttons = "yes; no";
            target = requirement.group;
        } else if (requirement.type == requirement_enough_skill) {
            const std::string building = building_for_skill(requirement.name);
            if (!job_building_offered(*scene_, building))
                continue;
            const HeroSceneObject* hero = scene_->hero.get();
            orvel::TextParams params;
            params.set_text(L"%skill_name%", screen_text("root/skill_names/@" + requirement.name));
            params.set_int(L"%value%", round_for_text(requirement.value));
            // Without a hero the current value is shown as 0.
            params.set_int(L"%current_value%", round_for_text(hero ? hero->param(requirement.name) : 0.0f));
            text = screen_text("root/not_enough_dialog/@job_need_skill_value", params);
            buttons = "yes; no";
            target = building;
        } else if (requirement.type == requirement_job_expert) {
            // Expertise in another job has no building to send the hero to, so the box offers only
            // "ok" and no target is kept.
            orvel::TextParams params;
            params.set_text(L"%job_name%", screen_text("root/job_names/@" + requirement.name));
            text = screen_text("root/not_enough_dialog/@job_expert", params);
            buttons = "ok";
            target.clear();
        } else {
            continue;
        }
        found = true;
        break;
    }
    // No unmet requirement could be explained, so a plain message takes the place of the dialog.
    if (!found) {
        show_message(screen_text("root/common/@cant_job_now"));
        return;
    }
    not_enough_box_ = create_message_box(buttons, *scene_, "not_enough_dialog", text, {});
    if (!not_enough_box_)
        return;
    place_dialog(*not_enough_box_, *scene_);
    // Stored only once the box exists, because on_update hands the box and the target on together.
    target_building_ = target;
}

void JobButtonsControl::on_update(float)
{
    // The answer is read before the box is released, and the box is released before acting on it,
    // so one answer is handled once.
    if (go_work_box_ && go_work_box_->is_closed()) {
        const bool yes = go_work_box_->pressed_button() == "yes";
        go_work_box_.reset();
        if (yes) {
            close_callback();
            // The job is looked up from the hero at the time of the answer, not from the button
            // that was pressed. Without jobs, a hero or a matching job the screen still closes,
            // but no walk is dispatched.
            JobsSceneObject* jobs = scene_ ? scene_->jobs.get() : nullptr;
            const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
            if (jobs && hero)
                if (const JobsSceneObject::JobPtr job = jobs->find_job(hero->params.job))
                    dispatch_custom_actions(ActionVector{walk_to_building_record(job->building)}, scene_);
        }
    }
    settle_not_enough_box(not_enough_box_, target_building_, scene_);
    if (rebuild_pending_) {
        // Cleared before the rebuild, so a request raised during it would be kept for the next
        // update.
        rebuild_pending_ = false;
        recreate_buttons();
    }
}

void JobButtonsControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // The title is drawn after the background so that it lies on top.
    if (back_image_)
        graphics->DrawImage(back_image_.get(), 0, 0);
    title_spots_.draw(graphics);
}

orvel::kiln::AcceptResult JobButtonsControl::accepts(const orvel::kiln::events::Event& event)
{
    return accept_cursor_events(event);
}

JobButtonsControl::ButtonData* JobButtonsControl::button_at(const orvel::math::Point2<int>& point)
{
    return grid_button_at(buttons_, point);
}

// Forgetting the hovered button along with the tooltip matters: otherwise update_tooltip would see
// the same button on the cursor's return and build no new tooltip.
void JobButtonsControl::drop_tooltip()
{
    tooltip_.reset();
    hovered_button_ = nullptr;
}

orvel::kiln::HandleResult JobButtonsControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("JobButtonsControl::handle");
    return handle_grid_cursor(
        event, scroll_bar_, buttons_, pressed_button_,
        [this](const orvel::math::Point2<int>& at) { return update_tooltip(at); }, [this] { drop_tooltip(); },
        [this] { drop_tooltip(); });
}

// Rebuilds the tooltip only when the cursor reaches a different button. The result tells whether
// the point is inside the control, not whether a tooltip is shown.
bool JobButtonsControl::update_tooltip(const orvel::math::Point2<int>& point)
{
    if (!inside(point)) {
        drop_tooltip();
        return false;
    }
    ButtonData* data = button_at(point);
    // Also true when both are null, as when the cursor moves across the gaps between buttons.
    if (data == hovered_button_)
        return true;
    tooltip_.reset();
    hovered_button_ = data;
    if (!data || !scene_)
        return true;
    JobsSceneObject* jobs = scene_->jobs.get();
    const JobsSceneObject::JobPtr job = jobs ? jobs->find_job(data->name) : nullptr;
    if (!job)
        return true;
    const HeroSceneObject* hero = scene_->hero.get();
    const bool is_current = hero && hero->params.job == job->name;
    std::vector<RequirementData> requirements;
    // Worked out afresh at each hover, unlike the availability stored in the button at its build.
    RequirementsHelperSceneObject::make_requirements(requirements, *scene_,
                                                     job_properties_path(scene_->name(), job->name));
    // A closed building is not among the job's own requirements, so it is added as one more unmet
    // row. A building that is not found adds nothing.
    if (const auto building = find_building(*scene_, job->building))
        if (!building->is_enabled()) {
            RequirementData closed;
            closed.text = screen_text("root/job/info/@building_disabled");
            closed.allowed = false;
            closed.type = requirement_building_disabled;
            requirements.push_back(closed);
        }
    const std::string t = path_ + "/tooltip";
    const auto fonts = game_font_loader(*scene_);
    gui::SpotsPanel spots;
    std::wstring title = screen_text("root/job_names/@" + job->name);
    if (is_current)
        title += screen_text("root/job/@your_job");
    spots.add_spot(gui::make_spots_panel_text_spot(title, t + "/title", job_manager, fonts));
    int y = 0;
    orvel::TextParams morale;
    // The number is shown without its sign, which the chosen text conveys instead: a morale of -3
    // uses "negative_morale" with 3.
    morale.set_int(L"%morale%", std::abs(round_for_text(job->morale)));
    const char* kind = job->morale < 0 ? "negative_morale" : job->morale > 0 ? "positive_morale" : "zero_morale";
    auto morale_spot = gui::make_spots_panel_text_spot(screen_text(std::string("root/job/info/@") + kind, morale),
                                                       t + "/" + kind, job_manager, fonts);
    morale_spot->set_offset({0, y});
    orvel::math::Dimensions2<int> morale_size;
    morale_spot->dimensions(morale_size);
    spots.add_spot(morale_spot);
    y += morale_size.height;
    add_requirement_rows(spots, *scene_, t, screen_text("root/job/info/@requirements_text"), requirements, y);
    tooltip_ = make_info_tooltip(spots, *scene_);
    if (!tooltip_)
        return true;
    // Reads the tooltip's own property node for its placement and is needed only during this call.
    orvel::kiln::KilnPropertyHolder node(t, job_manager);
    place_item_tooltip(*tooltip_, node, *scene_);
    return true;
}

} // namespace orvel::kiln_game::sun_vale
