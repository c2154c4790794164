#pragma once
// orvel::kiln_game::sun_vale::SVSleepScreenControl: the night between two
// days (layout "root/gui/game_screens/sleep", its summary below "/info").
// The sleeping animation "gui/windows/sleep/anims/sleep" plays over the
// whole window with an advice (one of the attributes of the language
// file's "root/advises", chosen with platform::rand()) on a translucent
// band; no advice, no band. Once the animation has ended (or a click
// skipped it) a framed summary lists the night's values above 0, each line
// with a hover tooltip (built when the hovered line changes, not per
// frame), and a click then finishes the screen; the hero drops it and the
// next day begins. Every event is taken. Main thread only.
#include "sun_vale/info/SleepScreenControl.h"

#include "kiln/graphics/Color.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln {
class Tooltip;
}
namespace orvel::kiln::a3d {
class AnimationRender;
}
namespace orvel::kiln_game::gui {
class SpotsPanel;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class SVSleepScreenControl : public SleepScreenControl
{
public:
    // A summary line's hover area, relative to the summary panel.
    struct LineRect
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    // The scene is not owned and must outlive the screen.
    SVSleepScreenControl(Scene& scene, const SleepValues& values);
    ~SVSleepScreenControl() override;

    bool finished() const override { return finished_; }

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The advice shown ("" when none) and whether its band is drawn.
    const std::wstring& advice() const { return advice_; }
    bool has_advice_band() const;
    const boost::shared_ptr<orvel::kiln::Tooltip>& summary() const { return summary_; }
    // The summary's lines by key (sorted by key).
    const std::map<std::string, LineRect>& line_rects() const { return line_rects_; }
    // The keys of the lines shown, in the order they are listed.
    const std::vector<std::string>& line_keys() const { return line_keys_; }
    const std::string& tooltip_key() const { return tooltip_key_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& line_tooltip() const { return tooltip_; }
    // How many line tooltips were built so far.
    int tooltips_built() const { return tooltips_built_; }

    // The process-wide advice list, read from the language file once.
    static const std::vector<std::wstring>& advises();

private:
    bool animation_ended_() const;
    void create_info_();
    void attach_tooltip_(const std::string& key);

    Scene* scene_;
    SleepValues values_;
    bool finished_ = false;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> animation_;
    boost::shared_ptr<orvel::kiln::Tooltip> summary_;
    orvel::math::Point2<int> advice_padding_{0, 0};
    Kiln::Color advice_color_{0, 0, 0, 150};
    std::unique_ptr<gui::SpotsPanel> advice_panel_;
    std::wstring advice_;
    std::map<std::string, LineRect> line_rects_;
    std::vector<std::string> line_keys_;
    orvel::math::Point2<int> summary_position_{0, 0};
    std::string tooltip_key_;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
    int tooltips_built_ = 0;
};

} // namespace orvel::kiln_game::sun_vale
