#pragma once
// A town for task tests: the scene "main" built by the real scene builder
// from a level folder and a scene description written by the test, run by a
// game in a session, with the real catalogues the builder adds (their
// records read from the description) and the fake tasks object, hero,
// clothing and pet shops, inventory, home and duel in its table, a language text file, and a log of
// what the scene's bus carried ("task_complete:<task>" and
// "custom:<action>[=<name>]"). Tasks join through add_task, as the tasks
// object adds them: to the scene and to its current list. round_trip saves
// the scene, drops it and runs the loaded one in its place.
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/tasks/TaskTestFakes.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "game/core/LogicActions.h"
#include "game/logic/CustomAction.h"
#include "kiln/app/ResourceManager.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/JobsSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/catalogues/SkillCoursesSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/catalogues/VehiclesSceneObject.h"
#include "sun_vale/scene/SVSceneBuilder.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/TaskActions.h"
#include "sun_vale/tasks/TaskFactory.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "TestFiles.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace sun_vale_test {

// The first layer's scene with the fakes its factories make, and the
// character generator's display names ("<key> the great").
class TaskHarnessScene : public sv::Scene, public sv::CharacterNames
{
public:
    using Scene::Scene;
    boost::shared_ptr<orvel::kiln_game::logic::BaseSceneObject> create_tasks() override
    {
        return boost::make_shared<FakeTasksSceneObject>();
    }
    boost::shared_ptr<orvel::kiln_game::logic::BaseSceneObject> create_hero() override
    {
        return boost::make_shared<FakeHero>();
    }
    boost::shared_ptr<orvel::kiln_game::logic::BaseSceneObject> create_duel_opponents() override
    {
        return boost::make_shared<FakeDuel>();
    }
    boost::shared_ptr<orvel::kiln_game::logic::BaseSceneObject> create_inventory() override
    {
        return boost::make_shared<FakeInventory>();
    }
    std::wstring display_name(const std::string& key) override
    {
        named.push_back(key);
        return std::wstring(key.begin(), key.end()) + L" the great";
    }
    std::vector<std::string> named;
};

// The texts the tests read with their placeholders; any other path reads
// as itself.
inline const char* task_test_texts()
{
    return R"xml(<root>
<tasks money="Have %money% coins" buy_clothing="Buy %name% at %group_name%" get_job_wage="Earn %min_wage% as %job_name%"
       relax_banket_count="Feast %count% times" duel_win_count="Win %count% duels" duel_win_one_day="Win %count% today"
       duel_win_opponent="Beat %opponent_name%" apply_spell_count="Cast %name% %count% times"
       learn_skill_course_one_of="Learn one of %course_name%" home_upgrade="Reach %level_name%"
       buy_furniture_throne="The throne!" eat_food="Eat %food_name%"/>
<tasks_short buy_clothing="%name%"/>
<clothing_names hat="Hat"/>
<clothing_buildings tailor="Tailor"/>
<skill_courses_names art="Art" law="Law" war="War"/>
<home_upgrade_names level_3="Manor"/>
<goods_names lamp="Lamp" rug="Rug"/>
<job_names smith="Smith" baker="Baker"/>
<skill_names charm="Charm"/>
<requirements enough_skill="%skill_name% %value% (%cur_value%)" not_enough_skill="No %skill_name% %value% (%cur_value%)"
       item_exist="Own %item_name%" item_exist_any="Own any of %item_name%" job_expert_any="Master %job_names%"/>
</root>)xml";
}

class TaskHarness
{
public:
    // The scene description: the part below <main> of "xml/levels/main.xml".
    // `pictures`: map pictures of the level, one map object each.
    explicit TaskHarness(const std::string& main_xml, const std::vector<std::string>& pictures = {})
        : level("sun_vale_tasks")
    {
        LevelFolder::level("main");
        for (const std::string& picture : pictures)
            LevelFolder::picture("main", picture, solid(4, 4));
        std::filesystem::create_directories("xml/levels");
        test_files::write_file("xml/levels/main.xml",
                               "<root><scenes><main>" + main_xml + "</main></scenes></root>");
        test_files::write_file("texts_en.xml", task_test_texts());
        orvel::kiln::PropertyManagerSelecter::set_instance(
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(
                new orvel::kiln::PropertyManagerSelecter));
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("texts_en.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&manifests);
        orvel::kiln_game::logic::ActionDispatcher& bus = running.session->dispatcher();
        bus.register_handler(orvel::kiln_game::logic::ActionId("task_complete"),
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 log.push_back("task_complete:" + static_cast<const sv::NameAction&>(a).name);
                             });
        bus.register_handler(orvel::kiln_game::logic::custom_action_action,
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 const auto& properties = static_cast<const sv::CustomAction&>(a).properties;
                                 std::string entry = "custom:" + properties.name;
                                 std::string name;
                                 if (properties.get_value("name", name))
                                     entry += "=" + name;
                                 log.push_back(entry);
                             });
        build();
    }
    ~TaskHarness()
    {
        while (!running.game->scenes().empty())
            running.game->remove_object(running.game->scenes().front().get());
        scene.reset();
        orvel::kiln::Skin::destroy_instances();
        orvel::kiln::PropertyManagerSelecter::set_instance({});
    }
    TaskHarness(const TaskHarness&) = delete;
    TaskHarness& operator=(const TaskHarness&) = delete;

    // The fakes of the current scene.
    FakeTasksSceneObject& tasks() const { return dynamic_cast<FakeTasksSceneObject&>(*scene->tasks); }
    FakeHero& hero() const { return dynamic_cast<FakeHero&>(*scene->hero); }
    FakeDuel& duel() const { return dynamic_cast<FakeDuel&>(*scene->duel_opponents); }
    // The real catalogues of the current scene.
    sv::FurnituresSceneObject& furnitures() const { return *scene->furnitures; }
    sv::GoodsSceneObject& goods() const { return *scene->goods; }
    sv::VehiclesSceneObject& vehicles() const { return *scene->vehicles; }
    sv::SpellsSceneObject& spells() const { return *scene->spells; }
    sv::SkillCoursesSceneObject& courses() const { return *scene->skill_courses; }
    sv::JobsSceneObject& jobs() const { return *scene->jobs; }
    FakeInventory& inventory() const { return dynamic_cast<FakeInventory&>(*scene->inventory); }

    // A task of the set, made by the factory, added to the scene (so
    // activated) and to the current list.
    template <class Task = sv::BaseTaskSceneObject>
    boost::shared_ptr<Task> add_task(const std::string& name, const std::string& set = "set1")
    {
        boost::shared_ptr<sv::BaseTaskSceneObject> task = sv::create_task(name, set);
        if (!task)
            return {};
        tasks().tasks.push_back(task);
        scene->add_object(task);
        return boost::dynamic_pointer_cast<Task>(task);
    }

    void dispatch(const orvel::kiln_game::logic::BaseAction& action)
    {
        running.session->dispatcher().dispatch(action);
    }
    void send(const std::string& id)
    {
        dispatch(orvel::kiln_game::logic::BaseAction(orvel::kiln_game::logic::ActionId(id)));
    }
    void send(const std::string& id, const std::string& name)
    {
        dispatch(sv::NameAction(orvel::kiln_game::logic::ActionId(id), name));
    }
    void send(const std::string& id, const std::string& group, const std::string& name)
    {
        dispatch(sv::NamePairAction(orvel::kiln_game::logic::ActionId(id), group, name));
    }
    void update(float seconds = 0.1f) { scene->on_update(seconds); }

    // Writes a property of the description as the developer window would,
    // so the catalogues' listeners follow it.
    static void edit(const std::string& path, const std::string& key, const std::string& value)
    {
        orvel::kiln::KilnPropertyHolder(path, "main").write(key, value);
    }

    // Changes a parameter of the description live.
    void set_property(const std::string& path, const std::string& key, const std::string& value)
    {
        auto* manager = orvel::kiln::PropertyManagerSelecter::instance()->property_manager("main");
        auto node = manager->find_properties(path);
        if (!node)
            node = manager->create_properties(path);
        if (auto* property = node->property(key))
            property->set_value(value);
        else
            node->add_property(
                boost::shared_ptr<orvel::properties::Property>(new orvel::properties::Property(key, value)));
    }

    // Saves the running scene, removes it from the game and runs the one
    // read back instead.
    void round_trip()
    {
        const std::string bytes = logic_test::saved_shared(scene);
        running.game->remove_object(scene.get());
        scene.reset();
        logic_test::LoadStream load(bytes);
        auto read = load.read_shared<orvel::kiln_game::logic::BaseScene>();
        loaded_good = load.in.good();
        scene = boost::dynamic_pointer_cast<TaskHarnessScene>(read);
        if (!scene)
            return;
        clothings = scene->clothings;
        pets = scene->pets;
        home = boost::dynamic_pointer_cast<FakeHome>(scene->home_upgrade);
        // A read resources object walks its folders again once its scene
        // is activated, so it loads after joining the game.
        running.game->add_object(scene);
        load_all(*scene->scene_resources);
    }

    LevelFolder level;
    RunningGame running;
    Kiln::ResourceManager manifests{nullptr};
    boost::shared_ptr<TaskHarnessScene> scene;
    // The builder's real catalogues.
    boost::shared_ptr<sv::ClothingsSceneObject> clothings;
    boost::shared_ptr<sv::PetsSceneObject> pets;
    boost::shared_ptr<FakeHome> home = boost::make_shared<FakeHome>();
    std::vector<std::string> log;
    bool loaded_good = false;

private:
    void build()
    {
        boost::shared_ptr<orvel::kiln_game::logic::BaseScene> made;
        sv::SVSceneBuilder builder;
        builder.build_scene(
            made, "main", [](const std::string& name) { return boost::make_shared<TaskHarnessScene>(name); });
        scene = boost::dynamic_pointer_cast<TaskHarnessScene>(made);
        scene->add_object(home);
        clothings = scene->clothings;
        pets = scene->pets;
        load_all(*scene->scene_resources);
        running.game->add_object(scene);
    }
};

} // namespace sun_vale_test
