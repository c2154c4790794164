/*
 * Holds the town scene together: its saved state, its day and dusk walking ways, its dialogs, and
 * the answers other code asks for about the hero, tasks and goods. Joining objects are passed to
 * the scene's table by the on_object_added hook. Activation builds the ways and registers the
 * action handler; updates wait until the resources are loaded, then drive the controllers, delayed
 * actions and dialogs. The hero and the other helper objects may be missing, so the queries have
 * an answer for that case, mostly nullopt or an empty value.
 */
#include "sun_vale/scene/Scene.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseInputHandler.h"
#include "game/core/Dispatchers.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/dialogs/DialogPage.h"
#include "game/gui/ways/DesignSubjectWaysControl.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/gui/resources/ResourcesLoader.h"
#include "game/logic/ActionLanguage.h"
#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/logic/Game.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/InputHandler.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel/SharedPtrIo.h"
#include "orvel/StreamContainers.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/characters/SummaryCharacters.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/HeroView.h"
#include "sun_vale/hero/InventorySceneObject.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/scene/SVSceneBuilder.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hero/NotEatAlarmRenderable.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/scene/MaterialSceneObject.h"
#include "sun_vale/scene/PacketRenderables.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/SceneObject.h"
#include "sun_vale/scene/SceneObjectsCreator.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/BuildingScreensFactory.h"
#include "sun_vale/screens/SNBuildingScreensFactory.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "sun_vale/tasks/TutorialSceneObject.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <vector>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<Scene, 2> scene_registration("class orvel::kiln_game::sun_vale::Scene");
// The actions the scene answers while active.
const logic::ActionId scene_action_ids[] = {logic::ActionId("custom_action"),
                                            logic::ActionId("toggle_design_subject_way"),
                                            logic::ActionId("new_day"), logic::ActionId("money_spent"),
                                            logic::ActionId("job_maked"), logic::ActionId("spend_stat_param_effect"),
                                            logic::ActionId("not_eat_alarm")};

// The dialog pages' action lists, read by the action language.
void read_dialog_actions(const std::string& text, const std::string& base, const std::string& manager_id,
                         gui::DialogPage::ActionList& list)
{
    read_action_list(text, base, manager_id, list);
}

void write_scroll_items(orvel::io::OStream& stream, const std::map<std::string, std::set<std::string>>& items)
{
    // A version number that read_scroll_items reads back without comparing. The group count
    // follows, then for each group its name and its set of names.
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(static_cast<std::int32_t>(items.size()));
    for (const auto& [group, names] : items) {
        stream.write_string(group);
        orvel::io::write_string_set(stream, names);
    }
}

void read_scroll_items(orvel::io::IStream& stream, std::map<std::string, std::set<std::string>>& items)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    // Groups already in the map are dropped first, so the result holds what the stream gave and is
    // not a merge.
    items.clear();
    // Grows as groups are read: a damaged count ends at the stream's end.
    const std::int32_t count = stream.read_count(false);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string group;
        stream.read_string(group);
        std::set<std::string> names;
        orvel::io::read_string_set(stream, names);
        // A group is stored only when its name and its whole set were read. If the stream fails
        // inside the third group, the first two stay and the third is discarded.
        if (stream.good())
            items[group] = std::move(names);
    }
}

} // namespace

// Sets up the dialogs but passes no objects creator, unlike the constructor that takes a name.
Scene::Scene()
    : dialogs_([this] { on_dialog_shown(); }, read_dialog_actions,
               [this](const std::string& name, bool) { return play_dialog_sound(name); },
               orvel::kiln::startup_config::design_mode.get())
{
}

// The dialog callbacks capture this, so the scene must stay at one address for as long as its
// dialogs exist.
Scene::Scene(const std::string& name)
    : BaseScene(name), objects_creator_(boost::make_shared<SceneObjectsCreator>()),
      dialogs_([this] { on_dialog_shown(); }, read_dialog_actions,
               [this](const std::string& sound, bool) { return play_dialog_sound(sound); },
               orvel::kiln::startup_config::design_mode.get())
{
}

Scene::~Scene() = default;

// The order is the file format and must match read() field by field. A new field goes at the end,
// with a higher version and a matching "stored >=" test in read(), or older saves are read out of
// step.
void Scene::write(orvel::io::OStream& stream) const
{
    using orvel::io::write_shared_ptr;
    stream.write_raw32(version);
    BaseScene::write(stream);
    stream.write_raw32(days);
    write_kinds(stream);
    write_lists(stream);
    write_shared_ptr(stream, input_handler);
    delayed_actions_.write(stream);
    character_generator.write(stream);
    // The inner version of the task characters block; read() takes it into "block" and ignores it.
    stream.write_raw32(std::int32_t{0});
    orvel::io::write_string_set(stream, task_characters);
    write_shared_ptr(stream, tutorial);
    not_eat_alarm.write(stream);
    orvel::io::write_string_set(stream, marks);
    write_shared_ptr(stream, quests);
    write_shared_ptr(stream, inventory);
    write_shared_ptr(stream, requirements_helper);
    write_scroll_items(stream, scroll_items);
    stream.write_bool(teleport_shown);
    stream.write_bool(dusk_);
}

void Scene::read(orvel::io::IStream& stream)
{
    using orvel::io::read_shared_ptr;
    // The version found in the save decides how far the reading goes. A version 3 save ends with
    // the tutorial, so the alarm day, marks, quests and everything after them keep the values they
    // had before the call.
    const std::int32_t stored = orvel::io::read_version(stream, "IO", version);
    BaseScene::read(stream);
    stream.read_raw32(days);
    read_kinds(stream);
    read_lists(stream);
    read_shared_ptr(stream, input_handler);
    delayed_actions_.read(stream);
    if (stored >= 1)
        character_generator.read(stream);
    if (stored >= 2) {
        std::int32_t block = 0;
        stream.read_raw32(block);
        orvel::io::read_string_set(stream, task_characters);
    }
    if (stored >= 3)
        read_shared_ptr(stream, tutorial);
    if (stored >= 4) {
        std::int32_t block = 0;
        stream.read_raw32(block);
        stream.read_raw32(not_eat_alarm_day);
    }
    if (stored >= 5)
        orvel::io::read_string_set(stream, marks);
    if (stored >= 6)
        read_shared_ptr(stream, quests);
    if (stored >= 7)
        read_shared_ptr(stream, inventory);
    if (stored >= 8)
        read_shared_ptr(stream, requirements_helper);
    if (stored >= 9)
        read_scroll_items(stream, scroll_items);
    if (stored >= 10)
        stream.read_bool(teleport_shown);
    if (stored >= 11)
        stream.read_bool(dusk_);
    // Placing needs the scene's name and objects, so it comes last, and it is skipped after a
    // failed read, when the object list may be incomplete.
    if (stream.good())
        SVSceneBuilder::place_read_map_objects(*this);
}

bool Scene::resources_loaded() const
{
    // With 5 of 8 resources loaded this is false, with 8 of 8 true. A scene with no resources
    // object, or with nothing to load, counts as loaded.
    return !scene_resources || scene_resources->loaded_count() >= scene_resources->total_count();
}

void Scene::on_update(float seconds)
{
    orvel::ProfileScope profile("Scene::on_update");
    // The whole scene stands still while resources load: objects, controllers, delayed actions and
    // dialogs get no time, and the seconds passed meanwhile are not made up.
    if (!resources_loaded())
        return;
    BaseScene::on_update(seconds);
    controllers_.update(seconds);
    // Delayed actions need a bus to be sent on, so without a dispatcher their clocks do not
    // advance.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*this))
        delayed_actions_.update(seconds, *dispatcher);
    dialogs_.update(seconds);
    // Dialog sounds stay loaded as long as any dialog remains, so that the next page can still
    // play them, and are released together afterwards. The list is cleared even when there is no
    // loader to release them from.
    if (!dialog_sounds_.empty() && !dialogs_.has_dialog()) {
        if (scene_resources && scene_resources->loader())
            for (const std::string& path : dialog_sounds_)
                scene_resources->loader()->release(path);
        dialog_sounds_.clear();
    }
    // The packet exists from activation to deactivation only, hence the test.
    if (flying_texts_)
        flying_texts_->drop_dead();
    // The scene does not own the alarm: once it has been destroyed the lock gives null and nothing
    // is done.
    if (const boost::shared_ptr<NotEatAlarmRenderable> alarm = alarm_renderable.lock()) {
        const std::optional<float> units = hero_time_units();
        // The alarm ends as soon as the hero's time units differ from the recorded number, for
        // example 11 against a recorded 12. Without a hero there is nothing to compare and the
        // alarm stays.
        if (units && *units != alarm_time_units)
            alarm->finishing = true;
    }
}

void Scene::on_added()
{
    BaseScene::on_added();
    // The handler is both a field and an object of the scene, so on_removed has to undo both.
    input_handler = create_input_handler();
    if (input_handler)
        add_object(input_handler);
}

void Scene::on_removed()
{
    BaseScene::on_removed();
    // remove_object takes a plain pointer, so our shared pointer is kept until the call is over
    // and reset afterwards.
    if (input_handler)
        remove_object(input_handler.get());
    input_handler.reset();
}

void Scene::activate()
{
    const logic::BaseGame* game = owner();
    const logic::BaseGameSession* session = game ? game->owner() : nullptr;
    // A scene without a game or session still activates; the generator then receives an empty
    // resources pointer.
    character_generator.activate(session ? session->game_resources() : boost::shared_ptr<GameResources>());
    normal_ways_ = boost::make_shared<gui::SubjectPointsHolder>(subject_points_path(name()), name());
    dusk_ways_ = boost::make_shared<gui::SubjectPointsHolder>(subject_dusk_points_path(name()), name());
    // The ways are chosen before BaseScene::activate so that code it runs already finds them. The
    // saved dusk flag decides, so a game saved at dusk resumes on the dusk ways.
    current_ways_ = dusk_ ? dusk_ways_ : normal_ways_;
    BaseScene::activate();
    building_screens_factory_ = create_building_screens_factory();
    // Without a dispatcher no registrator is made and the scene answers none of the listed
    // actions. The handlers capture this; deactivate() resets the registrator that holds them.
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        for (const logic::ActionId& id : scene_action_ids)
            registrator_->register_action(id, [this](const logic::BaseAction& action) { handle_action(action); });
    }
    flying_texts_ = boost::make_shared<PacketRenderables>(*this);
}

void Scene::deactivate()
{
    // The base runs first, while the ways, factory and registrator that the scene's objects may
    // use are still there.
    BaseScene::deactivate();
    flying_texts_.reset();
    dialogs_.clear();
    design_ways_control_.reset();
    character_generator.deactivate();
    normal_ways_.reset();
    dusk_ways_.reset();
    registrator_.reset();
    building_screens_factory_.reset();
}

void Scene::on_object_added(const Entry& entry)
{
    add_to_table(entry);
}

void Scene::on_object_removed(const Entry& entry)
{
    remove_from_table(entry);
}

void Scene::on_object_activated(const Entry& entry)
{
    // Only a SceneObject has the ready step; other entries fail the cast and are passed over.
    if (auto* object = dynamic_cast<SceneObject*>(entry.get()))
        object->check_ready();
}

void Scene::on_object_deactivated(const Entry& /*entry*/) {}

boost::shared_ptr<logic::BaseSceneObject> Scene::create_quests()
{
    // Empty in this class, so SVSceneBuilder adds no quests object to the scene.
    return {};
}

boost::shared_ptr<logic::BaseSceneObject> Scene::create_tasks()
{
    return boost::make_shared<TasksSceneObject>();
}

boost::shared_ptr<logic::BaseSceneObject> Scene::create_hero()
{
    return boost::make_shared<HeroSceneObject>();
}

boost::shared_ptr<logic::BaseSceneObject> Scene::create_duel_opponents()
{
    return boost::make_shared<DuelOpponentsSceneObject>();
}

boost::shared_ptr<logic::BaseSceneObject> Scene::create_spells()
{
    return boost::make_shared<SpellsSceneObject>();
}

boost::shared_ptr<logic::BaseSceneObject> Scene::create_inventory()
{
    // Empty as well; while no inventory is set, inventory_contains answers nullopt.
    return {};
}

boost::shared_ptr<logic::BaseSceneObject> Scene::create_tutorial()
{
    return boost::make_shared<TutorialSceneObject>();
}

boost::shared_ptr<logic::BaseInputHandler> Scene::create_input_handler()
{
    return boost::make_shared<InputHandler>();
}

boost::shared_ptr<BuildingScreensFactory> Scene::create_building_screens_factory()
{
    return boost::make_shared<SNBuildingScreensFactory>();
}

void Scene::set_dusk(bool dusk)
{
    // The flag changes at once but the ways may not: with a walking hero they stay as they are,
    // and another call to update_hero_ways is needed once he has stopped.
    dusk_ = dusk;
    update_hero_ways();
}

void Scene::update_hero_ways()
{
    if (gui::WayWalkController* walker = hero_walker()) {
        switch_walker_ways(*walker);
        return;
    }
    // A hero whose walk cannot be reached keeps its ways; without a hero
    // nobody walks and the ways switch at once.
    if (hero)
        return;
    current_ways_ = dusk_ ? dusk_ways_ : normal_ways_;
}

void Scene::switch_walker_ways(gui::WayWalkController& walker)
{
    // Ways are not exchanged under a moving walker. Returning before current_ways_ is touched
    // keeps the scene and the walker on the same ways.
    if (!walker.is_stopped())
        return;
    // Taken before the exchange, because the point to go to on the new ways is the one nearest to
    // where the walker stood on the old ones.
    const orvel::math::Point2<int> position = walker.position();
    current_ways_ = dusk_ ? dusk_ways_ : normal_ways_;
    // An inactive scene has no ways to give; the walker keeps its own.
    if (!current_ways_)
        return;
    walker.set_ways(current_ways_);
    walker.go_to_point(nearest_point(*current_ways_, position), true);
}

boost::weak_ptr<BuildingSceneObject> Scene::find_building_by_screen(const std::string& screen) const
{
    for (const auto& [name, entry] : buildings) {
        // The table holds weak pointers, so buildings that are gone are skipped. The first match
        // wins, and with none the returned pointer is empty.
        const boost::shared_ptr<BuildingSceneObject> building = entry.lock();
        if (building && building_has_screen(*building, screen))
            return building;
    }
    return {};
}

gui::WayWalkController* Scene::hero_walker() const
{
    // The pointer leads into the hero and must not be kept beyond the hero's life.
    return hero ? &hero->subject_walker() : nullptr;
}

std::optional<float> Scene::hero_time_units() const
{
    return hero ? std::optional<float>(hero->params.time_units) : std::nullopt;
}

std::vector<std::string> Scene::opponent_names() const
{
    return opponents ? opponents->opponent_names : std::vector<std::string>();
}

boost::shared_ptr<Kiln::Image> Scene::opponent_character(const std::string& opponent, bool& boy) const
{
    SubjectImage& character = character_generator.load_part_lists(opponent);
    // An output that is written whatever it held before: true only when the loaded character
    // belongs to the boy set.
    boy = character.subject() == SubjectImageGenerator::boy_set;
    return character.create_image();
}

bool Scene::building_has_screen(const BuildingSceneObject& building, const std::string& screen) const
{
    return building.screen_group_contains(screen);
}

// Returns the name of the point closest in a straight line, or an empty name when the ways have no
// points. From (10, 10) a point at (13, 14) has dx 3 and dy 4, so distance 5.
std::string Scene::nearest_point(const gui::SubjectPointsHolder& ways, const orvel::math::Point2<int>& position)
{
    std::vector<gui::SubjectPointsHolder::PointPtr> points;
    ways.all_points(points);
    std::string best;
    long long best_distance = 0;
    bool found = false;
    for (const auto& point : points) {
        // Widened before subtracting: a difference of 50000 squares to 2500000000, which a 32-bit
        // int cannot hold.
        const long long dx = static_cast<long long>(point->position().x) - position.x;
        const long long dy = static_cast<long long>(point->position().y) - position.y;
        // The fraction is cut off, so distances of 5.2 and 5.9 both count as 5, and the strict
        // comparison below keeps whichever point came first.
        const auto distance = static_cast<long long>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        if (!found || distance < best_distance) {
            best = point->name();
            best_distance = distance;
            found = true;
        }
    }
    return best;
}

logic::BaseScene::Entry Scene::scene_resources_object() const
{
    return scene_resources;
}

logic::BaseSceneObject* Scene::scene_resources_view() const
{
    return scene_resources.get();
}

std::optional<HeroLook> Scene::hero_look() const
{
    if (!hero)
        return std::nullopt;
    HeroLook look;
    look.image_set = hero->image_set;
    // A hero without an image has no subject to ask, so the image set stands in for the character
    // set.
    look.character_set = hero->image ? hero->image->subject() : hero->image_set;
    return look;
}

void Scene::set_hero_look(const HeroLook& look, const boost::shared_ptr<SubjectImageData>& image)
{
    // The hero takes its new image first: the clothing reads the image's
    // name from the hero when it dresses it in the clothes of the part sets
    // it shows.
    auto picture = boost::dynamic_pointer_cast<SubjectImage>(image);
    // An image of another type leaves picture empty. The hero still receives the new image set
    // with that empty picture, while the clothing step is skipped.
    if (hero)
        hero->set_image(picture, look.image_set);
    if (picture)
        set_default_clothings(clothings, picture);
}

void Scene::apply_default_furnitures()
{
    if (furnitures)
        set_default_furnitures(*furnitures, name());
}

SceneSummary Scene::summary() const
{
    SceneSummary summary;
    summary.days = days;
    if (hero) {
        summary.hero_name = hero->name;
        summary.image_set = hero->image_set;
        summary.faculty = hero->faculty_name;
        summary.hero_image = hero->image;
        summary.job_name = hero->params.job;
        // The cast drops the fraction, so a wage of 12.8 is summarised as 12. Without a jobs
        // object the field keeps its default.
        if (jobs)
            summary.wage = static_cast<std::int32_t>(jobs->wage(hero->params.job));
    }
    // Independent of the hero: a scene without one still reports its days and its opponents.
    if (opponents)
        add_summary_characters(character_generator, *opponents, summary.characters);
    return summary;
}

logic::ActionDispatcher& Scene::action_dispatcher()
{
    // Returns a reference and so cannot report a missing bus; code that may run without a game
    // uses find_scene_dispatcher and tests the result.
    return logic::scene_dispatcher(*this);
}

void Scene::add_delayed_entry(float delay, const NamedProperties& action)
{
    // The delay is counted down by on_update, so it does not run while resources are loading.
    delayed_actions_.add(delay, action);
}

std::optional<float> Scene::hero_money() const
{
    // The local name hides the scene's own hero field; what is tested here is the view returned by
    // hero_view.
    const HeroView* hero = hero_view(this);
    return hero ? std::optional<float>(hero->money()) : std::nullopt;
}

std::optional<float> Scene::hero_skill(const std::string& skill) const
{
    const HeroView* hero = hero_view(this);
    return hero ? std::optional<float>(hero->skill(skill)) : std::nullopt;
}

std::optional<bool> Scene::inventory_contains(const std::string& item) const
{
    // Here and in the queries below, nullopt means that the object able to answer is missing,
    // which differs from a plain "no". Callers must test for it before using the value.
    if (!inventory)
        return std::nullopt;
    return inventory->contains_item(item);
}

std::optional<bool> Scene::task_completed(const std::string& task) const
{
    const auto* current = dynamic_cast<const CurrentTasks*>(tasks.get());
    if (!current)
        return std::nullopt;
    for (const boost::shared_ptr<BaseTaskSceneObject>& entry : current->current_tasks()) {
        if (entry && entry->task_name() == task)
            return entry->is_complete();
    }
    // A task that is not among the current ones counts as not completed, so false does not prove
    // that the task is still running.
    return false;
}

std::optional<bool> Scene::goods_recorded(const std::string& group, const std::string& item) const
{
    return goods ? std::optional<bool>(goods->contains(group, item)) : std::nullopt;
}

std::optional<bool> Scene::furniture_recorded(const std::string& group, const std::string& item) const
{
    return furnitures ? std::optional<bool>(furnitures->contains(group, item)) : std::nullopt;
}

std::optional<bool> Scene::skill_course_learned(const std::string& group, const std::string& course) const
{
    return skill_courses ? std::optional<bool>(skill_courses->is_learned(group, course)) : std::nullopt;
}

std::optional<bool> Scene::job_expert(const std::string& job) const
{
    return jobs ? std::optional<bool>(jobs->is_expert(job)) : std::nullopt;
}

boost::shared_ptr<ClickableMapObject> Scene::clickable(std::size_t index) const
{
    // An index past the end gives an empty pointer, and so does an entry whose object is gone, so
    // callers must test the result. An index can mean another object after set_deep_level has
    // sorted the table again.
    if (index >= materials.size())
        return {};
    return materials[index].lock();
}

bool Scene::map_input_enabled() const
{
    const auto* game = dynamic_cast<const Game*>(owner());
    // A scene without an owner, or with an owner that is not a Game, takes no map input.
    return game && game->input_enabled();
}

} // namespace orvel::kiln_game::sun_vale
