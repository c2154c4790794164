#pragma once
// What the hero and the buildings read of the catalogues whose classes come
// with their own concern: the daily discounts (today's discount, the visit
// bonus of the day, the newspaper subscription), the pets the hero keeps and
// the clothing catalogue's parts. Each is a small interface that the
// catalogue is to offer; it is found through the scene's table member by a
// cross cast, so a scene without the catalogue, or with one that does not
// offer it, answers null: no discount, no bonus, no pets, no clothing.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

// Today's discount as the hero and the buildings read it.
struct TodaysDiscount
{
    std::string name;
    float rate = 0;
    // The building the discount's visit bonus belongs to.
    std::string place;
    float visit_morale_bonus = 0;
    float time_units_bonus = 0;
    float magic_units_bonus = 0;
    float dayly_speed_k = 0;
};

class DiscountsView
{
public:
    virtual ~DiscountsView() = default;
    virtual std::optional<TodaysDiscount> todays_discount() const = 0;
    virtual bool visit_bonus_granted() const = 0;
    virtual void set_visit_bonus_granted(bool granted) = 0;
    // The newspaper subscription flag and the last day it was paid for.
    virtual bool news_subscribed() const = 0;
    virtual std::int32_t last_subscribed_day() const = 0;
};

class PetsView
{
public:
    virtual ~PetsView() = default;
    // The morale value of each pet of the catalogue's list.
    virtual std::vector<float> pet_morale_values() const = 0;
};

class ClothingView
{
public:
    virtual ~ClothingView() = default;
    // The sorted distinct part names of a clothing group.
    virtual std::vector<std::string> distinct_part_names(const std::string& group) const = 0;
    // The character set the catalogue was loaded for; reload reads it again
    // for another set.
    virtual std::string character_set() const = 0;
    virtual void reload(const std::string& character_set) = 0;
};

// The tasks object's part the hero starts and the buildings wait for.
class TaskSetControl
{
public:
    virtual ~TaskSetControl() = default;
    virtual void activate_task_set(const std::string& set) = 0;
    // Presenting a result: its screen is up or its presenting flag is on.
    virtual bool presenting_result() const = 0;
};

// The quests object's part the hero starts.
class QuestControl
{
public:
    virtual ~QuestControl() = default;
    // The quest becomes the only current quest.
    virtual void start_only_quest(const std::string& quest) = 0;
};

DiscountsView* find_discounts(const logic::BaseScene* scene);
const PetsView* find_pets_view(const logic::BaseScene* scene);
ClothingView* find_clothing_view(const logic::BaseScene* scene);
TaskSetControl* find_task_set_control(const logic::BaseScene* scene);
QuestControl* find_quest_control(const logic::BaseScene* scene);

// Whether the newspaper subscription holds on the day: subscribed and paid
// up to at least that day.
bool news_subscription_valid(const DiscountsView& discounts, std::int32_t day);

} // namespace orvel::kiln_game::sun_vale
