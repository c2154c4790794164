// A building's hover tooltip: its lines, the picture they make and where it
// stands.
#include "sun_vale/hero/BuildingSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/screens/ScreenImages.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "orvel/ListText.h"
#include "orvel/TextParams.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/map/GatherItemsTaskSceneObject.h"
#include "sun_vale/scene/ImageSceneObjectRenderable.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>

namespace orvel::kiln_game::sun_vale {

namespace {

// Without a skin the text is empty, not an error. The callers here add the line all the same, so
// the list of lines has the same entries with or without a skin.
std::wstring tooltip_text(const std::string& path)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return skin ? skin->text(path) : std::wstring();
}

// The panel's spots drawn into an image as large as their bottom-right
// corner; empty when the spots have no area.
boost::shared_ptr<Kiln::MemoryImage> tooltip_draw(gui::SpotsPanel& panel)
{
    orvel::math::Point2<int> corner;
    panel.spots_bottom_right(corner);
    // One missing dimension is enough to give up, because an image needs both. The null result is
    // passed on as it is: tooltip_framed() hands it straight back.
    if (corner.x <= 0 || corner.y <= 0)
        return {};
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(corner.x, corner.y);
    // The spots need not cover the whole rectangle, so the pixels between them have to start out
    // blank.
    image->ClearBits();
    Kiln::Graphics graphics(image.get());
    panel.draw(&graphics);
    return image;
}

} // namespace

// The lines sit in a tooltip of their own design, whose frame and padding
// keep them off the window's edge where the tooltip is held inside it; a
// design that names no frame and no padding gives back the lines as drawn.
boost::shared_ptr<Kiln::MemoryImage>
BuildingSceneObject::tooltip_framed(const boost::shared_ptr<Kiln::MemoryImage>& lines, bool map_item) const
{
    if (!lines)
        return lines;
    // The map item is tested before the lock, so a locked map item still takes
    // "building_desc_map_item", while any other locked building takes
    // "building_desc_not_available".
    const std::string design = std::string("root/common/tooltips/building_desc") +
                               (map_item ? "_map_item" : (is_enabled() ? "" : "_not_available"));
    const std::string manager = orvel::kiln::kCommonPropertyManagerId;
    orvel::kiln::Tooltip tooltip(design, manager);
    orvel::kiln::KilnPropertyHolder holder(design, manager);
    // The frame is looked up by name among the scene's own images. No name in the design or no
    // scene resources leaves it null, and then the padding alone decides whether the tooltip is
    // drawn.
    const std::string frame_name = holder.value("frame_image", std::string());
    const boost::shared_ptr<SceneResourcesObject> scene_images = object_scene_resources(*this);
    const boost::shared_ptr<Kiln::Image> frame = scene_images && !frame_name.empty()
                                                     ? scene_images->image(frame_name)
                                                     : boost::shared_ptr<Kiln::Image>();
    const std::array<int, 4> padding = tooltip.padding();
    // Drawn again over nothing, the lines' soft edges would lose alpha:
    // without a frame or a padding they are used as they are.
    if (!frame && std::all_of(padding.begin(), padding.end(), [](int side) { return side == 0; }))
        return lines;
    tooltip.set_frame_image(frame);
    auto content = boost::make_shared<orvel::kiln::StaticImage>("", "lang_property_manager_id");
    content->set_image(lines);
    // The content gets exactly the size of the lines' picture, so the frame and padding are laid
    // around it and the text is not scaled.
    content->set_dimensions({lines->GetWidth(), lines->GetHeight()});
    tooltip.set_content(content);
    const boost::shared_ptr<Kiln::MemoryImage> framed = orvel::kiln::capture_control(tooltip);
    // A capture that gives nothing or an image without area falls back to the bare lines, so the
    // text is still shown, only without its frame.
    return framed && framed->GetWidth() > 0 && framed->GetHeight() > 0 ? framed : lines;
}

// Works on plain numbers only, with no access to the scene or the window, so the caller has to
// supply sizes and limits in the same coordinates.
orvel::math::Point2<int> BuildingSceneObject::tooltip_position(const orvel::math::Point2<int>& building,
                                                               const orvel::math::Dimensions2<int>& picture,
                                                               const orvel::math::Dimensions2<int>& image,
                                                               const orvel::math::Vector2<int>& offset,
                                                               const std::string& align, int game_left,
                                                               int window_width, int window_height)
{
    // With a building at x 100, a picture 200 wide, an image 80 wide and no offset, x is 100 + 100
    // - 40 = 160, which puts both centres at 200.
    int x = building.x + picture.width / 2 - image.width / 2 + offset.x;
    int y = building.y + picture.height / 2 - image.height / 2 + offset.y;
    // The align names the image's edge that lands on the centre, so "top" moves the image down. In
    // the example above "left" gives 160 + 40 = 200, with the left edge on the picture's centre.
    // Any other word leaves the image centred.
    if (align == "top")
        y += image.height / 2;
    else if (align == "bottom")
        y -= image.height / 2;
    else if (align == "left")
        x += image.width / 2;
    else if (align == "right")
        x -= image.width / 2;
    if (x < game_left)
        x = game_left;
    if (y < 0)
        y = 0;
    if (x + image.width > window_width)
        x = window_width - image.width + game_left;
    // An image 50 high at y 580 in a window 600 high is moved up to 550. This test comes after the
    // one against 0, so the bottom edge has the last word.
    if (y + image.height > window_height)
        y = window_height - image.height;
    return {x, y};
}

// Adds one line at most: the search ends at the first task that fits, so the order of the current
// tasks decides which one is told. Without a scene table or current tasks nothing is added.
void BuildingSceneObject::tooltip_task_line(std::vector<std::pair<std::string, std::wstring>>& lines) const
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene());
    const auto* current = table ? dynamic_cast<const CurrentTasks*>(table->tasks.get()) : nullptr;
    if (!current)
        return;
    for (const boost::shared_ptr<BaseTaskSceneObject>& task : current->current_tasks()) {
        if (!task || task->is_complete() || !task->is_active())
            continue;
        // Items to gather have no marker of their own: the buildings that
        // hide them say so.
        if (const auto* gather = dynamic_cast<const GatherItemsTaskSceneObject*>(task.get());
            gather && gather->marked_buildings().count(name())) {
            lines.emplace_back("/task_info", tooltip_text("root/common/@gather_items_building_info"));
            return;
        }
        if (task->target_building() == name() && task->has_map_marker()) {
            lines.emplace_back("/task_info", task->short_text());
            return;
        }
    }
}

// The two blocks are independent: the castle can get spell lines and then course lines, the
// cathedral only course lines, and any other building none.
void BuildingSceneObject::tooltip_progress_lines(
    std::vector<std::pair<std::string, std::wstring>>& lines) const
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene());
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    if (!table || !skin)
        return;
    if (name() == "castle" && table->spells) {
        const SpellsSceneObject& spells = *table->spells;
        for (const std::string& group : spells.group_names())
            for (unsigned i = 0; i < spells.group_item_count(group); ++i) {
                const SpellsSceneObject::SpellPtr spell = spells.item_at(group, i);
                float progress = 0;
                // An item whose progress can't be had is passed over instead of counting as
                // unfinished, and the search goes on with the next one in the group.
                if (!spell || !spells.get_learn_progress(group, spell->name, progress))
                    continue;
                // With 10 units to learn, a progress of 4 gives a line, while 10 counts as
                // finished and lets the loop try the next spell.
                if (progress < spell->learn_units) {
                    orvel::TextParams params;
                    params.set_text(L"%spell_name%", skin->text("root/spell_names/@" + spell->name));
                    lines.emplace_back(
                        "/progress_not_complete",
                        skin->formatted_text("root/common/@building_info_spell_not_complete", params));
                    // Leaves only the loop over this group's items, so each group adds one line at
                    // most and the next group is still searched.
                    break;
                }
            }
    }
    if ((name() == "cathedral" || name() == "castle") && table->skill_courses) {
        const SkillCoursesSceneObject& courses = *table->skill_courses;
        // The building's screen_group may name several groups in one string; each is searched on
        // its own, in the order of the list.
        std::vector<std::string> groups;
        orvel::split_list(groups, screen_group);
        for (const std::string& group : groups)
            for (unsigned i = 0; i < courses.group_item_count(group); ++i) {
                const SkillCoursesSceneObject::CoursePtr course = courses.item_at(group, i);
                float progress = 0;
                if (!course || !courses.get_learn_progress(group, course->name, progress))
                    continue;
                if (progress < course->learn_units) {
                    orvel::TextParams params;
                    params.set_text(L"%skill_course_name%",
                                    skin->text("root/skill_courses_names/@" + course->name));
                    lines.emplace_back(
                        "/progress_not_complete",
                        skin->formatted_text("root/common/@building_info_skill_course_not_complete", params));
                    // As with the spells, this ends the current group only.
                    break;
                }
            }
    }
}

// The order of the lines matters: show_tooltip() places them as they come, and the progress lines
// need the task line before them to know how far down to start.
std::vector<std::pair<std::string, std::wstring>> BuildingSceneObject::tooltip_lines() const
{
    std::vector<std::pair<std::string, std::wstring>> lines;
    if (is_enabled()) {
        lines.emplace_back("/name", tooltip_text("root/building_names/@" + name()));
        lines.emplace_back("/desc", tooltip_text("root/building_desc/@" + name()));
        const auto* table = dynamic_cast<const SceneObjectTable*>(scene());
        if (table && table->hero && table->jobs) {
            // The hero's job adds its line only when the job is found and its building has this
            // building's name. The text stays empty because show_tooltip() makes that spot from
            // its design alone.
            const JobsSceneObject::JobPtr job = table->jobs->find_job(table->hero->params.job);
            if (job && job->building == name())
                lines.emplace_back("/work_here", std::wstring());
        }
        tooltip_task_line(lines);
        tooltip_progress_lines(lines);
    } else {
        // An entry with empty text that stands for a picture; show_tooltip() knows it by its name
        // and makes an image spot of it.
        lines.emplace_back("/not_available_icon", std::wstring());
        lines.emplace_back("/not_available", tooltip_text("root/common/@building_not_available"));
        if (!disabled_reason.empty())
            lines.emplace_back("/disabled_reason", disabled_reason);
    }
    return lines;
}

// Draws in two passes: the lines go into one image, which tooltip_framed() may frame, and that
// image becomes the back of a second panel with the building's icon. The result is placed by
// tooltip_position(), kept in tooltip_renderable and handed to the scene by an event.
void BuildingSceneObject::show_tooltip()
{
    // The old tooltip goes first, so the early returns below leave the building with none instead
    // of an outdated one.
    kill_tooltip();
    logic::BaseScene* town = scene();
    if (!town)
        return;
    const bool map_item = name() == "bones_1";
    const std::string root =
        game_screen_path("game") + (map_item ? "/building_info_map_item" : "/building_info");
    const std::string manager = orvel::kiln::kCommonPropertyManagerId;
    const boost::shared_ptr<GameResources> resources = game_resources(*town);
    const auto fonts = gui::make_game_resources_font_loader(resources);
    const auto images = gui::make_game_resources_image_loader(resources);

    gui::SpotsPanel texts;
    // Progress lines stack below each other, below the task line.
    int line_offset = 0;
    for (const auto& [spot, text] : tooltip_lines()) {
        if (spot == "/not_available_icon") {
            texts.add_spot(gui::make_spots_panel_image_spot(root + spot, manager, images));
        } else if (spot == "/work_here") {
            texts.add_spot(gui::make_spots_panel_text_spot(root + spot, manager, fonts));
        } else {
            const auto line = gui::make_spots_panel_text_spot(text, root + spot, manager, fonts);
            if (spot == "/task_info") {
                line_offset += 20;
            } else if (spot == "/progress_not_complete") {
                line->set_position({0, line_offset});
                orvel::math::Dimensions2<int> size;
                line->dimensions(size);
                line_offset += size.height;
            }
            texts.add_spot(line);
        }
    }
    const boost::shared_ptr<Kiln::MemoryImage> text_image = tooltip_draw(texts);

    gui::SpotsPanel frame;
    // The picture of the lines is passed in as the image of the "/back" spot, so the text and its
    // background are one spot here.
    frame.add_spot(gui::make_spots_panel_image_spot(tooltip_framed(text_image, map_item), root + "/back",
                                                    manager, images));
    // Only an open building shows its job icon; for the castle the image name is
    // "gui/icons/job/castle_normal".
    if (is_enabled()) {
        const boost::shared_ptr<SceneResourcesObject> scene_images = object_scene_resources(*this);
        frame.add_spot(gui::make_spots_panel_image_spot(
            scene_images ? scene_images->image("gui/icons/job/" + name() + "_normal")
                         : boost::shared_ptr<Kiln::Image>(),
            root + "/icon", manager, images));
    }
    orvel::math::Point2<int> top_left;
    frame.spots_top_left(top_left);
    // Spots can start left of or above the panel's origin. With a top left of (-12, -5) the panel
    // is moved by (12, 5), so the drawing begins at the image's own corner and nothing is cut off
    // there.
    frame.set_position({-top_left.x, -top_left.y});
    orvel::math::Point2<int> corner;
    frame.spots_bottom_right(corner);
    const int width = corner.x - top_left.x;
    const int height = corner.y - top_left.y;
    if (width <= 0 || height <= 0)
        return;
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    image->ClearBits();
    {
        // The block ends the graphics object's life before the image is handed to the renderable.
        Kiln::Graphics graphics(image.get());
        frame.draw(&graphics);
    }

    auto tooltip = boost::make_shared<ImageSceneObjectRenderable>(image);
    // Each building can have its own design for the placement. Missing values mean no offset and
    // the align "top", which hangs the tooltip down from the picture's centre.
    orvel::kiln::KilnPropertyHolder design("root/common/building_info_tooltip/" + name(), manager);
    const auto offset = design.value<orvel::math::Vector2<int>>("offset", orvel::math::Vector2<int>(0, 0));
    const std::string align = design.value("align", "top");
    // A building without a renderable counts as a picture of no size, so the tooltip is placed
    // around the building's position itself.
    const orvel::math::Dimensions2<int> picture =
        renderable() ? renderable()->dimensions() : orvel::math::Dimensions2<int>(0, 0);
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    const int game_left = app ? static_cast<int>(const_cast<Kiln::KilnAppBase*>(app)->GameAreaOffset().x) : 0;
    // Without an application the window is taken to be as large as the tooltip, and the limits in
    // tooltip_position() then always bring it to 0, 0.
    const int window_width = app ? app->GetWindowWidth() : width;
    const int window_height = app ? app->GetWindowHeight() : height;
    tooltip->set_position(tooltip_position(position(), picture, {width, height}, offset, align, game_left,
                                           window_width, window_height));
    // Kept in the member before the event goes out and even when there is no dispatcher, so the
    // building already holds its tooltip while the event is handled.
    tooltip_renderable = tooltip;
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AddRenderableEvent(tooltip, 1, 3));
}

} // namespace orvel::kiln_game::sun_vale
