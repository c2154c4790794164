#pragma once
// The full-window screen of a won game: the credits animation with the hero
// and the rivals on the places 1, 2, 3 ... ("credits/credits" of the game
// resources, textures "@1_place_opponent" for the hero and "@<n>_place_
// opponent" for the n-1st rival), the congratulation animation ("gui/windows/
// final/congratulation" of the scene resources) from "congratulation_start_
// time" seconds of credits time on, and from "credits_start_time" on the
// picture "credits/credits_image" scrolling up at "scroll_speed" pixels per
// second in a loop. A select press brings the high-scores window sliding in
// from above ("root/common/arrive_controllers/task_winner_highscore"); once
// its exit button has slid it out again, the on-close callback runs once and
// the screen fades out over one second, after which it reports closed.
// Modal: it takes every event. Design values below "root/common/credits" of
// the common design manager, live while the screen lives. Main thread only.
#include "orvel/Math2D.h"
#include "sun_vale/info/TaskWindows.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln::a3d {
class AnimationRender;
}

namespace orvel::kiln_game::sun_vale {

class HighScoresWindowView;
class MoveControlsController;
class Scene;
class SubjectImage;

class SVFinalScreenControl : public FinalScreenControl
{
public:
    // The name the high-scores window slides under.
    static constexpr const char* high_scores_name = "highscore_screen";

    // Sized to the application window (0 x 0 without one).
    explicit SVFinalScreenControl(Scene& scene);
    ~SVFinalScreenControl() override;

    // ClosingWindow
    bool closed() const override { return finished_; }
    void set_on_close(const boost::function<void()>& callback) override { finish_callback_ = callback; }

    kiln::AcceptResult accepts(const kiln::events::Event& event) override;
    kiln::HandleResult handle(const kiln::events::Event& event) override;
    bool draws_content() override { return true; }
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // A texture of the dimensions with the picture drawn at the offset and
    // scale, fully opaque; empty dimensions give an empty image.
    static boost::shared_ptr<Kiln::Image> make_texture_image(const boost::shared_ptr<Kiln::Image>& picture,
                                                             const orvel::math::Dimensions2<int>& dimensions,
                                                             const orvel::math::Vector2<int>& offset, float scale);

    float opacity() const { return opacity_; }
    bool fading_out() const { return fading_out_; }
    float credits_image_y() const { return credits_image_y_; }
    const boost::shared_ptr<Kiln::Image>& credits_image() const { return credits_image_; }
    const orvel::kiln::a3d::AnimationRender& credits_player() const { return *credits_player_; }
    const orvel::kiln::a3d::AnimationRender& congratulation_player() const { return *congratulation_player_; }
    const boost::shared_ptr<HighScoresWindowView>& high_scores_window() const { return high_scores_; }
    MoveControlsController& arrive_controller() const { return *arrive_controller_; }
    float scroll_speed() const { return scroll_speed_; }
    float credits_start_time() const { return credits_start_time_; }
    float congratulation_start_time() const { return congratulation_start_time_; }

private:
    void set_credits_textures(Scene& scene);
    void open_high_scores();

    Scene* scene_;
    float opacity_ = 1.0f;
    std::unique_ptr<orvel::kiln::a3d::AnimationRender> credits_player_;
    std::unique_ptr<orvel::kiln::a3d::AnimationRender> congratulation_player_;
    boost::function<void()> finish_callback_;
    bool finished_ = false;
    bool fading_out_ = false;
    boost::shared_ptr<HighScoresWindowView> high_scores_;
    std::unique_ptr<MoveControlsController> arrive_controller_;
    boost::shared_ptr<Kiln::Image> credits_image_;
    float credits_image_y_ = 0;
    float scroll_speed_ = 50.0f;
    std::int32_t credits_image_x_offset_ = 0;
    float congratulation_start_time_ = 6.0f;
    float credits_start_time_ = 10.0f;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> properties_;
};

// The final screen of the scene; empty for a scene of another layer.
boost::shared_ptr<FinalScreenControl> make_final_screen_control(logic::BaseScene& scene);

} // namespace orvel::kiln_game::sun_vale
