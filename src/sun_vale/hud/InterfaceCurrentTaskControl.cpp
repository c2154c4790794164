/*
 * Shows the first open task as a clickable line and animates the change to the next one. Each
 * update compares the scene's current text with the text on show. On a change, the old text moves
 * to a temporary second button while the main button takes the new text and waits below it. Later
 * updates fade in the check mark, hold it, then scroll both lines up until the temporary button
 * can be dropped. While old_button is set, a change is in progress.
 */
#include "sun_vale/hud/InterfaceCurrentTaskControl.h"

#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/SVInterfaceControl.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

// The path is the root for the control's own properties and for the spots "/back", "/text" and
// "/all_complete_text", all read from the same manager.
const char* const current_task_path = "root/gui/interface/current_task";
const char* const current_task_manager = "common_property_manager_id";

} // namespace

// The values set in the class serve as defaults for properties the design lacks. The callback
// holds the interface as a bare pointer, so the interface must outlive this control's button.
InterfaceControl::CurrentTaskControl::CurrentTaskControl(SVInterfaceControl* owner)
    : interface(owner), properties(this, current_task_path, current_task_manager)
{
    interface->attach(this);
    scroll_offset_k = properties.float_value("scroll_offset_k", scroll_offset_k);
    check_time_k = properties.float_value("check_time_k", check_time_k);
    check_time_delay = properties.float_value("check_time_delay", check_time_delay);
    Scene* town = interface->scene();
    check_image = town && town->scene_resources ? town->scene_resources->image("gui/windows/galka") : nullptr;
    button.set_dimensions(dimensions());
    button.set_callback(boost::bind(&SVInterfaceControl::open_tasks_screen, interface));
    attach(&button);
}

// The temporary button is attached by bare pointer, so it is detached before its shared pointer is
// released.
InterfaceControl::CurrentTaskControl::~CurrentTaskControl()
{
    if (old_button)
        old_button->detach();
}

// No scene, no task list and no open task all give the same empty text, which fill_button turns
// into the "all complete" line.
std::wstring InterfaceControl::CurrentTaskControl::current_text() const
{
    Scene* town = interface->scene();
    const auto* current = town ? dynamic_cast<const CurrentTasks*>(town->tasks.get()) : nullptr;
    if (!current)
        return {};
    for (const auto& task : current->current_tasks())
        if (task && !task->is_complete())
            return task->text();
    return {};
}

// Old spots are removed first because the main button is filled again at each change. The text is
// a parameter, not the field, so that update can fill one line with the new text and another with
// the previous one.
void InterfaceControl::CurrentTaskControl::fill_button(gui::ButtonWithSpots& line, const std::wstring& task_text)
{
    Scene* town = interface->scene();
    const std::string path = current_task_path;
    line.remove_spots();
    line.add_spot(gui::make_image_button_spot(
                      path + "/back", current_task_manager,
                      make_scene_resources_image_loader(town ? town->scene_resources
                                                             : boost::shared_ptr<SceneResourcesObject>())),
                  0);
    const auto fonts =
        gui::make_game_resources_font_loader(town ? game_resources(*town) : boost::shared_ptr<GameResources>());
    if (!task_text.empty()) {
        line.add_spot(gui::make_text_button_spot(task_text, path + "/text", current_task_manager, fonts), 0);
    } else {
        const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
        line.add_spot(gui::make_text_button_spot(skin ? skin->text("root/tasks/@all_complete") : std::wstring(),
                                                 path + "/all_complete_text", current_task_manager, fonts),
                      0);
    }
}

void InterfaceControl::CurrentTaskControl::update(float seconds)
{
    orvel::ProfileScope profile("InterfaceControl::CurrentTaskControl::update");
    const std::wstring new_text = current_text();
    if (new_text != text) {
        button.set_position({0, 0});
        fill_button(button, new_text);
        // The first non-empty text is shown in place, with nothing to scroll away. If a change
        // comes during an earlier animation, the previous temporary button is dropped and the
        // animation starts again from the line last shown.
        if (!first) {
            if (old_button)
                old_button->detach();
            old_button = boost::make_shared<gui::ButtonWithSpots>();
            old_button->set_dimensions(button.dimensions());
            old_button->set_position({0, 0});
            attach(old_button.get());
            // The old line is built from the text field, so this must happen before the field
            // takes the new text below.
            fill_button(*old_button, text);
            button.set_position({0, button.dimensions().height});
            scroll_accum = 0;
            // An empty old text was the "all complete" line, which is no finished task: it gets no
            // mark and scrolls at once.
            check_on = !text.empty();
            if (check_on && check_image) {
                check_alpha = 0;
                check_delay_left = check_time_delay;
                // The mark starts at the right edge and top of what the old line shows, so it
                // follows the length of the text.
                check_pos = {old_button->spots_bottom_right().x, old_button->spots_top_left().y};
            }
        }
        text = new_text;
        first = false;
    }
    // The line takes clicks only while it names an open task.
    button.set_enabled(enabled && !text.empty());
    if (!old_button)
        return;
    // One phase runs per update: fade, then wait, then scroll. With the default values the fade
    // takes a third of a second and the wait one second.
    if (check_on && check_alpha < 1) {
        check_alpha = std::min(1.0f, check_alpha + seconds * check_time_k);
    } else if (check_on && check_delay_left > 0) {
        check_delay_left -= seconds;
    } else {
        scroll_accum += seconds * scroll_offset_k;
        // Positions are whole pixels, so the fraction is kept for the next update. At 100 pixels a
        // second and 0.016 seconds a frame, 1.6 moves 1 pixel and keeps 0.6; the next frame has
        // 2.2 and moves 2.
        const int n = static_cast<int>(std::trunc(scroll_accum));
        if (n > 0)
            scroll_accum -= static_cast<float>(n);
        // Both lines and the mark move by the same step, which keeps them together.
        button.set_position({button.position().x, button.position().y - n});
        old_button->set_position({old_button->position().x, old_button->position().y - n});
        check_pos.y -= n;
        // A long frame can carry the new line past the top, so its position is set back to exactly
        // 0 when the scroll ends.
        if (button.position().y <= 0) {
            old_button->detach();
            old_button.reset();
            button.set_position({button.position().x, 0});
            check_on = false;
        }
    }
}

// The control draws the mark itself, as it belongs to neither button; check_on stays set until the
// scroll ends, so the mark leaves with the old line.
void InterfaceControl::CurrentTaskControl::on_draw(Kiln::Graphics* graphics)
{
    if (check_on && check_image)
        orvel::kiln::draw_image_alpha(check_image.get(), graphics, check_pos.x, check_pos.y, check_alpha, 0);
}

} // namespace orvel::kiln_game::sun_vale
