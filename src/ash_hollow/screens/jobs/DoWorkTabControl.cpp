/*
 * Runs the page where the hero works one, two or three shifts at the current job. Building it
 * makes the labels, buttons and tooltip area, then fills in the figures for one shift and settles
 * which buttons show. Hovering a button rewrites the figures for its shifts and previews the
 * change on the HUD; leaving it goes back to one shift. The state struct holds it all, and its
 * build step runs again on each opening.
 */
#include "ash_hollow/screens/jobs/DoWorkTabControl.h"

#include "ash_hollow/hud/ParamPreviews.h"
#include "ash_hollow/screens/jobs/DoWorkTabControl_impl.h"
#include "ash_hollow/screens/jobs/WorkPreviews.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/NumberText.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/FakeDrawingControl.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/ImageProgressButtonSpot.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const work_manager = "common_property_manager_id";
const std::string work_design = "root/gui/work_control";
const std::string work_texts = "root/work_control/@";
// Index i in both arrays belongs to the button for i + 1 shifts, so the two lists must keep the
// same order.
const char* const work_button_paths[3] = {"/work_button", "/work_button_expert_2x", "/work_button_expert_3x"};
const char* const work_button_titles[3] = {"work", "work_expert_2x", "work_expert_3x"};

std::wstring work_value_text(const std::string& key, const wchar_t* placeholder, float value)
{
    orvel::TextParams params;
    // The costs come negated, and a job that costs nothing would read as "-0":
    // adding zero turns a negative zero into a plain one.
    params.set_text(placeholder, orvel::string_to_wstring(sun_vale::format_decimal_comma(value + 0.0f)));
    return sun_vale::screen_text(work_texts + key, params);
}

} // namespace

// Sets up only what a rebuild leaves alone: the page's layout and the picture behind the progress
// bar.
DoWorkTabControl::Impl::Impl(DoWorkTabControl* control, sun_vale::Scene* town) : owner(control), scene(town)
{
    design = std::make_unique<orvel::kiln::PropertyControlHolder>(owner, sun_vale::game_screen_path("do_work"),
                                                                  work_manager);
    progress_back_node =
        std::make_unique<orvel::kiln::KilnPropertyHolder>(work_design + "/progress_image_back", work_manager);
    // The updater writes a position straight into this object, so the struct must stay at one
    // address; the page holds it by unique_ptr.
    progress_back_position = progress_back_node->value<orvel::math::Point2<int>>(
        "position", {0, 0},
        orvel::properties::make_property_value_updater<orvel::math::Point2<int>>(
            [this](const orvel::math::Point2<int>& at) { progress_back_position = at; }));
    const std::string picture = progress_back_node->value("path", "");
    if (scene && !picture.empty())
        if (const auto images = sun_vale::scene_image_loader(*scene))
            progress_back = images->load(picture);
}

sun_vale::HeroSceneObject* DoWorkTabControl::Impl::hero() const
{
    return scene ? scene->hero.get() : nullptr;
}

sun_vale::JobsSceneObject* DoWorkTabControl::Impl::jobs() const
{
    return scene ? scene->jobs.get() : nullptr;
}

// Without a scene there is no font loader to ask, so neither the spot nor its recorded text is
// made. The text is also kept in shown, since text() reads it from there.
void DoWorkTabControl::Impl::make_text(const std::string& spot, const std::wstring& text)
{
    if (!scene)
        return;
    texts[spot] = boost::make_shared<gui::TextButtonSpot>(text, work_design + "/" + spot, work_manager,
                                                          sun_vale::game_font_loader(*scene), true);
    shown[spot] = text;
}

void DoWorkTabControl::Impl::set_text(const std::string& spot, const std::wstring& text)
{
    const auto found = texts.find(spot);
    if (found == texts.end()) {
        make_text(spot, text);
        return;
    }
    found->second->set_text(text);
    shown[spot] = text;
}

// Old buttons are detached first, as the page was handed bare pointers and the assignment into the
// array below can destroy them.
void DoWorkTabControl::Impl::make_buttons()
{
    for (const boost::shared_ptr<gui::ButtonWithSpots>& old : buttons)
        if (old)
            old->detach();
    for (int i = 0; i < 3; ++i) {
        const std::string path = work_design + work_button_paths[i];
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        button->set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
            button.get(), path, button->position(), button->dimensions(), work_manager));
        if (scene) {
            button->add_spot(gui::make_image_button_spot(path + "/back", work_manager,
                                                         sun_vale::scene_image_loader(*scene)),
                             0);
            button->add_spot(boost::make_shared<gui::TextButtonSpot>(
                                 sun_vale::screen_text(work_texts + work_button_titles[i]), path + "/title",
                                 work_manager, sun_vale::game_font_loader(*scene), true),
                             0);
        }
        button->set_sound("");
        button->set_inside_by_rectangle(true);
        // Copied into both callbacks, since i changes with the loop: button 0 works 1 shift,
        // button 2 works 3. The page is captured as a bare pointer, so the buttons must not call
        // back after it is gone.
        const int shifts = i + 1;
        DoWorkTabControl* page = owner;
        button->set_callback([page, shifts] { page->work(shifts); });
        button->set_activation_callback([page, shifts](bool over) { page->hover(over, shifts); });
        owner->attach(button.get());
        buttons[static_cast<std::size_t>(i)] = button;
    }
    buttons[2]->set_visible(false);
}

// The order counts. Labels are made before update_values fills them, the buttons before
// refresh_progress_tooltip shows or hides them, and the tooltip area before it is given its
// tooltip. Without a hero, a catalogue or a known job, the morale and mana labels are left out.
void DoWorkTabControl::Impl::build()
{
    const sun_vale::HeroSceneObject* town_hero = hero();
    const sun_vale::JobsSceneObject* catalogue = jobs();
    const sun_vale::JobsSceneObject::JobPtr job =
        town_hero && catalogue ? catalogue->find_job(town_hero->params.job) : nullptr;
    texts.clear();
    shown.clear();
    make_text("job_name", sun_vale::screen_text("root/job_names/@" + (town_hero ? town_hero->params.job : "")));
    make_text("wage", sun_vale::screen_text(work_texts + "wage"));
    make_text("wage_value", L"");
    make_text("expert", sun_vale::screen_text(work_texts + "expert"));
    make_text("progress", sun_vale::screen_text(work_texts + "progress"));
    refresh_progress();
    make_buttons();
    if (job) {
        make_text("morale", sun_vale::screen_text(work_texts + "morale"));
        make_text("mana", sun_vale::screen_text(work_texts + "mana"));
        make_text("morale_value", work_value_text("morale_value", L"%value%", -job->morale));
        make_text("mana_value", work_value_text("mana_value", L"%value%", -job->mana));
    }
    if (tooltip_area)
        tooltip_area->detach();
    // The progress label is drawn as a spot, so a separate control of the same place and size
    // carries its tooltip.
    tooltip_area = boost::make_shared<orvel::kiln::FakeDrawingControl>();
    if (const auto& label = texts["progress"]) {
        tooltip_area->set_position(label->position(gui::ButtonWithSpots::State::normal));
        tooltip_area->set_dimensions(label->dimensions(gui::ButtonWithSpots::State::normal));
    }
    owner->attach(tooltip_area.get());
    owner->update_values(1);
    refresh_progress_tooltip();
}

void DoWorkTabControl::Impl::refresh_progress()
{
    progress = 0.0f;
    const sun_vale::HeroSceneObject* town_hero = hero();
    const sun_vale::JobsSceneObject* catalogue = jobs();
    const sun_vale::JobsSceneObject::JobPtr job =
        town_hero && catalogue ? catalogue->find_job(town_hero->params.job) : nullptr;
    // The share of the experience needed, kept within 0 and 1: 10 of 40 gives 0.25, and 50 of 40
    // gives 1. A job that needs none counts as complete, which also avoids dividing by zero;
    // without a job it stays 0.
    if (job && job->times_to_expert > 0)
        progress = std::clamp(static_cast<float>(catalogue->experience(job->name)) /
                                  static_cast<float>(job->times_to_expert),
                              0.0f, 1.0f);
    else if (job)
        progress = 1.0f;
    progress_spot = scene ? sun_vale::make_image_progress_button_spot(work_design + "/progress_image", work_manager,
                                                                      sun_vale::scene_image_loader(*scene), progress)
                          : nullptr;
}

void DoWorkTabControl::Impl::refresh_progress_tooltip()
{
    const sun_vale::HeroSceneObject* town_hero = hero();
    const sun_vale::JobsSceneObject* catalogue = jobs();
    const std::string job = town_hero ? town_hero->params.job : std::string();
    // The catalogue is asked about expertise only for a job it can find. The flag is kept because
    // on_draw reads it too, to choose between the expert label and the progress bar.
    expert = catalogue && catalogue->find_job(job) && catalogue->is_expert(job);
    if (tooltip_area && scene) {
        orvel::kiln::KilnPropertyHolder node(work_design + "/tooltip", work_manager);
        const int width = node.int_value("max_width", 1024);
        const std::wstring text =
            sun_vale::screen_text(work_texts + (expert ? "progress_tooltip_expert" : "progress_tooltip"));
        tooltip_area->set_tooltip(sun_vale::create_tooltip(text, width, *scene));
    }
    // Strictly more than the limit: with a limit of 20, a count of 20 is not enough and 21 is.
    const bool three = catalogue && catalogue->find_job(job) &&
                       catalogue->expert_work(job) > catalogue->expert_3x_jobs_count;
    if (buttons[1])
        buttons[1]->set_visible(expert);
    if (buttons[2])
        buttons[2]->set_visible(three);
    // Reported on every refresh that finds an expert, not just the first.
    if (expert)
        if (const auto tutorial = AHTutorialSceneObject::find(scene))
            tutorial->add_action("job-2x-appeared");
}

void DoWorkTabControl::Impl::draw_text(Kiln::Graphics* graphics, const std::string& spot)
{
    // The morale and mana labels do not exist without a job, so a name not found is normal here
    // and draws nothing.
    const auto found = texts.find(spot);
    if (found != texts.end())
        found->second->draw(graphics, gui::ButtonWithSpots::State::normal);
}

DoWorkTabControl::DoWorkTabControl(sun_vale::Scene* scene) : impl_(std::make_unique<Impl>(this, scene))
{
    // Called here and not from the struct's constructor, because build calls update_values on the
    // page, which reads impl_.
    impl_->build();
}

// Done while the page is still whole: it was given bare pointers to these controls, and impl_
// drops its hold on them next.
DoWorkTabControl::~DoWorkTabControl()
{
    for (const boost::shared_ptr<gui::ButtonWithSpots>& button : impl_->buttons)
        if (button)
            button->detach();
    if (impl_->tooltip_area)
        impl_->tooltip_area->detach();
}

// Rebuilds in full, so a job or experience changed since the last opening shows.
void DoWorkTabControl::on_opened()
{
    impl_->build();
}

bool DoWorkTabControl::uses_scroll_bar()
{
    return false;
}

void DoWorkTabControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    Impl& d = *impl_;
    for (const char* spot : {"job_name", "wage", "wage_value", "morale", "morale_value", "mana", "mana_value"})
        d.draw_text(graphics, spot);
    if (d.expert) {
        d.draw_text(graphics, "expert");
        return;
    }
    // Drawn before the progress spot, so the filled part lies on top.
    if (d.progress_back)
        graphics->DrawImage(d.progress_back.get(), d.progress_back_position.x, d.progress_back_position.y);
    d.draw_text(graphics, "progress");
    if (d.progress_spot)
        d.progress_spot->draw(graphics, gui::ButtonWithSpots::State::normal);
}

// Leaves the figures as they are while busy or without a job. Costs are negated for show: a morale
// of -5 over 2 shifts reads as 10, and a wage of 12.5 as 25.
void DoWorkTabControl::update_values(int shifts)
{
    Impl& d = *impl_;
    if (d.busy)
        return;
    const sun_vale::HeroSceneObject* hero = d.hero();
    const sun_vale::JobsSceneObject* jobs = d.jobs();
    const sun_vale::JobsSceneObject::JobPtr job = hero && jobs ? jobs->find_job(hero->params.job) : nullptr;
    if (!job)
        return;
    const float n = static_cast<float>(shifts);
    d.set_text("morale_value", work_value_text("morale_value", L"%value%", -job->morale * n));
    d.set_text("mana_value", work_value_text("mana_value", L"%value%", -job->mana * n));
    d.set_text("wage_value", work_value_text("wage_value", L"%wage%", jobs->wage(job->name) * n));
}

void DoWorkTabControl::hover(bool over, int shifts)
{
    Impl& d = *impl_;
    if (!over) {
        hide_work_previews(d.scene);
        update_values(1);
        return;
    }
    const sun_vale::HeroSceneObject* hero = d.hero();
    const sun_vale::JobsSceneObject* jobs = d.jobs();
    // A job found means that the hero, and with it the scene, is not null, so the scene can be
    // dereferenced. The preview takes the job's own signs, not the negated ones in the text: -5
    // over 2 shifts goes in as -10.
    if (const sun_vale::JobsSceneObject::JobPtr job = hero && jobs ? jobs->find_job(hero->params.job) : nullptr)
        show_work_preview(*d.scene, job->morale * static_cast<float>(shifts), job->mana * static_cast<float>(shifts));
    update_values(shifts);
}

// Shifts count from 1 and the array from 0, so 1 gives the first button; a number outside 1 to 3
// gives null.
gui::ButtonWithSpots* DoWorkTabControl::work_button(int shifts) const
{
    if (shifts < 1 || shifts > 3)
        return nullptr;
    return impl_->buttons[static_cast<std::size_t>(shifts - 1)].get();
}

// Returns the recorded string, not one read back from the spot; a label that was not made gives an
// empty string.
std::wstring DoWorkTabControl::text(const std::string& spot) const
{
    const auto found = impl_->shown.find(spot);
    return found == impl_->shown.end() ? std::wstring() : found->second;
}

float DoWorkTabControl::progress() const
{
    return impl_->progress;
}

bool DoWorkTabControl::busy() const
{
    return impl_->busy;
}

} // namespace orvel::kiln_game::ash_hollow
