#pragma once
// What the tasks and the requirements helper read of the hero, the
// catalogues, the inventory, the home and the duel. Each is a small
// interface that the scene object of that concern implements; a task finds
// it through the scene's table member (and the character names through the
// scene itself) by a cross cast, so a scene without the object, or with an
// object that does not offer the interface, answers null and the reader
// takes its "not known" path. Main thread only.
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class Scene;

// The hero's values (HeroSceneObject).
class TaskHero
{
public:
    virtual ~TaskHero() = default;
    virtual float money() const = 0;
    // 0 for a skill the hero has no entry for.
    virtual float skill(const std::string& skill) const = 0;
    // Empty when the hero has no job.
    virtual std::string job_name() const = 0;
    virtual std::string vehicle_group() const = 0;
    virtual std::string vehicle_name() const = 0;
    // The price after the hero's charm discount and the building's.
    virtual float discounted_price(float price, const std::string& building) const = 0;
};

// One item of a shop catalogue as the tasks read it.
struct CatalogueItem
{
    std::string sub_group;
    float price = 0.0f;
    float learn_units = 0.0f;
};

// A shop catalogue: clothing, furniture, pets, goods, vehicles.
class ItemCatalogue
{
public:
    virtual ~ItemCatalogue() = default;
    // The record of the item, or none when the catalogue does not hold it.
    virtual std::optional<CatalogueItem> find_item(const std::string& group,
                                                   const std::string& name) const = 0;
    // Whether the name is among the items the hero bought (owns) in the group.
    virtual bool is_bought(const std::string& group, const std::string& name) const = 0;
};

// The spells catalogue.
class SpellCatalogue
{
public:
    virtual ~SpellCatalogue() = default;
    virtual std::optional<CatalogueItem> find_item(const std::string& group,
                                                   const std::string& name) const = 0;
    // An accumulated learning value is recorded, the record exists and its
    // "learn_units" is at most that value.
    virtual bool is_learned(const std::string& group, const std::string& name) const = 0;
};

// One skill course as the tasks and the requirements read it.
struct CourseRecord
{
    std::string name;
    float price = 0.0f;
    float learn_units = 0.0f;
    // The skills the course improves.
    std::map<std::string, float> skills;
};

// The skill-course catalogue.
class CourseCatalogue
{
public:
    virtual ~CourseCatalogue() = default;
    // The learned units recorded for the course of the group, if any.
    virtual std::optional<float> skill_bonus(const std::string& group, const std::string& name) const = 0;
    virtual std::size_t group_item_count(const std::string& group) const = 0;
    // Catalogue order; index below group_item_count.
    virtual CourseRecord item_at(const std::string& group, std::size_t index) const = 0;
    virtual std::optional<CourseRecord> find_item(const std::string& group,
                                                  const std::string& name) const = 0;
};

struct JobRecord
{
    float wage = 0.0f;
    std::string building;
    std::uint32_t times_to_expert = 0;
};

// The jobs catalogue.
class JobCatalogue
{
public:
    virtual ~JobCatalogue() = default;
    virtual std::optional<JobRecord> find_job(const std::string& name) const = 0;
    // How many times the hero has worked the job; 0 when never.
    virtual std::uint32_t experience(const std::string& name) const = 0;
};

// The hero's inventory.
class InventoryCounts
{
public:
    virtual ~InventoryCounts() = default;
    // The number of items in the slot whose items bear the name; 0 when none.
    virtual std::int32_t find_slot(const std::string& name) const = 0;
    // The number of items bearing the name kept in the named entry.
    virtual std::int32_t count_in_entry(const std::string& entry, const std::string& name) const = 0;
};

// The home-upgrade catalogue of the first layer and of the layers derived
// from it.
class HomeLevel
{
public:
    virtual ~HomeLevel() = default;
    // 0 for a home never upgraded, one more per upgrade.
    virtual std::uint32_t current_level() const = 0;
};

// The duel's order of opponents.
class DuelStanding
{
public:
    virtual ~DuelStanding() = default;
    // The special opponents' names while one of them is selected, else the
    // regular opponents' names.
    virtual std::vector<std::string> opponents_in_use() const = 0;
    // The selected special opponent's index, else the next regular one's.
    virtual std::int32_t current_position() const = 0;
    // The opponent of the duel being fought.
    virtual std::string current_opponent() const = 0;
};

// The scene's character generator's display names.
class CharacterNames
{
public:
    virtual ~CharacterNames() = default;
    // The name shown for the character key, made when not known yet.
    virtual std::wstring display_name(const std::string& key) = 0;
};

const TaskHero* find_task_hero(const Scene& scene);
const ItemCatalogue* find_clothings(const Scene& scene);
const ItemCatalogue* find_furnitures(const Scene& scene);
const ItemCatalogue* find_pets(const Scene& scene);
const ItemCatalogue* find_goods(const Scene& scene);
const ItemCatalogue* find_vehicles(const Scene& scene);
const SpellCatalogue* find_spells(const Scene& scene);
const CourseCatalogue* find_skill_courses(const Scene& scene);
const JobCatalogue* find_jobs(const Scene& scene);
const InventoryCounts* find_inventory(const Scene& scene);
const DuelStanding* find_duel_standing(const Scene& scene);
CharacterNames* find_character_names(Scene& scene);
// The scene's home-upgrade catalogue as the first layer's: null without
// one; std::bad_cast for a catalogue of another kind.
const HomeLevel* find_home_level(const Scene& scene);

} // namespace orvel::kiln_game::sun_vale
