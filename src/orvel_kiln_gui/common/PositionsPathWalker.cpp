/*
 * Moves a point along a path in straight lines at a set speed. After start has chosen the end to
 * begin from and measured the path, each advance spends its elapsed time on the current segment
 * and carries any remainder into the next ones. A walker is created finished, so advance does
 * nothing until start has been called. The walk ends when time is left over but no further segment
 * exists.
 */
#include "orvel_kiln_gui/common/PositionsPathWalker.h"

#include "orvel_kiln_gui/common/PositionsPath.h"

#include <cmath>

namespace orvel::kiln {

struct PositionsPathWalker::Impl
{
    explicit Impl(const PositionsPath& p) : path(p) {}

    int next_index() const;
    bool set_up_segment();
    float place_on_segment();
    void end_walk();

    // A reference, not a copy: the path must outlive the walker. Its length is measured only in
    // start, so later edits do not reach total_length.
    const PositionsPath& path;
    float speed = 1.0f;
    // Time spent on the current segment, not distance; multiplied by speed it gives the distance
    // from the segment's start.
    float segment_time = 0;
    int index = 0;
    float segment_start_x = 0;
    float segment_start_y = 0;
    float position_x = 0;
    float position_y = 0;
    float segment_dx = 0;
    float segment_dy = 0;
    float segment_length = 0;
    bool segment_ready = false;
    bool finished = true;
    bool reversed = false;
    float travelled = 0;
    float total_length = 0;
    bool looped = false;
};

// Gives -1 when there is nowhere to go. A looped path of one point returns that same point, which
// makes a segment of length 0.
int PositionsPathWalker::Impl::next_index() const
{
    const int count = int(path.size());
    if (count == 0)
        return -1;
    if (!reversed) {
        if (index + 1 < count)
            return index + 1;
        return looped ? 0 : -1;
    }
    if (index - 1 >= 0)
        return index - 1;
    return looped ? count - 1 : -1;
}

// Fails on the last position of a path that is not looped. The drawn position is not touched here,
// so the walker then rests where it last stood.
bool PositionsPathWalker::Impl::set_up_segment()
{
    if (index < 0 || index >= int(path.size()))
        return false;
    const auto& start = path.position(unsigned(index));
    segment_start_x = float(start.x);
    segment_start_y = float(start.y);
    const int next = next_index();
    if (next < 0)
        return false;
    const auto& end = path.position(unsigned(next));
    segment_dx = float(end.x) - segment_start_x;
    segment_dy = float(end.y) - segment_start_y;
    segment_length = std::sqrt(segment_dx * segment_dx + segment_dy * segment_dy);
    segment_ready = true;
    return true;
}

// Returns the time left after the segment's end. With length 10, speed 2 and time 6 the distance
// is 12, so the point stops at the end and (12 - 10) / 2 = 1 is left.
float PositionsPathWalker::Impl::place_on_segment()
{
    const float distance = segment_time * speed;
    // Coinciding points would mean a division by zero; the whole time is passed on instead.
    if (segment_length == 0) {
        position_x = segment_start_x;
        position_y = segment_start_y;
        return segment_time;
    }
    float fraction = distance / segment_length;
    float left_over = 0;
    // Landing exactly on the end leaves nothing over, so the walk goes on or ends only in a later
    // advance.
    if (fraction > 1) {
        fraction = 1;
        left_over = (distance - segment_length) / speed;
    }
    position_x = segment_start_x + fraction * segment_dx;
    position_y = segment_start_y + fraction * segment_dy;
    return left_over;
}

// Setting travelled to the full length makes progress report 1 even when finish cuts the walk
// short; the position stays where it is.
void PositionsPathWalker::Impl::end_walk()
{
    travelled = total_length;
    finished = true;
}

PositionsPathWalker::PositionsPathWalker(const PositionsPath& path) : m_impl(std::make_unique<Impl>(path)) {}

PositionsPathWalker::~PositionsPathWalker() = default;

void PositionsPathWalker::start(bool reversed)
{
    Impl& w = *m_impl;
    const int count = int(w.path.size());
    w.reversed = reversed;
    w.index = reversed ? count - 1 : 0;
    if (count > 0) {
        w.position_x = float(w.path.position(unsigned(w.index)).x);
        w.position_y = float(w.path.position(unsigned(w.index)).y);
    } else {
        // Replaces the -1 that a reversed start on an empty path computed above.
        w.index = 0;
        w.position_x = 0;
        w.position_y = 0;
    }
    w.total_length = 0;
    // Adds up neighbouring positions only; the closing stretch of a loop, from last to first, is
    // not counted.
    for (int i = 1; i < count; ++i) {
        const float dx = float(w.path.position(unsigned(i)).x) - float(w.path.position(unsigned(i - 1)).x);
        const float dy = float(w.path.position(unsigned(i)).y) - float(w.path.position(unsigned(i - 1)).y);
        w.total_length += std::sqrt(dx * dx + dy * dy);
    }
    w.travelled = 0;
    w.segment_dx = 0;
    w.segment_dy = 0;
    w.segment_time = 0;
    w.segment_ready = false;
    w.finished = false;
}

void PositionsPathWalker::advance(float elapsed)
{
    Impl& w = *m_impl;
    // This form also stops a NaN speed, and it keeps place_on_segment from dividing by zero.
    if (w.finished || !(w.speed > 0))
        return;
    // An empty path, or a single point without looping, has no segment, so its walk ends on the
    // first advance.
    if (!w.segment_ready && !w.set_up_segment()) {
        w.end_walk();
        return;
    }
    w.segment_time += elapsed;
    float left_over = w.place_on_segment();
    // A loop whose points all coincide never uses up its time: after a whole
    // lap of empty segments the rest of the step is dropped.
    int empty_segments = w.segment_length == 0 ? 1 : 0;
    while (left_over > 0) {
        if (empty_segments > int(w.path.size())) {
            w.segment_time = 0;
            break;
        }
        const int count = int(w.path.size());
        if (!w.reversed)
            w.index = w.index + 1 < count ? w.index + 1 : (w.looped ? 0 : w.index + 1);
        else
            w.index = w.index - 1 >= 0 ? w.index - 1 : (w.looped ? count - 1 : w.index - 1);
        // With three positions and no loop, leaving segment 1 sets index 2, which has no
        // successor, and the walk ends here.
        if (!w.set_up_segment()) {
            w.end_walk();
            return;
        }
        w.segment_time = left_over;
        left_over = w.place_on_segment();
        empty_segments = w.segment_length == 0 ? empty_segments + 1 : 0;
    }
    // Not reached when the walk ended above, so the total set by end_walk is not exceeded.
    w.travelled += w.speed * elapsed;
}

void PositionsPathWalker::position(float& x, float& y) const
{
    x = m_impl->position_x;
    y = m_impl->position_y;
}

bool PositionsPathWalker::is_finished() const
{
    return m_impl->finished;
}

bool PositionsPathWalker::is_reversed() const
{
    return m_impl->reversed;
}

float PositionsPathWalker::speed() const
{
    return m_impl->speed;
}

void PositionsPathWalker::set_speed(float speed)
{
    m_impl->speed = speed;
}

void PositionsPathWalker::set_looped(bool looped)
{
    m_impl->looped = looped;
}

float PositionsPathWalker::progress() const
{
    const Impl& w = *m_impl;
    // A path without length cannot be divided by; it reports 0 while walking and 1 once finished.
    if (!(w.total_length > 0))
        return w.finished ? 1.0f : 0.0f;
    // In a loop travelled keeps growing from lap to lap, so the result can pass 1.
    return w.travelled / w.total_length;
}

void PositionsPathWalker::finish()
{
    m_impl->end_walk();
}

int PositionsPathWalker::next_index() const
{
    return m_impl->next_index();
}

} // namespace orvel::kiln
