#include "sun_vale/map/OpponentPace.h"

namespace orvel::kiln_game::sun_vale {

namespace {

OpponentPaceDecision pace_task(std::uint64_t index, std::uint32_t task_count)
{
    OpponentPaceDecision decision;
    decision.kind = OpponentPaceDecision::Kind::task;
    if (index < task_count)
        decision.task = static_cast<std::uint32_t>(index);
    return decision;
}

} // namespace

float opponent_pace_progress(float elapsed, float duration)
{
    if (elapsed >= duration)
        return 1.0f;
    return elapsed / duration;
}

OpponentPaceDecision decide_opponent_pace(OpponentState& state, const OpponentPaceFacts& facts)
{
    const std::uint32_t total = facts.task_count;
    const std::uint32_t done = facts.complete_count;
    const bool all_done = done == total;
    const float per_task = total ? facts.duration / static_cast<float>(total) : 0.0f;
    std::uint32_t reached = 0;
    if (per_task > 0) {
        // Truncated toward zero; the elapsed time may be negative after a
        // set that started in the future of a loaded game.
        const float tasks = facts.elapsed / per_task;
        reached = tasks > 0 ? static_cast<std::uint32_t>(tasks) : 0u;
    }
    const float pace = opponent_pace_progress(facts.elapsed, facts.duration);

    // a. The rival's own pace has reached more tasks than it counts.
    if (reached > state.tasks_done) {
        state.tasks_done = reached;
        return pace_task(std::uint64_t(reached) - 1, total);
    }
    // b. The hero is more than RANK tasks ahead: the rival catches up to
    // RANK tasks behind.
    const std::int64_t lead = std::int64_t(done) - std::int64_t(state.tasks_done);
    if (lead > std::int64_t(facts.rank) && !all_done) {
        state.tasks_done = done - facts.rank;
        const std::int64_t index = std::int64_t(done) - std::int64_t(facts.rank) - 1;
        OpponentPaceDecision decision;
        decision.kind = OpponentPaceDecision::Kind::task;
        if (index >= 0 && index < std::int64_t(total))
            decision.task = static_cast<std::uint32_t>(index);
        return decision;
    }
    // c. The rival's pace is ahead of the hero's progress: one more task.
    if (done != 0 && facts.progress < pace && state.tasks_done <= done) {
        const OpponentPaceDecision decision = pace_task(state.tasks_done, total);
        ++state.tasks_done;
        return decision;
    }
    // d. Idle long enough.
    if (state.idle_until < facts.now) {
        OpponentPaceDecision decision;
        decision.kind = OpponentPaceDecision::Kind::idle;
        return decision;
    }
    return {};
}

} // namespace orvel::kiln_game::sun_vale
