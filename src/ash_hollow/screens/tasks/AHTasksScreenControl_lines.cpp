/*
 * Builds the task lines and the tab buttons of the tasks screen and answers a press on a line. The
 * current tasks are filtered, and each one that passes becomes a button put together from spots:
 * back, check box, description, icon and, for a complete task, the crossing. A property holder
 * kept alive by the button places it, the button is attached to the tasks container, and a record
 * of it goes into the shared list of lines. A press comes back through a callback that opens the
 * help for the task if it still exists.
 */
#include "ash_hollow/screens/tasks/AHTasksScreenControl.h"

#include "ash_hollow/screens/tasks/AHTasksScreenControl_impl.h"
#include "ash_hollow/screens/tasks/StrikeThroughImage.h"
#include "ash_hollow/tasks/TaskHelper.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

using orvel::math::Point2;

namespace {

struct StateImages
{
    boost::shared_ptr<Kiln::Image> normal;
    boost::shared_ptr<Kiln::Image> active;
    boost::shared_ptr<Kiln::Image> selected;
    boost::shared_ptr<Kiln::Image> disabled;
};

// The "_normal", "_active", "_selected" and "_disabled" pictures of a name;
// a missing active one takes the normal, a missing selected one the active
// and a missing disabled one the normal.
StateImages state_images(const sun_vale::Scene& scene, const std::string& name)
{
    StateImages images;
    // Without a resources object all four pictures stay empty, and the fallbacks below then copy
    // empty pointers.
    if (const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = sun_vale::scene_resources(scene)) {
        images.normal = resources->image(name + "_normal");
        images.active = resources->image(name + "_active");
        images.selected = resources->image(name + "_selected");
        images.disabled = resources->image(name + "_disabled");
    }
    // The order counts: the active picture is settled before the selected one borrows it. With
    // only "_normal" present, active becomes normal and selected then becomes normal too; the
    // other way round selected would stay empty.
    if (!images.active)
        images.active = images.normal;
    if (!images.selected)
        images.selected = images.active;
    if (!images.disabled)
        images.disabled = images.normal;
    return images;
}

// Gives the last part of the job icon's name. The two task kinds with an icon of their own are
// tested first, so a gathering task gives "gui/icons/job/gather_items" whatever building it
// targets, and the remaining kinds use their target building's name.
std::string icon_word(const sun_vale::BaseTaskSceneObject& task)
{
    if (dynamic_cast<const sun_vale::GatherItemsTaskSceneObject*>(&task))
        return "gather_items";
    if (dynamic_cast<const sun_vale::HOSTaskSceneObject*>(&task))
        return "hos";
    return task.target_building();
}

} // namespace

void AHTasksScreenControl::build_task_lines()
{
    Impl& impl = *impl_;
    if (!impl.scene->tasks)
        return;
    const auto& tasks = impl.scene->tasks->current_tasks();
    impl.lines.reserve(tasks.size());
    // The number comes from the lines already added, not from the place in the task list, so a
    // skipped task leaves no gap. If the first and third tasks pass and the second does not, they
    // get task_1 and task_2. This relies on add_task_line adding exactly one line per call.
    for (const auto& task : tasks)
        if (task && task->is_active() && task->is_listed() && task->has_map_marker())
            add_task_line(task, static_cast<int>(impl.lines.size()) + 1);
}

// The look and the place are read from different sections: the design depends on whether the task
// is complete, the place only on the number. Completeness is read while the line is built, and
// nothing here changes the line afterwards.
void AHTasksScreenControl::add_task_line(const boost::shared_ptr<sun_vale::BaseTaskSceneObject>& task, int number)
{
    Impl& impl = *impl_;
    const sun_vale::Scene& scene = *impl.scene;
    const std::string design = impl.path + (task->is_complete() ? "/task_line_complete" : "/task_line");
    const std::string place = impl.path + "/positions/task_" + std::to_string(number);
    auto line = boost::make_shared<gui::ButtonWithSpots>();
    // The holder gets the button by plain pointer while the button keeps the holder alive. A
    // shared pointer in both directions would be a cycle, and neither would ever be freed.
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(line.get(), place, line->position(),
                                                                         line->dimensions(), tasks_manager);
    line->set_keep_alive(holder);
    const boost::shared_ptr<orvel::kiln::ImageLoader> loader = sun_vale::scene_image_loader(scene);
    line->add_spot(gui::make_image_button_spot(design + "/back", tasks_manager, loader), 0);
    // In design mode the line takes its size from its spots. This happens while the back is the
    // only spot, so the check box, description and icon added later cannot widen it.
    if (orvel::kiln::startup_config::design_mode.get()) {
        const Point2<int> corner = line->spots_bottom_right();
        holder->set_dimensions({corner.x, corner.y});
    }
    line->add_spot(gui::make_image_button_spot(design + "/check_box", tasks_manager, loader), 0);
    const auto description = gui::make_text_button_spot(task->text(), design + "/description", tasks_manager,
                                                        sun_vale::game_font_loader(scene));
    line->add_spot(description, 0);
    const StateImages icon = state_images(scene, "gui/icons/job/" + icon_word(*task));
    // The job icons have no disabled picture of their own.
    line->add_spot(gui::make_image_button_spot(icon.normal, icon.active, icon.selected, icon.normal,
                                               design + "/icon", tasks_manager, loader),
                   0);
    // The description's width in the normal state decides how wide the crossing is made, so the
    // description spot has to be built first. The one picture serves all four button states.
    if (task->is_complete() && description) {
        const auto crossing = sun_vale::scene_resources(scene) ? sun_vale::scene_resources(scene)->image("gui/windows/task_complete_crossing")
                                                     : boost::shared_ptr<Kiln::Image>();
        const boost::shared_ptr<Kiln::Image> struck = make_strike_through_image(
            crossing.get(), description->dimensions(gui::ButtonWithSpots::State::normal).width);
        line->add_spot(gui::make_image_button_spot(struck, struck, struck, struck, design + "/complete",
                                                   tasks_manager, loader),
                       0);
    }
    line->set_inside_by_rectangle(true);
    // The callback lives as long as the button, so it holds the task weakly and does not keep a
    // removed task alive. The screen itself is captured by plain pointer, so the callback must not
    // run after the screen is gone.
    const boost::weak_ptr<sun_vale::BaseTaskSceneObject> weak = task;
    line->set_callback([this, weak] { on_task_line_pressed(weak); });
    impl.tasks_container.attach(line.get());
    impl.lines.push_back({place, task->is_complete(), line});
}

// Uses one layout path for the button's place and, with "/icon" added, for its picture. Unlike a
// task line's icon, a tab passes on its disabled picture as found. The caller has to attach the
// button and give it a callback.
boost::shared_ptr<gui::ButtonWithSpots> AHTasksScreenControl::make_tab_button(const std::string& name)
{
    Impl& impl = *impl_;
    auto button = boost::make_shared<gui::ButtonWithSpots>();
    const StateImages images = state_images(*impl.scene, "gui/interface/journal/buttons/" + name);
    const std::string path = impl.path + "/tab_button/" + name;
    button->add_spot(gui::make_image_button_spot(images.normal, images.active, images.selected, images.disabled,
                                                 path + "/icon", tasks_manager,
                                                 sun_vale::scene_image_loader(*impl.scene)),
                     0);
    button->set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
        button.get(), path, button->position(), button->dimensions(), tasks_manager));
    return button;
}

void AHTasksScreenControl::on_task_line_pressed(const boost::weak_ptr<sun_vale::BaseTaskSceneObject>& weak)
{
    // The event is posted for every press, even when the task no longer exists and no help opens.
    // The locked pointer below keeps the task alive for the whole of show_help.
    WebStatistics::instance().post_event("task_help_from_tasks");
    if (const auto task = weak.lock())
        impl_->helper->show_help(task);
}

} // namespace orvel::kiln_game::ash_hollow
