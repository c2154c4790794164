/*
 * Fills and draws the three small windows for the hero's skills, the current tasks and the task
 * progress. Each fill takes a snapshot of the scene into lines, and on_draw paints only that
 * snapshot, so later changes in the game appear only after another fill. Layout comes from
 * properties under the window's own path, read partly in the constructors and partly in fill. A
 * missing scene leaves a window with no lines instead of failing.
 */
#include "sun_vale/hud/InterfaceMiniWindows.h"

#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const mini_window_manager = "common_property_manager_id";

boost::shared_ptr<kiln::FontLoader> mini_window_fonts(Scene* scene)
{
    return gui::make_game_resources_font_loader(scene ? game_resources(*scene) : boost::shared_ptr<GameResources>());
}

boost::shared_ptr<Kiln::Image> mini_window_image(Scene* scene, const std::string& name)
{
    return scene && scene->scene_resources ? scene->scene_resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

void mini_window_back(Kiln::Graphics* graphics, const Kiln::Color& color, int x, int y, int width, int height)
{
    // The colour is put back afterwards, so whatever is drawn next with the same graphics object
    // does not inherit the background's colour.
    const Kiln::Color before = graphics->GetColor();
    graphics->SetColor(color);
    graphics->FillRect(x, y, width, height);
    graphics->SetColor(before);
}

} // namespace

StatMiniWindowControl::StatMiniWindowControl(Scene* town, const std::string& design)
    : scene(town), path(design), properties(this, design, mini_window_manager)
{
    // The members' current values are passed as fallbacks for properties that are not set.
    back_color = properties.value("back_color", back_color);
    first_pos = properties.value("first_pos", first_pos);
    line_offset = properties.int_value("line_offset", line_offset);
}

StatMiniWindowControl::~StatMiniWindowControl() = default;

void StatMiniWindowControl::fill()
{
    // Cleared before the hero is looked up, so without a hero the window is empty and not left
    // with old skills.
    lines.clear();
    HeroSceneObject* hero = scene ? scene->hero.get() : nullptr;
    if (!hero)
        return;
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    const auto fonts = mini_window_fonts(scene);
    for (const std::string& skill : hero->skills.names) {
        auto line = boost::make_shared<gui::SpotsPanel>();
        line->add_spot(gui::make_spots_panel_text_spot(skin ? skin->text("root/skill_names/@" + skill) : std::wstring(),
                                                       path + "/skill_name", mini_window_manager, fonts));
        // Rounded to the nearest whole number, halves away from zero: 2.5 is shown as 3.
        const long value = std::lround(hero->skill_value(skill));
        line->add_spot(gui::make_spots_panel_text_spot(std::to_wstring(value), path + "/skill_value",
                                                       mini_window_manager, fonts));
        // The line is not in the list yet, so size() is its own index. With first_pos.y 10 and
        // line_offset 20, the third line lands at 10 + 2 * 20 = 50.
        line->set_position({first_pos.x, first_pos.y + static_cast<int>(lines.size()) * line_offset});
        lines.push_back(line);
    }
}

void StatMiniWindowControl::on_draw(Kiln::Graphics* graphics)
{
    mini_window_back(graphics, back_color, 0, 0, dimensions().width, dimensions().height);
    for (const auto& line : lines)
        line->draw(graphics);
}

TasksMiniWindowControl::TasksMiniWindowControl(Scene* town, const std::string& design)
    : scene(town), path(design), properties(this, design, mini_window_manager)
{
    back_color = properties.value("back_color", back_color);
    first_pos = properties.value("first_pos", first_pos);
    line_offset = properties.int_value("line_offset", line_offset);
}

TasksMiniWindowControl::~TasksMiniWindowControl() = default;

// Lines are laid out from the top first, measuring width and height on the way, and
// stack_from_bottom then moves the finished block down.
void TasksMiniWindowControl::fill()
{
    lines.clear();
    int right = 0;
    int y = first_pos.y;
    const auto* current = scene ? dynamic_cast<const CurrentTasks*>(scene->tasks.get()) : nullptr;
    if (current) {
        const auto fonts = mini_window_fonts(scene);
        for (const auto& task : current->current_tasks()) {
            if (!task)
                continue;
            const bool complete = task->is_complete();
            auto line = boost::make_shared<gui::SpotsPanel>();
            auto text = gui::make_spots_panel_text_spot(task->text(), path + (complete ? "/task_complete" : "/task"),
                                                        mini_window_manager, fonts);
            line->add_spot(text);
            auto box = gui::make_spots_panel_image_spot(
                mini_window_image(scene, complete ? "gui/windows/chek_box_positive"
                                                  : "gui/windows/chek_box_not_complete"),
                path + "/check_box", mini_window_manager, {});
            orvel::math::Dimensions2<int> text_size;
            text->dimensions(text_size);
            // The text has to be measured first: the box is offset by half its height, so it
            // follows the middle of a task that takes more room.
            box->set_offset({0, text_size.height / 2});
            line->add_spot(box);
            line->set_position({first_pos.x, y});
            orvel::math::Point2<int> corner;
            line->spots_bottom_right(corner);
            right = std::max(right, corner.x);
            y += line_offset + corner.y;
            lines.push_back(line);
        }
    }
    // The left margin is repeated on the right: a widest line of 150 with first_pos.x 8 gives 166.
    content_width = right + 2 * first_pos.x;
    stack_from_bottom();
}

// Moves the block so that its last line ends at the window's bottom edge. With height 300 and the
// last line ending at 180, content_height becomes 180 and each line moves down by 120. Call it
// once per fill: after the shift the lines end exactly at the bottom, and a second call would set
// content_height to the full height.
void TasksMiniWindowControl::stack_from_bottom()
{
    content_height = dimensions().height;
    if (lines.empty())
        return;
    orvel::math::Point2<int> corner;
    lines.back()->spots_bottom_right(corner);
    const int bottom = lines.back()->position().y + corner.y;
    // Lines that reach or pass the bottom stay where they are, and the background then covers the
    // full height.
    if (bottom < dimensions().height) {
        content_height = bottom;
        const int shift = dimensions().height - bottom;
        for (const auto& line : lines)
            line->set_position({line->position().x, line->position().y + shift});
    }
}

void TasksMiniWindowControl::on_draw(Kiln::Graphics* graphics)
{
    // The background covers only the measured content, starting at the bottom edge. In the example
    // of 180 out of 300 it begins at y 120, which keeps the top margin above the first line.
    mini_window_back(graphics, back_color, 0, dimensions().height - content_height, content_width, content_height);
    for (const auto& line : lines)
        line->draw(graphics);
}

TaskProgressMiniWindowControl::TaskProgressMiniWindowControl(Scene* town, const std::string& design)
    : scene(town), path(design), properties(this, design, mini_window_manager)
{
    back_color = properties.value("back_color", back_color);
}

TaskProgressMiniWindowControl::~TaskProgressMiniWindowControl() = default;

void TaskProgressMiniWindowControl::fill()
{
    image = mini_window_image(scene, "gui/interface/small_stairs");
    lines.clear();
    if (!scene)
        return;
    std::vector<std::string> places;
    task_places(*scene, places);
    for (std::size_t i = 0; i < places.size(); ++i) {
        Place place;
        if (places[i] == "hero") {
            // Without a hero image the place is still added with no picture, and on_draw passes
            // over it.
            if (scene->hero && scene->hero->image)
                scene->hero->image->compose_image(place.image, {"head"}, false);
        } else {
            scene->character_generator.load_part_lists(places[i]).compose_image(place.image, {"head"}, false);
        }
        // Property names count from one, so the first place reads "1_place"; the fallback is the
        // window's top left corner.
        const auto at =
            properties.value(std::to_string(i + 1) + "_place", orvel::math::Point2<int>(0, 0));
        place.x = at.x;
        place.y = at.y;
        lines.push_back(place);
    }
}

void TaskProgressMiniWindowControl::on_draw(Kiln::Graphics* graphics)
{
    const int width = dimensions().width;
    const int height = dimensions().height;
    mini_window_back(graphics, back_color, 0, 0, width, height);
    // The picture is centred horizontally and stands on the bottom edge: 120 wide in a window of
    // 200, it starts at x 40.
    if (image)
        graphics->DrawImage(image.get(), (width - image->GetWidth()) / 2, height - image->GetHeight());
    // A place's x marks the middle of the head and its y the top, so heads of different widths
    // stay centred on the same point. They are drawn after the stairs and so appear over them.
    for (const Place& place : lines)
        if (place.image)
            graphics->DrawImage(place.image.get(), place.x - place.image->GetWidth() / 2, place.y);
}

} // namespace orvel::kiln_game::sun_vale
