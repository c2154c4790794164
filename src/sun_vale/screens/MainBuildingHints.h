#pragma once
// What the tutorial asks of a main building's screen as it opens: whether
// it was made with its work option, and the hints that make it slide in its
// work panels or skip them for the meal. The main building's screen
// offers it; the tutorial finds it on the opening screen by a cross cast, so
// another screen gets no hint. Main thread only.

namespace orvel::kiln_game::sun_vale {

class MainBuildingHints
{
public:
    virtual ~MainBuildingHints() = default;
    virtual bool has_work_option() const = 0;
    // Slides in the "work_stat" and "do_work" panels.
    virtual void work_hint() = 0;
    // Skips the work panels.
    virtual void eat_hint() = 0;
};

} // namespace orvel::kiln_game::sun_vale
