#pragma once
// Recording stand-ins for what the tasks read of their scene and whose
// classes come later: the tasks object with its list of current tasks, the
// hero, the clothing and pet shops, the inventory, the home and the duel. Each derives from the scene object
// class whose table member it fills, and offers the tasks' interface of
// that concern, so a scene holds it where it will hold the real object.
// The tasks object saves its list by reference; the others save nothing.
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hero/HeroView.h"
#include "sun_vale/hero/HomeUpgradeSceneObject.h"
#include "sun_vale/hero/InventorySceneObject.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TaskLookups.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sun_vale_test {

namespace sv = orvel::kiln_game::sun_vale;

// The tasks object as the task kinds see it: a current list filled by the
// test, saved as shared references. The chain of sets stays still: no
// holders, handlers or windows of the real object run.
class FakeTasksSceneObject : public sv::TasksSceneObject
{
public:
    const TaskList& current_tasks() const override { return tasks; }
    void activate() override { sv::SceneObject::activate(); }
    void deactivate() override { sv::SceneObject::deactivate(); }
    void on_update(float seconds) override { sv::SceneObject::on_update(seconds); }
    void on_ready() override {}
    void write(orvel::io::OStream& stream) const override
    {
        stream.write_raw32(std::int32_t{0});
        sv::SceneObject::write(stream);
        stream.write_raw32(static_cast<std::int32_t>(tasks.size()));
        for (const auto& task : tasks)
            orvel::io::write_shared_ptr(stream, task);
    }
    void read(orvel::io::IStream& stream) override
    {
        std::int32_t version = 0;
        stream.read_raw32(version);
        sv::SceneObject::read(stream);
        tasks.clear();
        const std::int32_t count = stream.read_count(false);
        for (std::int32_t i = 0; i < count && stream.good(); ++i) {
            boost::shared_ptr<sv::BaseTaskSceneObject> task;
            orvel::io::read_shared_ptr(stream, task);
            tasks.push_back(task);
        }
    }
    TaskList tasks;
};

// The hero as the tasks read it; it changes nothing and has no faculty.
class FakeHero : public sv::HeroSceneObject
{
public:
    void change_param(const std::string& /*name*/, float /*delta*/, float /*max_delta*/) override {}
    std::string faculty() const override { return {}; }
    float money() const override { return money_value; }
    float skill(const std::string& name) const override
    {
        const auto found = skills.find(name);
        return found == skills.end() ? 0.0f : found->second;
    }
    std::string job_name() const override { return job; }
    std::string vehicle_group() const override { return vehicle.first; }
    std::string vehicle_name() const override { return vehicle.second; }
    float discounted_price(float price, const std::string& building) const override
    {
        discount_calls.emplace_back(price, building);
        return price * discount;
    }
    // The clothing catalogue's groups are read under this name.
    std::string character_image_name() const override { return image_name; }
    float money_value = 0.0f;
    std::string image_name = "boy";
    std::map<std::string, float> skills;
    std::string job;
    std::pair<std::string, std::string> vehicle;
    float discount = 1.0f;
    mutable std::vector<std::pair<float, std::string>> discount_calls;
};

// The inventory offers the counts itself; the fake answers from its tables.
class FakeInventory : public sv::InventorySceneObject
{
public:
    std::int32_t find_slot(const std::string& name) const override
    {
        const auto found = slots.find(name);
        return found == slots.end() ? 0 : found->second;
    }
    std::int32_t count_in_entry(const std::string& entry, const std::string& name) const override
    {
        const auto found = entries.find({entry, name});
        return found == entries.end() ? 0 : found->second;
    }
    std::map<std::string, std::int32_t> slots;
    std::map<std::pair<std::string, std::string>, std::int32_t> entries;
};

class FakeHome : public sv::HomeUpgradeSceneObject, public sv::HomeLevel
{
public:
    std::uint32_t current_level() const override { return level; }
    std::uint32_t level = 0;
};

// A home-upgrade catalogue of another kind than the first layer's.
class OtherHome : public sv::HomeUpgradeSceneObject
{
};

class FakeDuel : public sv::DuelOpponentsSceneObject
{
public:
    std::vector<std::string> opponents_in_use() const override { return order; }
    std::int32_t current_position() const override { return position; }
    std::string current_opponent() const override { return fighting; }
    std::vector<std::string> special_opponents() const override { return specials; }
    std::vector<std::string> order;
    std::vector<std::string> specials;
    std::int32_t position = 0;
    std::string fighting;
};

} // namespace sun_vale_test
