/*
 * Finds the running scene and its shared resources, builds small GUI pieces from them, plays
 * sounds and ranks the hero against the opponents. The lookups go from an object to its owner and
 * test each link, so callers must expect an empty pointer. The ranking works in two stages:
 * task_set_standing copies the needed numbers out of the scene, and the progress and place
 * functions then work on that copy alone. The overloads taking a Scene join the two stages. Text
 * meant to be read back by code goes through the classic locale; only format_decimal_comma departs
 * from it.
 */
#include "sun_vale/hud/GameLayerServices.h"

#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/screens/App.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/Game.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/text/StaticText.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/characters/SubjectColor.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>

namespace orvel::kiln_game::sun_vale {

namespace {

// The classic punctuation with a decimal comma.
class decimal_point_facet : public std::numpunct<char>
{
protected:
    // Only the decimal point is replaced. The base facet's grouping is empty, so large numbers get
    // no thousands separators: 1234.5 comes out as "1234,5".
    char do_decimal_point() const override { return ','; }
};

// "%0.2f" in the C locale.
std::string two_decimals(float value)
{
    // A new stream takes the global locale, which may write a comma, so the classic one is imbued
    // before anything is written. Fixed notation with precision 2 gives "0.50" for 0.5.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(2);
    out << value;
    return out.str();
}

} // namespace

// dynamic_cast and dynamic_pointer_cast give null for a null source as well as for another type,
// so a single test after each cast covers both cases. The result is also empty when the game is
// running a scene of another kind.
boost::shared_ptr<Scene> current_scene()
{
    auto* app = dynamic_cast<gui::App*>(Kiln::KilnAppBase::Get());
    gui::GameScreenSystem* screens = app ? app->game_screen_system() : nullptr;
    if (!screens || !screens->session())
        return {};
    auto game = boost::dynamic_pointer_cast<Game>(screens->session()->game());
    if (!game)
        return {};
    return boost::dynamic_pointer_cast<Scene>(game->current_scene());
}

// This is the second half of the walk that game_resources starts from a scene. Callers which
// already hold the game can enter here.
boost::shared_ptr<GameResources> game_resources_of_game(const logic::BaseGame& game)
{
    logic::BaseGameSession* session = game.owner();
    return session ? session->game_resources() : boost::shared_ptr<GameResources>();
}

boost::shared_ptr<GameResources> game_resources(const logic::BaseScene& scene)
{
    logic::BaseGame* game = scene.owner();
    return game ? game_resources_of_game(*game) : boost::shared_ptr<GameResources>();
}

// A manager already registered under the level's name is kept, so repeated calls do not load the
// file again. For a level "town" the file is "xml/levels/town.xml". Calls are not counted: one
// unregister call answers any number of these.
void register_level_properties(const std::string& level)
{
    orvel::kiln::PropertyManagerSelecter* selecter = orvel::kiln::PropertyManagerSelecter::instance();
    if (!selecter || selecter->property_manager(level))
        return;
    selecter->register_property_manager(level, "xml/levels/" + level + ".xml");
}

void unregister_level_properties(const std::string& level)
{
    if (orvel::kiln::PropertyManagerSelecter* selecter = orvel::kiln::PropertyManagerSelecter::instance())
        selecter->unregister_property_manager(level);
}

// Each part has four state images, and the array index is also the state number handed to the
// scroll bar, so the order of the names in states must match the bar's own numbering.
void init_scroll_bar(orvel::kiln::ScrollBarControl& scroll_bar, GameResources& resources)
{
    orvel::ProfileScope profile("init_scroll_bar");
    if (scroll_bar.orientation() != 1)
        return;
    static const char* const states[4] = {"normal", "active", "selected", "disabled"};
    boost::shared_ptr<Kiln::Image> up[4], down[4], thumb[4];
    for (int state = 0; state < 4; ++state) {
        const std::string suffix = states[state];
        resources.get_image(up[state], "buttons/scroll_bar/scroll_up_" + suffix);
        resources.get_image(down[state], "buttons/scroll_bar/scroll_down_" + suffix);
        resources.get_image(thumb[state], "buttons/scroll_bar/scroll_" + suffix);
    }
    // Only the normal images decide between the skin and the default look. An image still empty
    // for one of the other three states is passed on as an empty pointer.
    if (!up[0] || !down[0] || !thumb[0]) {
        scroll_bar.set_default_images();
        return;
    }
    // The second argument picks the arrow: 0 for the up images here, 1 for the down images in the
    // next loop.
    for (int state = 0; state < 4; ++state)
        scroll_bar.set_arrow_image(up[state], 0, state);
    for (int state = 0; state < 4; ++state)
        scroll_bar.set_arrow_image(down[state], 1, state);
    for (int state = 0; state < 4; ++state)
        scroll_bar.set_thumb_image(thumb[state], state);
}

// The text and picture are set only when there is something to set, and before build runs, so they
// are already in the box when its parts are made. Pictures come from the scene's resources and
// fonts from the game's. The caller gets the only reference this function keeps to the box.
boost::shared_ptr<gui::MessageBoxControl> create_message_box(const std::string& buttons, const logic::BaseScene& scene,
                                                             const std::string& name, const std::wstring& text,
                                                             const boost::shared_ptr<Kiln::Image>& image)
{
    auto box = boost::make_shared<gui::MessageBoxControl>();
    if (!text.empty())
        box->set_parameter("text", text);
    if (image)
        box->set_image("image", image);
    box->build("root/gui/message_box/" + name, "common_property_manager_id", buttons,
               make_scene_resources_image_loader(scene_resources(scene)),
               gui::make_game_resources_font_loader(game_resources(scene)), false);
    return box;
}

// The dialog is started by making the same kind of named record that the action language handles,
// not by a direct call. The delay travels as text with two decimals, so finer steps are lost:
// 1.256 becomes "1.26" and 0.004 becomes "0.00".
void show_dialog(const std::string& dialog, Scene& scene, float delay)
{
    auto record = boost::make_shared<NamedProperties>("show_dialog");
    record->set_value("name", dialog);
    record->set_value("action_delay", two_decimals(delay));
    const ActionVector actions{record};
    dispatch_custom_actions(actions, &scene);
}

// One path is read from two property managers: the common one gives the frame image, the language
// one gives the text's colour and font, so these can differ by language. Without scene resources
// the frame image is empty, and without game resources the font is; the tooltip is still built.
boost::shared_ptr<orvel::kiln::Tooltip> create_tooltip(const std::wstring& text, int width,
                                                       const logic::BaseScene& scene)
{
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene);
    const boost::shared_ptr<GameResources> game = game_resources(scene);
    const std::string path = "root/common/tooltips/tooltip";
    orvel::kiln::KilnPropertyHolder design(path, "common_property_manager_id");
    orvel::kiln::KilnPropertyHolder language(path, "lang_property_manager_id");
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>(path, "common_property_manager_id");
    const std::string frame = design.value("frame_image", std::string());
    tooltip->set_frame_image(resources ? resources->image(frame) : boost::shared_ptr<Kiln::Image>());
    auto content = boost::make_shared<orvel::kiln::StaticText>(std::string());
    // The width is fixed by the caller and the height starts at 0. fit_to_text must stay after the
    // text and font are set, because the height needed depends on both.
    content->set_dimensions({width, 0});
    content->set_text(text);
    content->set_color(language.value<Kiln::Color>("color", Kiln::Color(255, 255, 255, 255)));
    boost::shared_ptr<Kiln::Font> font;
    if (game)
        game->get_font(font, language.value("font", std::string()));
    content->set_font(font);
    content->fit_to_text();
    tooltip->set_content(content);
    return tooltip;
}

// This gives the key under which play_sound asks the scene's resources; scene_sound_path gives the
// file path for its fallback. Neither adds an extension, so the name has to carry one where it is
// needed.
std::string sound_path(const std::string& name)
{
    return "sounds/" + name;
}

std::string scene_sound_path(const logic::BaseScene& scene, const std::string& name)
{
    return data_folder() + "/game/levels/" + scene.name() + "/sounds" + "/" + name;
}

// An id of -1 means the resources do not hold the sound. That case and a scene without resources
// both fall through to the level's sound file.
int play_sound(const std::string& name, const logic::BaseScene& scene, bool looping)
{
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene)) {
        const std::int32_t id = resources->sound(sound_path(name));
        if (id != -1)
            return orvel::kiln::sound::play_sound(id, looping);
    }
    return orvel::kiln::sound::play_sound_file(scene_sound_path(scene, name), looping, true);
}

// Without an application the plain name is returned, the same as for a window that is not wide.
std::string wide_resource_name(const std::string& name)
{
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app && app->IsWideScreen() ? name + "_wide" : name;
}

boost::shared_ptr<Kiln::Image> wide_picture(const SceneResourcesObject& resources, const std::string& name)
{
    const std::string wide = wide_resource_name(name);
    // Equal names mean the window is not wide, and the test saves asking for the same picture
    // twice. A missing wide picture falls back to the plain one.
    if (wide != name)
        if (boost::shared_ptr<Kiln::Image> picture = resources.image(wide))
            return picture;
    return resources.image(name);
}

// Takes a snapshot for the progress functions. The parts are filled in steps, and a missing tasks
// object ends the work early, leaving the opponents out too, since their places are looked up by
// the current task set.
TaskSetStanding task_set_standing(const Scene& scene)
{
    TaskSetStanding standing;
    standing.now = static_cast<float>(scene.days);
    // Time units run down during the day, so the spent share is one minus what is left. On day 3
    // with 25 of 100 units left, now is 3.75. The test on the maximum prevents a division by zero
    // and leaves now at the whole day.
    if (scene.hero && scene.hero->params.max_time_units > 0)
        standing.now += 1.0f - scene.hero->params.time_units / scene.hero->params.max_time_units;
    const TasksSceneObject* tasks = scene.tasks.get();
    if (!tasks)
        return standing;
    standing.start = tasks->current_start_day();
    standing.day_limits = tasks->opponent_days();
    // Empty entries are skipped, so they count neither as done nor as open in the hero's share.
    for (const auto& task : tasks->current_tasks())
        if (task)
            standing.tasks.push_back(task->is_complete());
    if (OpponentsSceneObject* opponents = scene.opponents.get()) {
        const std::string set = tasks->current_task_set();
        for (unsigned i = 0; i < opponents->opponent_count(); ++i) {
            const std::string& name = opponents->opponent_name(i);
            standing.opponents.emplace_back(name, static_cast<int>(opponents->rank(set, name)));
        }
    }
    return standing;
}

float opponent_task_progress(const TaskSetStanding& standing, const std::string& opponent)
{
    const float elapsed = standing.now - standing.start;
    int place = 0;
    for (const auto& [name, at] : standing.opponents) {
        if (name == opponent) {
            place = at;
            break;
        }
    }
    float limit = 0;
    // Places count from 1 and the vector from 0, hence the minus one. An unknown name keeps place
    // 0, and a place beyond the list fails the second test; both leave the limit at 0, which
    // counts as finished once the set's start has been reached.
    if (place > 0 && static_cast<std::size_t>(place) <= standing.day_limits.size())
        limit = standing.day_limits[static_cast<std::size_t>(place - 1)];
    return limit > elapsed ? elapsed / limit : 1.0f;
}

// The share of completed tasks: 2 of 4 give 0.5. An empty set counts as finished, which also
// avoids dividing by zero.
float hero_task_progress(const TaskSetStanding& standing)
{
    if (standing.tasks.empty())
        return 1.0f;
    const auto done = std::count(standing.tasks.begin(), standing.tasks.end(), true);
    return static_cast<float>(done) / static_cast<float>(standing.tasks.size());
}

// The hero is added last and the sort is stable, so on equal progress the opponents stay ahead.
// With opponents A at 0.5 and B at 0.75 and the hero at 0.5, the order is B, A, hero.
void task_places(const TaskSetStanding& standing, std::vector<std::string>& out)
{
    orvel::ProfileScope profile("task_places");
    out.clear();
    std::vector<std::pair<std::string, float>> progress;
    for (const auto& opponent : standing.opponents)
        progress.emplace_back(opponent.first, opponent_task_progress(standing, opponent.first));
    progress.emplace_back("hero", hero_task_progress(standing));
    std::stable_sort(progress.begin(), progress.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& entry : progress)
        out.push_back(entry.first);
}

// The place counts from 0 for the leader, unlike the opponents' places in the standing, which
// count from 1. Since task_places adds "hero" on every call, the -1 branch is only a guard.
int hero_place(const TaskSetStanding& standing)
{
    std::vector<std::string> places;
    task_places(standing, places);
    const auto found = std::find(places.begin(), places.end(), "hero");
    return found == places.end() ? -1 : static_cast<int>(found - places.begin());
}

// This and the three overloads below take a new snapshot on each call. Code that asks several
// questions about the same moment can take one standing and pass it to the other overloads.
float opponent_task_progress(const Scene& scene, const std::string& opponent)
{
    return opponent_task_progress(task_set_standing(scene), opponent);
}

float hero_task_progress(const Scene& scene)
{
    return hero_task_progress(task_set_standing(scene));
}

void task_places(const Scene& scene, std::vector<std::string>& out)
{
    task_places(task_set_standing(scene), out);
}

int hero_place(const Scene& scene)
{
    return hero_place(task_set_standing(scene));
}

// A negative distance marks a point the walker cannot reach. For distances 5, -1, 3 and 3 the
// third point wins: the second is skipped, and the fourth is not strictly shorter.
std::string nearest_point(const std::string& name, const gui::SubjectPointsHolder& ways,
                          gui::WayWalkController& walker)
{
    std::vector<gui::SubjectPointsHolder::PointPtr> points;
    ways.linked_points(name, points);
    float best = std::numeric_limits<float>::max();
    std::string nearest;
    for (const gui::SubjectPointsHolder::PointPtr& point : points) {
        const float distance = walker.distance_to_point(point->name());
        if (distance >= 0 && distance < best) {
            best = distance;
            nearest = point->name();
        }
    }
    return nearest;
}

// Writes what parse_color_channels reads, for example "0.50; 0.25; 1.00". Channels are rounded to
// two decimals, so a colour read back may differ slightly from the one written.
std::string format_color_channels(const SubjectColor& color)
{
    return two_decimals(color.hue) + "; " + two_decimals(color.whiteness) + "; " + two_decimals(color.blackness);
}

SubjectColor parse_color_channels(const std::string& text)
{
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ';', ' ');
    std::istringstream in(spaced);
    in.imbue(std::locale::classic());
    std::vector<float> numbers;
    float value = 0;
    // Reading stops at the first piece that is not a number. Bad text before the third number
    // therefore leaves too few and gives the default colour, while text after the third number is
    // ignored.
    while (in >> value)
        numbers.push_back(value);
    if (numbers.size() != 3)
        return {};
    return SubjectColor(numbers[0], numbers[1], numbers[2]);
}

std::string format_decimal_comma(float value)
{
    std::ostringstream out;
    // The new locale owns the facet and deletes it with its last copy, so the bare new needs no
    // matching delete.
    out.imbue(std::locale(std::locale(), new decimal_point_facet));
    out << value;
    return out.str();
}

} // namespace orvel::kiln_game::sun_vale
