#pragma once
// The free functions through which the first layer's (and the second
// layer's) controls, screens and scene objects reach the running game's
// shared objects and build the standard small pieces of the game GUI. None
// keeps state. Every lookup that walks owner links (object, scene, game,
// session, application) answers empty when a link is missing. Numbers and
// colours are written and read in the C locale whatever the process locale.
#include "game/logic/SceneLookups.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class ScrollBarControl;
class Tooltip;
} // namespace orvel::kiln
namespace orvel::kiln_game {
class GameResources;
}
namespace orvel::kiln_game::gui {
class MessageBoxControl;
class SubjectPointsHolder;
class WayWalkController;
} // namespace orvel::kiln_game::gui
namespace orvel::kiln_game::logic {
class BaseGame;
class BaseScene;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class Scene;
class SceneResourcesObject;
struct SubjectColor;

// The application's current first-layer scene: application, its game
// screen system, the session, a first-layer game, its current scene.
boost::shared_ptr<Scene> current_scene();

boost::shared_ptr<GameResources> game_resources_of_game(const logic::BaseGame& game);
boost::shared_ptr<GameResources> game_resources(const logic::BaseScene& scene);

// The level's property file "xml/levels/<level>.xml" under the level's name,
// unless a manager of that name exists or there is no selecter.
void register_level_properties(const std::string& level);
void unregister_level_properties(const std::string& level);

// Skins a vertical scroll bar with "buttons/scroll_bar/..."; without the
// three normal images it gets its own drawn look.
void init_scroll_bar(orvel::kiln::ScrollBarControl& scroll_bar, GameResources& resources);

// A modal message box of the design "root/gui/message_box/<name>", not
// placed and not shown.
boost::shared_ptr<gui::MessageBoxControl> create_message_box(const std::string& buttons, const logic::BaseScene& scene,
                                                             const std::string& name, const std::wstring& text,
                                                             const boost::shared_ptr<Kiln::Image>& image);
// Runs one "show_dialog" action for the scene through the action language.
void show_dialog(const std::string& dialog, Scene& scene, float delay);
boost::shared_ptr<orvel::kiln::Tooltip> create_tooltip(const std::wstring& text, int width,
                                                       const logic::BaseScene& scene);

std::string sound_path(const std::string& name);
std::string scene_sound_path(const logic::BaseScene& scene, const std::string& name);
// From the scene's resources ("sounds/<name>"), else the level's sound
// folder (a missing file plays as silence). 0 when nothing plays.
int play_sound(const std::string& name, const logic::BaseScene& scene, bool looping);

// name + "_wide" when the window is not 4:3.
std::string wide_resource_name(const std::string& name);
// The scene resources' picture for the window: the "_wide" one when the
// window is not 4:3 and the level has it, else the plain one.
boost::shared_ptr<Kiln::Image> wide_picture(const SceneResourcesObject& resources, const std::string& name);

// Where the hero and the opponents stand in the current task set.
struct TaskSetStanding
{
    // Days, with the spent part of today.
    float now = 0;
    // When the current set was activated (0: none yet).
    float start = 0;
    // The opponents' day limits by place.
    std::vector<float> day_limits;
    // Each opponent, in catalogue order, with its 1-based place in the set.
    std::vector<std::pair<std::string, int>> opponents;
    // The current tasks' completed flags.
    std::vector<bool> tasks;
};
// What the scene's hero, tasks and opponents say of the current set; empty
// parts while the scene has none of them.
TaskSetStanding task_set_standing(const Scene& scene);
float opponent_task_progress(const TaskSetStanding& standing, const std::string& opponent);
float hero_task_progress(const TaskSetStanding& standing);
// Opponents and "hero", highest progress first; equals keep catalogue order,
// the hero after the opponents.
void task_places(const TaskSetStanding& standing, std::vector<std::string>& out);
int hero_place(const TaskSetStanding& standing);
float opponent_task_progress(const Scene& scene, const std::string& opponent);
float hero_task_progress(const Scene& scene);
void task_places(const Scene& scene, std::vector<std::string>& out);
int hero_place(const Scene& scene);

// Of the points linked to the named point, the one the walker reaches by the
// shortest route (a strictly shorter route wins, unreachable points are
// skipped); empty when none is reachable.
std::string nearest_point(const std::string& name, const gui::SubjectPointsHolder& ways,
                          gui::WayWalkController& walker);

std::string format_color_channels(const SubjectColor& color);
// Three numbers separated by white space or "; "; any other count gives the
// all-zero colour.
SubjectColor parse_color_channels(const std::string& text);
// Six significant digits with a decimal comma ("3,25").
std::string format_decimal_comma(float value);

} // namespace orvel::kiln_game::sun_vale
