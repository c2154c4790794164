/*
 * Lets condition and action code run without a game: a scene answers from public containers that a
 * test fills directly, and a guard object puts an XML text behind the manager id "town".
 * Conditions read their parameters from that manager and their facts from the scene. The manager
 * selecter is process-wide state, so the guard must live as long as the properties are read, and
 * only one should exist at a time.
 */
#pragma once
// A scene for the action-language tests: marks, a hero, an inventory, tasks
// and catalogues held in plain containers, its own action bus, and the
// property file "town" loaded from a text, through the process's manager
// selecter.

#include "game/core/ActionDispatcher.h"
#include "game/logic/ActionScene.h"
#include "game/logic/CustomAction.h"
#include "game/logic/DelayedActions.h"
#include "properties/PropertyManagerSelecter.h"

#include "TestFiles.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>

namespace action_test {

// Optional answers separate two cases: a cleared has_ flag gives nullopt, meaning the object is
// absent, while an unknown name in an existing object gives 0 or false.
class FakeScene : public orvel::kiln_game::sun_vale::ActionScene
{
public:
    orvel::kiln_game::logic::ActionDispatcher& action_dispatcher() override { return bus; }
    void add_delayed_entry(float delay, const orvel::kiln_game::NamedProperties& action) override
    {
        // Only stores the entry. Nothing counts it down until the test calls delayed.update with a
        // bus.
        delayed.add(delay, action);
    }
    bool has_mark(const std::string& name) const override { return marks.count(name) != 0; }
    std::optional<float> hero_money() const override { return has_hero ? std::optional<float>(money) : std::nullopt; }
    std::optional<float> hero_skill(const std::string& skill) const override
    {
        if (!has_hero)
            return std::nullopt;
        const auto found = skills.find(skill);
        return found == skills.end() ? 0.0f : found->second;
    }
    std::optional<bool> inventory_contains(const std::string& item) const override
    {
        return has_inventory ? std::optional<bool>(inventory.count(item) != 0) : std::nullopt;
    }
    std::optional<bool> task_completed(const std::string& task) const override
    {
        if (!has_tasks)
            return std::nullopt;
        const auto found = tasks.find(task);
        // An unknown task is reported as false, not as nullopt, so a condition asking for an
        // incomplete task holds for it.
        return found != tasks.end() && found->second;
    }
    std::optional<bool> goods_recorded(const std::string& group, const std::string& item) const override
    {
        return recorded.count(group + "/" + item) != 0;
    }
    std::optional<bool> furniture_recorded(const std::string& group, const std::string& item) const override
    {
        return recorded.count("furniture:" + group + "/" + item) != 0;
    }
    std::optional<bool> skill_course_learned(const std::string& group, const std::string& course) const override
    {
        return recorded.count("course:" + group + "/" + course) != 0;
    }
    std::optional<bool> job_expert(const std::string& job) const override
    {
        if (!has_jobs)
            return std::nullopt;
        return recorded.count("job:" + job) != 0;
    }

    orvel::kiln_game::logic::ActionDispatcher bus;
    orvel::kiln_game::sun_vale::DelayedActions delayed;
    std::set<std::string> marks;
    bool has_hero = true;
    float money = 0;
    std::map<std::string, float> skills;
    bool has_inventory = true;
    std::set<std::string> inventory;
    bool has_tasks = true;
    std::map<std::string, bool> tasks;
    bool has_jobs = true;
    // Shared by goods, furniture, courses and jobs. Goods use "group/item"; the others put
    // "furniture:", "course:" or "job:" in front, for example "furniture:home/bed".
    std::set<std::string> recorded;
};

// Registers the property file "town" holding `xml` for the lifetime of the object.
class TownProperties
{
public:
    explicit TownProperties(const std::string& xml)
    {
        // The process id keeps test programs running side by side apart. Two objects in one
        // process would share the folder and the file, and the first one destroyed would remove
        // them for both.
        folder = std::filesystem::temp_directory_path() / ("game_logic_actions_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "town.xml").string();
        test_files::write_file(file, xml);
        auto selecter = boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
        orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
        selecter->register_property_manager("town", file);
        selecter->close_files();
    }
    ~TownProperties()
    {
        // Empties the process-wide instance before the folder goes, so later lookups do not find a
        // manager whose file has been deleted.
        orvel::kiln::PropertyManagerSelecter::set_instance({});
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
};

} // namespace action_test
