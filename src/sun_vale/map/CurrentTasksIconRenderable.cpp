/*
 * Chooses which buildings get a mark on each draw and paints the marks, keeping a record of them.
 * on_update lets BuildingIconPositions pick up new buildings and advances the one clock that all
 * the icons share. on_draw empties the record, leaves early when nothing may be shown, and then
 * hands over to draw_tasks or draw_quests. Both of these go through their list in order, drop
 * repeated, disabled or unplaced buildings, and note each mark they make in marks.
 */
#include "sun_vale/map/CurrentTasksIconRenderable.h"

#include "a3d/Animation.h"
#include "game/gui/resources/GameResources.h"
#include "game/logic/InputHandler.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/map/BuildingIconLabels.h"
#include "sun_vale/map/BuildingIconPositions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/QuestMarkers.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <map>
#include <set>

namespace orvel::kiln_game::sun_vale {

struct CurrentTasksIconRenderable::Impl
{
    // The task icons come from the scene's resources and the quest icon from the game's. If either
    // source is missing its pointers stay null, and the drawing code tests for that.
    explicit Impl(Scene& town) : scene(&town)
    {
        if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(town)) {
            current_task_icon = resources->animation("gui/common/current_task");
            secondary_task_icon = resources->animation("gui/common/secondary_task");
        }
        if (const boost::shared_ptr<GameResources> resources = game_resources(town))
            resources->get_animation(current_quest_icon, "common/quests/current_quest");
    }
    // The label font is shared by the whole process, so it is let go here; a later label makes it
    // anew.
    ~Impl() { release_quest_label_font(); }

    void render(const boost::shared_ptr<orvel::kiln::a3d::Animation>& icon, Kiln::Graphics* graphics,
                const orvel::math::Point2<float>& at)
    {
        // A missing icon or graphics skips the painting only; the callers still record their mark.
        if (icon && graphics)
            icon->render_at(*graphics, at.x, at.y, time, 1.0f, 255, 255, 255, 255, -1);
    }

    void draw_tasks(Kiln::Graphics* graphics, const CurrentTasks& tasks)
    {
        std::set<std::string> drawn;
        // Stays true until a mark is really made, so a skipped building passes the current mark on
        // to the next one.
        bool first = true;
        for (const boost::shared_ptr<BaseTaskSceneObject>& task : tasks.current_tasks()) {
            if (!task || !task->is_active() || task->is_complete() || !task->has_map_marker())
                continue;
            const std::string building = task->target_building();
            // The building is claimed before it is looked up. With tasks for A, A and B and A
            // disabled, the first A is skipped, the second is dropped as a repeat, and B gets the
            // current mark.
            if (!drawn.insert(building).second)
                continue;
            const boost::shared_ptr<BuildingSceneObject> found = scene->find_building(building).lock();
            if (!found || !found->is_enabled())
                continue;
            orvel::math::Point2<float> at;
            if (!positions.find(building, at))
                continue;
            if (first) {
                render(current_task_icon, graphics, at);
                marks.push_back({building, true, at});
                first = false;
            } else if (secondary_task_icon) {
                render(secondary_task_icon, graphics, at);
                marks.push_back({building, false, at});
            }
        }
    }

    void draw_quests(Kiln::Graphics* graphics)
    {
        const QuestMarkers* quests = find_quest_markers(*scene);
        if (!quests)
            return;
        std::set<std::string> drawn;
        for (const QuestMarkers::Marker& quest : quests->quests_in_progress()) {
            // The empty checks come first, so a quest lacking a building or a character does not
            // claim the building from a later quest.
            if (quest.building.empty() || quest.character.empty() || !drawn.insert(quest.building).second)
                continue;
            const boost::shared_ptr<BuildingSceneObject> found = scene->find_building(quest.building).lock();
            if (!found || !found->is_enabled())
                continue;
            orvel::math::Point2<float> at;
            if (!positions.find(quest.building, at))
                continue;
            marks.push_back({quest.building, false, at});
            if (current_quest_icon) {
                render(current_quest_icon, graphics, at);
                continue;
            }
            // One label is made per character and kept for later draws, since making it means
            // measuring and painting text. The reference points into the map, so the assignment
            // below fills the cache.
            boost::shared_ptr<Kiln::MemoryImage>& label = quest_labels[quest.character];
            if (!label)
                label = make_quest_label(std::wstring(quest.character.begin(), quest.character.end()));
            // Centres the label on the place: one 50 wide at x 310 starts at 285.
            if (graphics)
                orvel::kiln::draw_image(label, graphics, static_cast<int>(at.x - label->GetWidth() / 2),
                                        static_cast<int>(at.y - label->GetHeight() / 2));
        }
    }

    Scene* scene;
    boost::shared_ptr<orvel::kiln::a3d::Animation> current_task_icon;
    boost::shared_ptr<orvel::kiln::a3d::Animation> secondary_task_icon;
    boost::shared_ptr<orvel::kiln::a3d::Animation> current_quest_icon;
    float time = 0;
    // The positions object keeps this pointer rather than a copy of the text, which a string
    // literal allows.
    BuildingIconPositions positions{"CurrentTasksIconRenderable"};
    std::map<std::string, boost::shared_ptr<Kiln::MemoryImage>> quest_labels;
    std::vector<Mark> marks;
};

CurrentTasksIconRenderable::CurrentTasksIconRenderable(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
CurrentTasksIconRenderable::~CurrentTasksIconRenderable() = default;

void CurrentTasksIconRenderable::on_update(float seconds)
{
    // A dead icon's scene may be gone already.
    if (is_dead())
        return;
    impl_->positions.watch(*impl_->scene);
    impl_->time += seconds;
}

void CurrentTasksIconRenderable::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("CurrentTasksIconRenderable::on_draw");
    // Cleared before the early returns, so a draw that shows nothing also leaves no marks behind.
    impl_->marks.clear();
    if (is_dead() || !impl_->current_task_icon)
        return;
    // A missing input handler, or one of another type, counts as unlocked.
    const auto* input = dynamic_cast<const InputHandler*>(impl_->scene->input_handler.get());
    if (input && input->locks() != 0)
        return;
    const auto* tasks = dynamic_cast<const CurrentTasks*>(impl_->scene->tasks.get());
    // The list being empty decides, not whether a mark was made: tasks that are all skipped still
    // keep the quests from being marked.
    if (tasks && !tasks->current_tasks().empty())
        impl_->draw_tasks(graphics, *tasks);
    else
        impl_->draw_quests(graphics);
}

const std::vector<CurrentTasksIconRenderable::Mark>& CurrentTasksIconRenderable::last_marks() const
{
    return impl_->marks;
}

float CurrentTasksIconRenderable::time() const
{
    return impl_->time;
}

} // namespace orvel::kiln_game::sun_vale
