#pragma once
// The running quest against its gold, silver and bronze day limits: a
// progress bar that shrinks as the days pass, a mark at every whole day, a
// frame, and the medals that can still be reached. It follows the scene's
// current quest by itself every frame and takes no input. Design
// "root/gui/quest-result-control" (common manager); its frame, progress and
// medal places follow the property window. A new layout reuses the medals'
// holders. Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>

#include <array>
#include <string>
#include <vector>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

// True when the limits do not descend.
bool quest_limits_ascending(const std::array<float, 3>& limits);

class QuestResultControl : public orvel::kiln::Control
{
public:
    // The days the current quest has run, with the used part of today.
    using ElapsedDays = boost::function<float(const logic::BaseScene&)>;

    QuestResultControl(const std::string& property_path, const logic::BaseScene* scene);
    ~QuestResultControl() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Replaces the count of the quest's days (by default the days since the
    // current task set began).
    void set_elapsed_days(const ElapsedDays& elapsed);

    bool shown() const;
    bool laid_out() const;
    // The first limit not below the elapsed days, 3 when none.
    int reached() const;
    const std::vector<orvel::math::Vector2<float>>& day_marks() const;
    // A medal's place plus its offset; (0, 0) before the first layout.
    orvel::math::Vector2<float> icon_place(int kind) const;
    std::size_t holder_count() const;
    // The width of the progress image's part drawn now; -1 when none.
    int progress_width() const;

    struct Impl;

private:
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
