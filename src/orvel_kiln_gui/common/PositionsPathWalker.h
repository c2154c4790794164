#pragma once
// orvel::kiln::PositionsPathWalker moves a point along a PositionsPath at a
// constant speed (distance units per second), forwards or backwards,
// optionally looping, and reports the position, whether the walk has
// finished and how far along it is. The path must outlive the walker and
// must not change during a walk. Main thread only.

#include <memory>

namespace orvel::kiln {

class PositionsPath;

class PositionsPathWalker
{
public:
    explicit PositionsPathWalker(const PositionsPath& path);
    ~PositionsPathWalker();
    PositionsPathWalker(const PositionsPathWalker&) = delete;
    PositionsPathWalker& operator=(const PositionsPathWalker&) = delete;

    // Begins at the first point, or at the last one when reversed.
    void start(bool reversed);
    // Moves by speed × elapsed seconds, crossing as many points as that
    // covers; nothing once finished or at a speed of 0 or less.
    void advance(float elapsed);

    void position(float& x, float& y) const;
    bool is_finished() const;
    bool is_reversed() const;
    float speed() const;
    void set_speed(float speed);
    void set_looped(bool looped);
    // Distance walked over the path's length (its closing segment of a loop
    // not counted), so a loop can pass 1. A path of no length reports 1 once
    // finished and 0 before.
    float progress() const;
    void finish();
    // The point after the current one in the walking direction, or -1.
    int next_index() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvel::kiln
