/*
 * Fills the tasks mini window with one line per task and draws the hero's portrait. rebuild turns
 * the scene's current tasks into panels of text, check box and, for a complete task, a crossing,
 * placing each below the one before and leaving the final stacking to the inherited
 * stack_from_bottom. Its list is a snapshot, so callers rebuild before showing the window. The
 * portrait control reads its position once and asks the HUD for the hero at each draw.
 */
#include "ash_hollow/hud/AHInterfaceMiniWindows.h"

#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hud/SVInterfaceControl.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const mini_window_manager = "common_property_manager_id";

// Null when the scene or its resources are missing.
boost::shared_ptr<Kiln::Image> mini_window_image(sun_vale::Scene* scene, const std::string& name)
{
    return scene && scene->scene_resources ? scene->scene_resources->image(name)
                                           : boost::shared_ptr<Kiln::Image>();
}

// The crossing picture scaled to the text's width, as high as the picture.
boost::shared_ptr<Kiln::Image> mini_window_crossing(Kiln::Image& crossing, int text_width)
{
    // A width of 0 would divide by zero below, and an image without a size has nothing to show;
    // both give a null image.
    if (crossing.GetWidth() <= 0 || text_width <= 0 || crossing.GetHeight() <= 0)
        return {};
    // A crossing 200 wide over text 100 wide gives 0.5. The scale applies to both axes while the
    // new image keeps the full height, so part of it can stay undrawn and has to be cleared first.
    const float scale = static_cast<float>(text_width) / static_cast<float>(crossing.GetWidth());
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(text_width, crossing.GetHeight());
    image->ClearRect(Kiln::Rect(0, 0, text_width, crossing.GetHeight()));
    Kiln::Graphics graphics(image.get());
    graphics.SetScale(scale, scale, 0, 0);
    graphics.DrawImage(&crossing, 0, 0);
    return image;
}

} // namespace

TasksMiniWindowControl::TasksMiniWindowControl(sun_vale::Scene* town, const std::string& design)
    : sun_vale::TasksMiniWindowControl(town, design)
{
}

TasksMiniWindowControl::~TasksMiniWindowControl() = default;

void TasksMiniWindowControl::rebuild()
{
    // Emptied before any early return, so a missing task list leaves an empty window with both
    // sizes at 0 instead of the old lines.
    lines.clear();
    content_width = 0;
    content_height = 0;
    // The cast also gives null when the scene has no tasks object or one of another kind.
    const auto* current = scene ? dynamic_cast<const sun_vale::CurrentTasks*>(scene->tasks.get()) : nullptr;
    if (!current)
        return;
    const auto fonts = gui::make_game_resources_font_loader(scene ? sun_vale::game_resources(*scene)
                                                                  : boost::shared_ptr<GameResources>());
    const boost::shared_ptr<Kiln::Image> crossing =
        mini_window_image(scene, "gui/windows/task_mini_complete_crossing");
    int right = 0;
    int y = first_pos.y;
    for (const auto& task : current->current_tasks()) {
        if (!task || !task->is_active() || !task->is_listed() || !task->has_map_marker())
            continue;
        const bool complete = task->is_complete();
        auto line = boost::make_shared<gui::SpotsPanel>();
        auto text = gui::make_spots_panel_text_spot(
            L"- " + task->text(), path + (complete ? "/task_complete" : "/task"), mini_window_manager, fonts);
        line->add_spot(text);
        // Measured from the finished text, because the check box and the crossing both depend on
        // its size.
        orvel::math::Dimensions2<int> text_size;
        text->dimensions(text_size);
        auto box = gui::make_spots_panel_image_spot(
            mini_window_image(scene, complete ? "gui/windows/chek_box_positive"
                                              : "gui/windows/chek_box_not_complete"),
            path + "/check_box", mini_window_manager, {});
        // Half the text's height down: 10 for a text 20 high.
        box->set_offset({0, text_size.height / 2});
        line->add_spot(box);
        if (complete && crossing)
            line->add_spot(gui::make_spots_panel_image_spot(mini_window_crossing(*crossing, text_size.width),
                                                            path + "/complete", mini_window_manager, {}));
        line->set_position({first_pos.x, y});
        orvel::math::Point2<int> corner;
        line->spots_bottom_right(corner);
        right = std::max(right, corner.x);
        // Lines follow each other by their own height: from y 5, a corner at 20 and a line_offset
        // of 4 put the next line at 29. Skipped tasks take no room.
        y += line_offset + corner.y;
        lines.push_back(line);
    }
    if (lines.empty())
        return;
    // The left margin is counted on both sides: a widest line of 150 with first_pos.x 10 gives
    // 170.
    content_width = right + 2 * first_pos.x;
    stack_from_bottom();
}

// The position is read once through a local holder, with the member's own value as the default.
// The control takes the application's whole effective size, or keeps its initial one when there is
// no application.
AHInterfaceControl::SubjectImageControl::SubjectImageControl(AHInterfaceControl* owner) : interface(owner)
{
    orvel::kiln::KilnPropertyHolder properties("root/gui/interface", mini_window_manager);
    subject_image_pos = properties.value("subject_image_pos", subject_image_pos);
    if (const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        set_dimensions({app->EffectiveWidth(), app->EffectiveHeight()});
}

AHInterfaceControl::SubjectImageControl::~SubjectImageControl() = default;

void AHInterfaceControl::SubjectImageControl::on_draw(Kiln::Graphics* graphics)
{
    sun_vale::draw_hero_portrait(graphics, interface->hero(), subject_image_pos);
}

} // namespace orvel::kiln_game::ash_hollow
