#pragma once
// The pace at which a task-race rival is imagined to work through the
// current task set, and the one decision taken for it per update: which
// current task (if any) it turns to, or whether its idle time is over. The
// rival's pace gives it K tasks after ELAPSED days (DUR days for the whole
// set, by its rank); it never falls more than RANK tasks behind the hero
// while the hero has not finished the set; and while its pace is ahead of
// the hero's progress it takes one more task per update, up to one past
// the hero. Pure: the visualizer maps the chosen task to its building and
// asks for the route.
#include <cstdint>
#include <optional>
#include <string>

namespace orvel::kiln_game::sun_vale {

// What is known of one rival; saved by the visualizer.
struct OpponentState
{
    // Where the rival is; empty when it has no building.
    std::string building;
    // The task set that tasks_done counts in.
    std::string task_set;
    std::uint32_t tasks_done = 0;
    // Game time (days) of the last move or of the record's creation.
    float moved_at = 0;
    // Game time after which an idle rival moves to a random open building.
    float idle_until = 0;
};

// The facts of one update that the decision reads.
struct OpponentPaceFacts
{
    // Current tasks (T) and how many of them are complete (H).
    std::uint32_t task_count = 0;
    std::uint32_t complete_count = 0;
    // H / T, 1 without tasks.
    float progress = 1.0f;
    // Days since the current set started.
    float elapsed = 0;
    // Game time in days.
    float now = 0;
    // The rival's 1-based place in the set's drawn order; 0 for none.
    std::uint32_t rank = 0;
    // The days the rival needs for the whole set; 0 for none.
    float duration = 0;
};

struct OpponentPaceDecision
{
    enum class Kind
    {
        // Nothing to do in this update.
        none,
        // Turned to a task: `task` is its index among the current tasks,
        // none when that index lies beyond the list.
        task,
        // The idle time is over: a random open building.
        idle,
    };
    Kind kind = Kind::none;
    std::optional<std::uint32_t> task;
};

// The rival's share of the set done by its pace: 1 once ELAPSED reaches
// DUR (also for DUR 0), else ELAPSED / DUR.
float opponent_pace_progress(float elapsed, float duration);

// Applies the first rule that holds (pace reached, hero too far ahead,
// following the hero, idle time over) and updates tasks_done as the rule
// says. The caller has already reset tasks_done for a new set.
OpponentPaceDecision decide_opponent_pace(OpponentState& state, const OpponentPaceFacts& facts);

} // namespace orvel::kiln_game::sun_vale
