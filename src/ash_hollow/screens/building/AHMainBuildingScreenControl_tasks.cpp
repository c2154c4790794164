// The building screen's hidden-object and gather-items tasks: which tasks
// of the town's list belong to the building, which one is current, the
// hidden-object panel in place of the paper scroll while one runs, and what
// follows a completed one (another interior, a new character in the room).
#include "ash_hollow/screens/building/AHMainBuildingScreenControl_impl.h"

#include "ash_hollow/screens/AreaCentre.h"
#include "ash_hollow/screens/WhirlFlyToInventorySlotRenderable.h"
#include "ash_hollow/screens/hidden/GatherItemsControl2.h"
#include "ash_hollow/screens/hidden/HOSPanelControl.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

// Both names are keys into the one interior scroll mover. The first must stay equal to the
// "scroll_control" text that the navigation methods use, or the two would move different entries.
const char* const tasks_scroll_name = "scroll_control";
const char* const tasks_panel_name = "hos_panel_control";

// The first live entry whose task is active leaves the list.
template <class Task> boost::shared_ptr<Task> take_first_active(std::vector<boost::weak_ptr<Task>>& pending)
{
    for (auto entry = pending.begin(); entry != pending.end(); ++entry) {
        const boost::shared_ptr<Task> task = entry->lock();
        if (task && task->is_active()) {
            // Erasing invalidates the iterator, so the loop must end here. The task was locked
            // before, so it outlives its entry. Entries that are inactive or no longer alive stay
            // in the list.
            pending.erase(entry);
            return task;
        }
    }
    return nullptr;
}

} // namespace

// Makes the panel once, hidden and parked below the screen, and registers it with the same mover
// as the scroll so that the two can change places.
void AHMainBuildingScreenControl::make_hos_panel_()
{
    Impl& d = *impl_;
    d.hos_panel = boost::make_shared<HOSPanelControl>(d.scene);
    attach(d.hos_panel.get());
    d.hos_panel->set_visible(false);
    d.hos_panel->exit_callback = [this] { close_building_screen(); };
    // One design serves both areas: it stands the panel in the wide area's
    // middle, and the narrow area's room is centred on its own middle.
    centre_in_area(*d.hos_panel);
    // Read after centring, because this position becomes the mover's shown place.
    const orvel::math::Point2<int> shown = d.hos_panel->position();
    // Hidden means just under the bottom edge: y is 768 on a screen 768 high.
    const orvel::math::Point2<int> hidden(shown.x, building_screen_size().height);
    d.interior_scroll_mover.add_control(tasks_panel_name, d.hos_panel, shown, hidden);
    d.hos_panel->set_position(hidden);
}

// Sorts the building's unfinished tasks into current and pending, and needs the scene and its task
// list to exist. The caller's interior_name is replaced only when the current hidden-object task
// names a room; otherwise it keeps the value passed in.
void AHMainBuildingScreenControl::collect_tasks_(std::string& interior_name)
{
    Impl& d = *impl_;
    for (const auto& entry : d.scene->tasks->current_tasks()) {
        if (!entry || entry->is_complete() || entry->target_building() != d.building_name)
            continue;
        if (const auto hos = boost::dynamic_pointer_cast<sun_vale::HOSTaskSceneObject>(entry)) {
            if (!hos->is_active()) {
                // Waiting tasks are held weakly, so one the town drops can vanish;
                // take_first_active skips such entries.
                d.pending_hos_tasks.push_back(hos);
            } else if (!d.hos_task) {
                d.hos_task = hos;
                if (!hos->interior_name().empty())
                    interior_name = hos->interior_name();
            }
        } else if (const auto gather = boost::dynamic_pointer_cast<sun_vale::GatherItemsTaskSceneObject>(entry)) {
            if (!gather->is_active())
                d.pending_gather_tasks.push_back(gather);
            else if (!d.gather_task)
                d.gather_task = gather;
        }
    }
}

// Safe to call repeatedly: the control is made on the first call, at this screen's size, and kept
// afterwards.
void AHMainBuildingScreenControl::make_gather_control()
{
    Impl& d = *impl_;
    if (d.gather_control)
        return;
    d.gather_control = boost::make_shared<GatherItemsControl2>(d.scene);
    d.gather_control->set_dimensions(dimensions());
    attach(d.gather_control.get());
    d.gather_control->set_visible(false);
}

void AHMainBuildingScreenControl::show_gather_task_()
{
    Impl& d = *impl_;
    if (!d.gather_task)
        return;
    make_gather_control();
    // The control is given the interior as it is now. load_interior makes a new render each time,
    // so the room must be loaded before this.
    d.gather_control->set_task(d.gather_task, d.interior);
}

// A current hidden-object task brings the panel in place of the scroll.
void AHMainBuildingScreenControl::reveal_tasks_()
{
    Impl& d = *impl_;
    if (!d.hos_task)
        return;
    if (const boost::shared_ptr<AHTutorialSceneObject> tutorial = AHTutorialSceneObject::find(d.scene))
        tutorial->add_action("hos-activated");
    d.hos_panel->set_task(d.interior, d.hos_task);
    d.hos_panel->set_visible(true);
    if (d.hos_task->is_active()) {
        // Parks the scroll beyond the right edge at its own height, leaving the room to the panel.
        d.scroll->set_position({building_screen_size().width, d.scroll->position().y});
    } else {
        // The task has not begun, so the panel waits below the screen and the scroll, if it has
        // tabs, stays in use.
        d.hos_panel->set_position({d.hos_panel->position().x, building_screen_size().height});
        if (!d.scroll->tabs().empty())
            d.scroll->set_visible(true);
    }
}

void AHMainBuildingScreenControl::hide_tasks_on_leaving_()
{
    Impl& d = *impl_;
    if (d.gather_control)
        d.gather_control->set_visible(false);
    d.hos_panel->set_visible(false);
    // The item is told to die while the pointer is still held; after the reset there would be no
    // way to reach it.
    if (d.flying_item)
        d.flying_item->die();
    d.flying_item.reset();
}

// The order matters: load_interior reads hos_task to hide items already found, and it replaces
// d.interior, which the panel must receive afterwards. The panel starts below the edge so that
// track_tasks_ can slide it up.
void AHMainBuildingScreenControl::take_up_hos_task_(const boost::shared_ptr<sun_vale::HOSTaskSceneObject>& task)
{
    Impl& d = *impl_;
    d.hos_task = task;
    load_interior(task->interior_name());
    d.hos_panel->set_position({d.hos_panel->position().x, building_screen_size().height});
    d.hos_panel->set_task(d.interior, task);
    d.hos_panel->set_visible(true);
}

// Compares the tasks with what is on screen and moves panel and scroll to match. The steps run in
// order, so a task finished in the first part can be followed by a pending one in the same call.
void AHMainBuildingScreenControl::track_tasks_()
{
    Impl& d = *impl_;
    sun_vale::MoveControlsController& mover = d.interior_scroll_mover;
    if (d.quests_mode) {
        if (d.scene && d.scene->tasks && !d.scene->tasks->current_tasks().empty()) {
            // The mode ends as soon as the town has any tasks, even if none of them belongs to
            // this building.
            d.quests_mode = false;
            for (const auto& entry : d.scene->tasks->current_tasks()) {
                const auto hos = boost::dynamic_pointer_cast<sun_vale::HOSTaskSceneObject>(entry);
                if (hos && !hos->is_complete() && hos->target_building() == d.building_name) {
                    take_up_hos_task_(hos);
                    break;
                }
            }
        }
    } else if (d.hos_task && d.hos_task->is_complete()) {
        d.hos_panel->set_task(d.interior, nullptr);
        mover.hide(tasks_panel_name);
        // Both names are copied before the reset below, which may release the task that holds
        // them.
        const std::string character = d.hos_task->after_complete_character();
        const std::string interior = d.hos_task->after_interior_name();
        d.hos_task.reset();
        // The scroll comes back only when it has tabs and no newcomer is due; a new character
        // keeps the room clear.
        if (!d.scroll->tabs().empty() && character.empty()) {
            d.scroll->set_visible(true);
            mover.show(tasks_scroll_name);
        }
        if (!interior.empty())
            load_interior(interior);
        // The character is marked active even without a characters control, but its actions run
        // only if it was really added to the room.
        if (!character.empty() && d.scene && d.scene->quests) {
            sun_vale::QuestsSceneObject& quests = *d.scene->quests;
            quests.active_characters.insert(character);
            // The newcomer fades in from nothing.
            if (d.characters && d.characters->add_simple_character(character, 0))
                quests.perform_character_actions(character);
        }
    }
    // An active task moves from pending to current only when no other is current, so a running one
    // is not interrupted.
    if (!d.hos_task)
        if (const auto task = take_first_active(d.pending_hos_tasks))
            take_up_hos_task_(task);
    if (!d.gather_task)
        if (const auto task = take_first_active(d.pending_gather_tasks)) {
            d.gather_task = task;
            make_gather_control();
            d.gather_control->set_visible(true);
            d.gather_control->set_task(task, d.interior);
        }
    const bool running = d.hos_task && d.hos_task->is_active() && !d.hos_task->is_complete();
    // Asked on each call, so both mover tests are needed; without them the slide would be ordered
    // again while it runs or after it ends.
    if (running && !mover.is_showing(tasks_panel_name) && !mover.is_shown(tasks_panel_name)) {
        mover.hide(tasks_scroll_name);
        mover.show(tasks_panel_name);
    }
    // The scroll is made invisible only after it has slid out, or it would vanish in mid-movement.
    if (d.hos_task && d.scroll->visible() && mover.is_hidden(tasks_scroll_name) &&
        !mover.is_showing(tasks_scroll_name))
        d.scroll->set_visible(false);
    if (d.hos_task && d.hos_task->is_complete() && d.hos_panel->visible() && mover.is_hidden(tasks_panel_name) &&
        !mover.is_showing(tasks_panel_name))
        d.hos_panel->set_visible(false);
}

// Dereferences the panel, so make_hos_panel_ must have run before.
HOSPanelControl& AHMainBuildingScreenControl::hos_panel() const
{
    return *impl_->hos_panel;
}
// Gives a reference to the member itself, which track_tasks_ may reset or replace; copy the
// pointer to keep the task longer.
const boost::shared_ptr<sun_vale::HOSTaskSceneObject>& AHMainBuildingScreenControl::hos_task() const
{
    return impl_->hos_task;
}
const boost::shared_ptr<sun_vale::GatherItemsTaskSceneObject>& AHMainBuildingScreenControl::gather_task() const
{
    return impl_->gather_task;
}
// Null until the first gather task has made the control.
const boost::shared_ptr<GatherItemsControl2>& AHMainBuildingScreenControl::gather_control() const
{
    return impl_->gather_control;
}
// True only until track_tasks_ first finds tasks in the town's list.
bool AHMainBuildingScreenControl::quests_mode() const
{
    return impl_->quests_mode;
}

} // namespace orvel::kiln_game::ash_hollow
