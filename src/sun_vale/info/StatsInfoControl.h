#pragma once
// The hero's information text: the language template
// "root/screens/statistics/@info" filled with the hero's name, gender, job,
// building and wage, the game day, the score, the money earned, the
// high-score place and the played time. Read once, when built; the owner
// builds a new panel to show newer values. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <memory>
#include <string>

namespace orvel {
class TextParams;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class StatsInfoControl : public orvel::kiln::Control
{
public:
    // With a layout node of its own at `path` (seeded with (0, 0) and the
    // window's size); the text lies at path + "/info".
    StatsInfoControl(const std::string& path, Scene& scene);
    // Without a layout node: the statistics window's form. The text lies at
    // info_text_path() and the control takes the text's extent as its size.
    explicit StatsInfoControl(Scene& scene);
    ~StatsInfoControl() override;

    void on_draw(Kiln::Graphics* graphics) override;

    const std::wstring& text() const;
    // Where the holder-less form lays its text out.
    static std::string info_text_path();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The placeholders of the information text for the scene's hero and game.
void collect_info_params(const Scene& scene, orvel::TextParams& params);

// "root/common/@time" with "%hour%" (not padded), "%min%" and "%sec%" (two
// digits); the seconds are split by truncation. A negative time or one that
// is no number counts as 0.
std::wstring format_played_time(float seconds);

} // namespace orvel::kiln_game::sun_vale
