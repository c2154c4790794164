#pragma once
// One lesson of a school, the same for the skill courses and the spells: a
// learned item refused before anything is taken, the morale bands (refused,
// slowed down, normal), the magic cost, a time shortfall taken from a new
// day, the price on the first lesson only, the progress gained (with the
// used skill, morale, the slowdown and the learning-speed bonus; within 2 %
// of the goal it completes), the morale and magic changes, the message,
// the sound and the statistics. What the two schools do differently is
// told by a LessonKind and the page's hooks. A zero divisor adds no
// progress: a skill or morale maximum of 0 counts as no help, a morale base
// of 0 as no morale (no lesson); a stored progress is always a finite
// number, and no lesson leaves the time units below 0. Main thread only.
#include "sun_vale/catalogues/CatalogueIo.h"

#include <boost/function.hpp>

#include <string>

namespace orvel::kiln_game::ash_hollow {

class AHScene;
class BuildingScreenHost;

// What sets the two schools' lessons apart.
struct LessonKind
{
    // Discount place of the price; empty: the item's group.
    std::string discount_place;
    // A course refuses a lesson the new day's time units do not cover.
    bool refuse_short_time = false;
    // The statistics of a refusal for money ("&no_money=true") and for magic
    // ("&no_mana=true").
    bool report_no_money = false;
    bool report_no_mana = false;
    // "learn_skill_course" or "learn_spell".
    std::string report;
    // The activity animation: "learn" or "spell".
    std::string animation;
    // Messages "root/common/@" + message + "_complete" and "_complete_prc".
    std::string message;
    // Sounds sound + "complete", "started", "continue_slowdown", "continue".
    std::string sound;
};

// The catalogue values of one item a lesson needs.
struct LessonItem
{
    std::string group;
    std::string name;
    float price = 0.0f;
    float time = 0.0f;
    float learn_units = 0.0f;
    // Per lesson; negative values are costs.
    float magic_change = 0.0f;
    float morale_change = 0.0f;
    std::string used_skill = "intellect";
};

struct LessonRates
{
    float slowdown_threshold = 0.5f;
    float disable_threshold = 0.2f;
    float slowdown_k = 0.8f;
};

// The page's own steps: `enrolled` before and `paid` after "money_spent" on
// the first lesson, `changed` after the morale and magic changes,
// `completed` when the lesson completes the item (before its message), and
// `short_of_time` when a course is refused for time.
struct LessonHooks
{
    boost::function<void()> enrolled;
    boost::function<void()> paid;
    boost::function<void()> changed;
    boost::function<void()> completed;
    boost::function<void()> short_of_time;
};

// What a lesson did: taken or refused, and, when taken, whether it was the
// first (paid) one, slowed down or completing, and the sound it played.
struct LessonOutcome
{
    bool taken = false;
    bool started = false;
    bool slowdown = false;
    bool complete = false;
    std::string sound;
};

// Runs the lesson of the item whose progress the table keeps (under the
// item's group and name; the entry is made by the first lesson). The
// statistics "buy&name=" comes before, from the page.
LessonOutcome take_lesson(AHScene& scene, BuildingScreenHost* host, const LessonKind& kind, const LessonItem& item,
                 const LessonRates& rates, sun_vale::FloatTable& progress, const LessonHooks& hooks);

} // namespace orvel::kiln_game::ash_hollow
