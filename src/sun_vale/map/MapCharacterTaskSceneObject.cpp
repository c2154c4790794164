/*
 * Runs a task around one named character of the scene. The first update finds the character, gives
 * it a request, shows it and puts its way point into the scene's task_characters set, which the
 * search for ways treats as closed. After that the registered actions all reach
 * on_character_action(), which hides the character, takes the point out of the set again and,
 * unless the action is the pre-term one, completes the task. The names and the sum come from
 * properties bound in activate(), so activate() has to run before the first update: with the name
 * still empty, that update would complete the task.
 */
#include "sun_vale/map/MapCharacterTaskSceneObject.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/gui/ways/CreateSubjectWay.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/map/MapCharacterSceneObject.h"
#include "sun_vale/map/MapWalk.h"
#include "sun_vale/map/QuietScene.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskTexts.h"

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<MapCharacterTaskSceneObject, 2>
    map_character_task_scene_object_registration("class orvel::kiln_game::sun_vale::MapCharacterTaskSceneObject");

const logic::ActionId map_character_task_complete_id("map_character_complete");
const logic::ActionId map_character_task_pre_term_id("opponents_pre_term_complete");
const logic::ActionId map_character_task_cheat_id("cheat_tasks_complete");

} // namespace

MapCharacterTaskSceneObject::~MapCharacterTaskSceneObject() = default;

void MapCharacterTaskSceneObject::write(orvel::io::OStream& stream) const
{
    // The stream carries no field marks, so read() has to take the same parts in the same order.
    stream.write_raw32(std::int32_t{0});
    BaseTaskSceneObject::write(stream);
    stream.write_bool(initialised_);
    stream.write_bool(settled_);
}

void MapCharacterTaskSceneObject::read(orvel::io::IStream& stream)
{
    std::int32_t version = 0;
    stream.read_raw32(version);
    BaseTaskSceneObject::read(stream);
    stream.read_bool(initialised_);
    stream.read_bool(settled_);
}

void MapCharacterTaskSceneObject::activate()
{
    BaseTaskSceneObject::activate();
    using orvel::properties::make_value_updater;
    // The returned values are dropped here, so the updaters are what fills the fields. The
    // defaults, an empty text or 0, count as "not given" when set_up() chooses the request.
    holder()->value("character_name", std::string(), make_value_updater(&character_name_));
    holder()->float_value("need_money", 0.0f, make_value_updater(&need_money_));
    holder()->value("item_group_name", std::string(), make_value_updater(&item_group_name_));
    holder()->value("item_name", std::string(), make_value_updater(&item_name_));
    holder()->value("skill_course_group_name", std::string(), make_value_updater(&skill_course_group_name_));
    holder()->value("skill_course_name", std::string(), make_value_updater(&skill_course_name_));
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters()) {
        boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter> characters;
        map_character_names_selecter(characters);
        orvel::properties::value_selecters_register(*registry, parameters_path(), "character_name", characters);
    }
    offer_picker("item_group_name", CataloguePicker::goods_groups);
    offer_picker("item_name", CataloguePicker::goods);
    offer_picker("skill_course_group_name", CataloguePicker::skill_course_groups);
    offer_picker("skill_course_name", CataloguePicker::skill_courses);
    // Without a registrator the task hears no actions. The callbacks capture this, so deactivate()
    // lets the registrator go while the task still exists.
    kind_registrator_ = make_registrator();
    if (kind_registrator_)
        for (const logic::ActionId& id :
             {map_character_task_complete_id, map_character_task_pre_term_id, map_character_task_cheat_id})
            kind_registrator_->register_action(
                id, [this](const logic::BaseAction& action) { on_character_action(action); });
}

void MapCharacterTaskSceneObject::deactivate()
{
    BaseTaskSceneObject::deactivate();
    kind_registrator_.reset();
}

// Walks the scene's objects and returns the first character with the name, or null without a
// scene, a name or a match. Callers search anew each time instead of keeping the pointer, so a
// character that has left the scene is simply not found.
boost::shared_ptr<MapCharacterSceneObject> MapCharacterTaskSceneObject::find_character() const
{
    const Scene* town = task_scene();
    if (!town || character_name_.empty())
        return {};
    for (const logic::BaseScene::Entry& entry : town->objects())
        if (auto character = boost::dynamic_pointer_cast<MapCharacterSceneObject>(entry))
            if (character->name() == character_name_)
                return character;
    return {};
}

void MapCharacterTaskSceneObject::on_update(float seconds)
{
    BaseTaskSceneObject::on_update(seconds);
    // The flag goes up before the call and is saved, so neither a later update nor a loaded game
    // closes the point or moves the hero a second time.
    if (!initialised_) {
        initialised_ = true;
        set_up();
    }
    // A latch: once the scene has been quiet at one update, later movement does not lower it. As
    // it is tested after set_up(), the first update can already raise it.
    if (!settled_)
        if (const Scene* town = task_scene(); town && scene_is_quiet(*town))
            settled_ = true;
}

// The order matters: the point is closed before the way home is searched, because the search takes
// the closed points as obstacles.
void MapCharacterTaskSceneObject::set_up()
{
    const boost::shared_ptr<MapCharacterSceneObject> character = find_character();
    if (!character) {
        set_complete(true);
        settled_ = true;
        return;
    }
    // The first complete request wins. A need_money of 50 beside a full goods pair gives money
    // alone; a goods group without an item name falls through to the course. With no complete
    // request the character is still shown.
    if (need_money_ > 0)
        character->money = need_money_;
    else if (!item_group_name_.empty() && !item_name_.empty())
        character->set_goods_request(item_group_name_, item_name_);
    else if (!skill_course_group_name_.empty() && !skill_course_name_.empty())
        character->set_skill_course_request(skill_course_group_name_, skill_course_name_);
    character->set_visible(true);
    Scene* town = task_scene();
    if (!town)
        return;
    // hide_character() makes the same test for an empty point, so what is inserted here is what
    // gets erased there.
    if (!character->subject_point().empty())
        town->task_characters.insert(character->subject_point());
    const boost::shared_ptr<BuildingSceneObject> home = town->find_building("dom").lock();
    if (!home || !town->hero)
        return;
    gui::WayWalkController& walker = town->hero->subject_walker();
    // A hero cut off from home by the closed point is put beside the
    // character, on the side nearest to home.
    if (walker.current_point() == home->subject_point ||
        gui::create_subject_way(town->current_ways(), walker.current_point(), home->subject_point,
                                &town->task_characters))
        return;
    // The walker goes home first because meeting_point() is handed the walker and should see it
    // starting from there, not from the cut-off side. If no ways or no meeting point are found,
    // the hero stays at home.
    walker.go_to_point(home->subject_point, true);
    if (!town->current_ways())
        return;
    const std::string beside = meeting_point(character->subject_point(), *town->current_ways(), walker);
    if (!beside.empty())
        walker.go_to_point(beside, true);
}

void MapCharacterTaskSceneObject::hide_character()
{
    const boost::shared_ptr<MapCharacterSceneObject> character = find_character();
    if (!character)
        return;
    character->set_visible(false);
    if (Scene* town = task_scene(); town && !character->subject_point().empty())
        town->task_characters.erase(character->subject_point());
}

void MapCharacterTaskSceneObject::on_character_action(const logic::BaseAction& action)
{
    // The id alone tells the action's type, so whoever sends this id must send a NameAction. The
    // name test lets several such tasks listen at once: "anna" finishing leaves a task for "boris"
    // untouched.
    if (action.id == map_character_task_complete_id) {
        if (static_cast<const NameAction&>(action).name != character_name_)
            return;
        hide_character();
        set_complete(true);
    } else if (action.id == map_character_task_pre_term_id) {
        // Hides without completing. A finished task is passed over; otherwise it would hide the
        // character and open its point again even if something else had shown it since.
        if (!is_complete())
            hide_character();
    } else if (action.id == map_character_task_cheat_id) {
        if (is_complete())
            return;
        hide_character();
        set_complete(true);
    }
}

std::wstring MapCharacterTaskSceneObject::text() const
{
    // A named character has its own text key: "anna" reads "root/tasks/@map_character_anna".
    if (character_name_.empty())
        return task_text("root/tasks/@map_character");
    return task_text("root/tasks/@map_character_" + character_name_);
}

} // namespace orvel::kiln_game::sun_vale
