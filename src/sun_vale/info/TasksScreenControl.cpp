/*
 * Builds a window of clickable task lines and answers clicks with message boxes. The constructor
 * turns the scene's active tasks into lines through add_task_line_(), and each line's callback
 * leads to on_task_clicked(). That method picks a text and hands the box to show_help_box_(),
 * which stores it in help_box_ with its task in help_task_. on_update() watches the stored box,
 * and once it is closed a "yes" starts the hero's walk and closes the window.
 */
#include "sun_vale/info/TasksScreenControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/common/ImageUtils.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/info/InfoScreenEvents.h"
#include "sun_vale/map/MapCharacterTaskSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const std::string tasks_screen_manager = "common_property_manager_id";

bool tasks_screen_design_mode()
{
    return orvel::kiln::startup_config::design_mode.get();
}

bool building_on_map(const Scene& scene, const std::string& building)
{
    // find_building() gives a weak pointer, so the building counts as present only if it can be
    // locked at this moment. The empty name is turned away before the search.
    return !building.empty() && scene.find_building(building).lock() != nullptr;
}

// The help text of a task whose building is not on the map; empty when the
// task gets no box.
std::string off_map_help_text(const BaseTaskSceneObject& task, const std::string& building)
{
    if (building == "spend_money")
        return "root/messages/@spend_money_task_help";
    if (building == "skill_value")
        return "root/messages/@skill_value_task_help";
    if (building == "remove_clouds")
        return "root/messages/@remove_clouds_task_help";
    if (building == "heal_river")
        return "root/messages/@heal_river_task_help";
    // This case goes by the task's type, not by its target name, so it is reached for a target
    // that matched none of the names above.
    if (dynamic_cast<const MapCharacterTaskSceneObject*>(&task))
        return "root/messages/@map_character_task_help";
    return {};
}

// The hero walks (not instantly) to the building and calls on arrival; the
// delay in the "%0.2f" form every code-made action has.
boost::shared_ptr<NamedProperties> walk_record(const std::string& building)
{
    auto walk = boost::make_shared<NamedProperties>("move_hero_to_building");
    walk->set_value("action_delay", "-1.00");
    walk->set_value("building_name", building);
    walk->set_value("instantly", "false");
    walk->set_value("call_on_arrive", "true");
    return walk;
}

} // namespace

TasksScreenControl::TasksScreenControl(Scene& scene)
    : scene_(&scene), title_panel_(std::make_unique<gui::SpotsPanel>())
{
    const std::string path = game_screen_path("tasks");
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, path, orvel::math::Point2<int>(0, 0), orvel::math::Dimensions2<int>(window_width(), window_height()),
        tasks_screen_manager);
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene);
    if (resources)
        window_picture_ = resources->image("gui/windows/task_window");
    // In design mode the window takes the size of its picture; otherwise the size that came
    // through the holder stands.
    if (tasks_screen_design_mode() && window_picture_)
        holder_->set_dimensions({window_picture_->GetWidth(), window_picture_->GetHeight()});

    if (scene.tasks) {
        const CurrentTasks::TaskList& tasks = scene.tasks->current_tasks();
        task_lines_.reserve(tasks.size());
        // The position number comes from the list index, not from the count of lines made: with an
        // active, an inactive and an active task the lines use "task_1" and "task_3". Null entries
        // are skipped and also use up their number.
        for (std::size_t i = 0; i < tasks.size(); ++i)
            if (tasks[i] && tasks[i]->is_active())
                add_task_line_(tasks[i], i + 1);
    }

    ok_button_ = make_spots_button(*this, path + "/exit", tasks_screen_manager, screen_text("root/common/@ok"),
                                   false, scene);
    ok_button_->set_callback([this] { close(); });

    auto title = boost::make_shared<gui::SpotsPanelTextSpot>(path + "/title/text", tasks_screen_manager,
                                                             game_font_loader(scene));
    title->set_text(screen_text("root/screens/titles/@tasks"));
    title->set_text_style(title_text_style());
    title->register_properties();
    title_panel_->add_spot(title);
}

TasksScreenControl::~TasksScreenControl()
{
    // The holder writes to this control: it goes first.
    holder_.reset();
}

void TasksScreenControl::add_task_line_(const boost::shared_ptr<BaseTaskSceneObject>& task, std::size_t number)
{
    const std::string path = game_screen_path("tasks");
    // The design is chosen once, when the line is built, so a task completed later keeps the look
    // it had when the window opened.
    const std::string design = path + (task->is_complete() ? "/task_line_complete" : "/task_line");
    auto line = boost::make_shared<gui::ButtonWithSpots>();
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
        line.get(), path + "/positions/task_" + std::to_string(number), line->position(), line->dimensions(),
        tasks_screen_manager);
    // The holder refers to the line by raw pointer and is otherwise held by a local variable
    // alone. Handing it to the line lets it outlast this method and ties its life to the line's.
    line->set_keep_alive(holder);
    const boost::shared_ptr<orvel::kiln::ImageLoader> images = scene_image_loader(*scene_);
    line->add_spot(gui::make_image_button_spot(design + "/back", tasks_screen_manager, images), 0);
    if (tasks_screen_design_mode()) {
        // Measured while the back picture is the line's sole spot, so the check box, text and icon
        // added below do not affect the size. Adding them earlier could change it.
        const orvel::math::Point2<int> corner = line->spots_bottom_right();
        holder->set_dimensions({corner.x, corner.y});
    }
    line->add_spot(gui::make_image_button_spot(design + "/check_box", tasks_screen_manager, images), 0);
    line->add_spot(gui::make_text_button_spot(task->text(), design + "/description", tasks_screen_manager,
                                              game_font_loader(*scene_)),
                   0);

    boost::shared_ptr<Kiln::Image> normal;
    boost::shared_ptr<Kiln::Image> active;
    boost::shared_ptr<Kiln::Image> selected;
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(*scene_)) {
        const std::string icon = "gui/icons/job/" + task->target_building();
        normal = resources->image(icon + "_normal");
        active = resources->image(icon + "_active");
        selected = resources->image(icon + "_selected");
    }
    // The fallbacks run in this order so that the second can build on the first. With just a
    // normal icon, active becomes normal and selected then takes it from active; with normal and
    // active present, selected becomes active.
    if (!active)
        active = normal;
    if (!selected)
        selected = active;
    line->add_spot(gui::make_image_button_spot(normal, active, selected, {}, design + "/icon", tasks_screen_manager,
                                               images),
                   0);

    // The callback holds the task weakly, so an open window does not keep a removed task alive;
    // on_task_clicked() locks it again at the click.
    const boost::weak_ptr<BaseTaskSceneObject> weak = task;
    line->set_callback([this, weak] { on_task_clicked(weak); });
    // attach() gets a raw pointer, while the shared pointer stored in task_lines_ keeps the line
    // alive for the window.
    attach(line.get());
    task_lines_.push_back(line);
}

void TasksScreenControl::on_task_clicked(const boost::weak_ptr<BaseTaskSceneObject>& weak)
{
    const boost::shared_ptr<BaseTaskSceneObject> task = weak.lock();
    if (!task)
        return;
    // The order of the cases matters. Completion is tested first, so a finished task whose
    // building is on the map gets the plain "ok" box and no offer to walk there.
    if (task->is_complete()) {
        show_help_box_(create_message_box("ok", *scene_, "task_help_dialog",
                                          screen_text("root/messages/@task_already_complete"), {}),
                       task);
        return;
    }
    const std::string building = task->target_building();
    if (building_on_map(*scene_, building)) {
        orvel::TextParams params;
        // The task's own text replaces the %task_desc% mark in the message.
        params.set_text(L"%task_desc%", task->text());
        show_help_box_(create_message_box("yes; no", *scene_, "task_help_dialog",
                                          screen_text("root/messages/@task_help", params), {}),
                       task);
        return;
    }
    // This target has a dialog of its own, so no help box is stored and the window closes at once,
    // without waiting for an answer.
    if (building == "apply_spell") {
        show_dialog("global_spell_task_help", *scene_, 0.0f);
        close();
        return;
    }
    // A target without a help text gives an empty string, and the click then has no effect.
    const std::string text = off_map_help_text(*task, building);
    if (!text.empty())
        show_help_box_(create_message_box("ok", *scene_, "task_help_dialog", screen_text(text), {}), task);
}

void TasksScreenControl::show_help_box_(const boost::shared_ptr<gui::MessageBoxControl>& box,
                                        const boost::shared_ptr<BaseTaskSceneObject>& task)
{
    if (!box)
        return;
    // The attach event below carries a raw pointer, so this member is what keeps the box alive
    // here until on_update() has read its answer. The task is held weakly and may vanish while the
    // box is open.
    help_box_ = box;
    help_task_ = task;
    // The size has to be known before the box can be centred: a 300 x 200 box in an 800 x 600
    // window goes to (250, 200).
    const orvel::math::Dimensions2<int> size = box->content_size();
    box->set_dimensions(size);
    box->set_position({(window_width() - size.width) / 2, (window_height() - size.height) / 2});
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
        dispatcher->dispatch(AttachControlEvent(box.get(), 2, 1));
}

void TasksScreenControl::close()
{
    close_info_screen(*scene_);
}

orvel::kiln::AcceptResult TasksScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult TasksScreenControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return false;
    const bool taken = info_screen_takes(*scene_, event);
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        // The press is turned from window coordinates into coordinates of this control. on_draw()
        // puts the picture at (0, 0), so these are also picture pixels: with the origin at (100,
        // 50), a press at (130, 90) tests pixel (30, 40).
        const orvel::math::Point2<int> origin = absolute_position();
        const orvel::math::Point2<int> at(press->position().x - origin.x, press->position().y - origin.y);
        // Without a picture every press lands outside it.
        if (!window_picture_ || is_transparent_at(window_picture_.get(), at))
            close();
    } else if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        if (key->key() == 27)
            close();
    }
    return taken;
}

void TasksScreenControl::on_update(float seconds)
{
    Control::on_update(seconds);
    // The box is polled on every update instead of reporting back through a callback; while it is
    // open, or when there is none, nothing more happens.
    if (!help_box_ || !help_box_->is_closed())
        return;
    // The answer and the task are copied out before the members are cleared, since the reset may
    // destroy the box. Clearing them first also means that one answer is acted on once.
    const std::string answer = help_box_->pressed_button();
    const boost::shared_ptr<BaseTaskSceneObject> task = help_task_.lock();
    help_box_.reset();
    help_task_.reset();
    // "ok", "no" and any other answer end here and leave the task window open for another click.
    if (answer != "yes")
        return;
    if (task) {
        const std::string building = task->target_building();
        // Checked again because the building may have gone while the box was open. In that case,
        // or when the task is gone, there is no walk, but the "yes" still closes the window.
        if (building_on_map(*scene_, building))
            dispatch_custom_actions(ActionVector{walk_record(building)}, scene_);
    }
    close();
}

void TasksScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (window_picture_)
        graphics->DrawImage(window_picture_.get(), 0, 0);
    title_panel_->draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
