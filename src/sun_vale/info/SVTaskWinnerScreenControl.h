#pragma once
// orvel::kiln_game::sun_vale::SVTaskWinnerScreenControl: the podium of a
// finished task set over the whole window. The podium animation
// "gui/windows/task_winner/anims/task_winner" shows the placed characters
// (its textures "@<place>_place" replaced by their pictures); from its
// sixth second the hero's place text shows (morale bonus and score of the
// place, layout "root/gui/game_screens/task_winner/morale_bonus_<place>").
// Then, on a click or two seconds later, the hero's high-score row is
// looked up: only when it moved from a remembered row does the high-score
// panel slide in; once it is done it slides out. Closing calls the on-close
// callback once and fades the window out in a second; then it reports
// closed and its owner drops it. A click before the sixth second jumps
// there. Main thread only.
#include "sun_vale/info/TaskWindows.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace Kiln {
class Image;
}
namespace orvel::kiln::a3d {
class AnimationRender;
}
namespace orvel::kiln_game::gui {
class SpotsPanel;
}

namespace orvel::kiln_game::sun_vale {

class HighScoresPanelView;
class MoveControlsController;
class Scene;

class SVTaskWinnerScreenControl : public TaskWinnerScreenControl
{
public:
    // The podium's end and the wait after it before the high scores open.
    static constexpr float podium_seconds = 6.0f;
    static constexpr float panel_delay = 2.0f;

    // The scene is not owned and must outlive the window.
    explicit SVTaskWinnerScreenControl(Scene& scene);
    ~SVTaskWinnerScreenControl() override;

    bool closed() const override { return finished_; }
    void set_on_close(const boost::function<void()>& callback) override { on_close_ = callback; }

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void show_highscores();
    // Starts the fade-out; the on-close callback runs on the first call only.
    void close();

    // An image of `width` x `height`, clear, with the picture standing
    // centred on its bottom edge.
    static boost::shared_ptr<Kiln::Image> make_centered_image(int width, int height,
                                                              const boost::shared_ptr<Kiln::Image>& picture);

    // The hero's 1-based podium place, -1 when not placed.
    int hero_place() const { return hero_place_; }
    // The seconds of the podium shown so far.
    float podium_time() const { return time_; }
    float opacity() const { return opacity_; }
    bool fading() const { return fading_; }
    bool high_scores_attempted() const { return high_scores_shown_; }
    // Whether the place text is drawn now.
    bool place_text_shown() const;
    const boost::shared_ptr<HighScoresPanelView>& high_scores_panel() const { return panel_; }
    MoveControlsController& slider() { return *slider_; }
    gui::SpotsPanel& place_text_panel() { return *place_text_panel_; }
    // The picture put on the podium for the texture "@<place>_place".
    const std::vector<boost::shared_ptr<Kiln::Image>>& podium_pictures() const { return podium_pictures_; }

private:
    Scene* scene_;
    int hero_place_ = -1;
    bool finished_ = false;
    bool fading_ = false;
    float opacity_ = 1.0f;
    float time_ = 0.0f;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> podium_;
    std::vector<boost::shared_ptr<Kiln::Image>> podium_pictures_;
    std::unique_ptr<gui::SpotsPanel> place_text_panel_;
    bool high_scores_shown_ = false;
    boost::shared_ptr<HighScoresPanelView> panel_;
    boost::function<void()> on_close_;
    std::unique_ptr<MoveControlsController> slider_;
};

} // namespace orvel::kiln_game::sun_vale
