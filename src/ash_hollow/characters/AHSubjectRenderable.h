#pragma once
// A walking character of the second layer on the town map: one 3D animation
// per walking direction (left and the left diagonals mirror the right-hand
// ones) and one for standing, all sharing one clock so that a turn keeps the
// step's phase, placed at the walker's position and scaled by its height on
// the screen (far at the top, near at the bottom). While the character moves
// its vehicle leaves effects, spawned at the walking animation's named spots
// at a fixed pace and dropped once played through.
//
// Everything is looked up once, for the subject's vehicle at construction;
// the subject makes a new renderable when its vehicle changes. A missing
// direction animation draws a red square where the character is. The subject
// owns the renderable and outlives its use. Main thread only.
#include "sun_vale/characters/SubjectRenderable.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <string>
#include <vector>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln::a3d {
class Animation;
class AnimationRender;
} // namespace orvel::kiln::a3d

namespace orvel::kiln_game::ash_hollow {

class AHSubjectRenderable : public sun_vale::SubjectRenderable
{
public:
    static constexpr int direction_count = 8;
    static constexpr float default_effect_delay = 0.13333334f;

    struct VehicleParticle
    {
        boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
        std::string name;
        bool over_subject = true;
        float speed_k = 1.0f;
        float delay = default_effect_delay;
        float timer = default_effect_delay;
    };

    struct Effect
    {
        boost::shared_ptr<orvel::kiln::a3d::AnimationRender> render;
        float speed_k = 1.0f;
    };

    explicit AHSubjectRenderable(sun_vale::SubjectSceneObject* subject);
    ~AHSubjectRenderable() override;

    // The animation folder of a subject and its vehicle ("foot" without one).
    static std::string animation_folder(const std::string& subject, const std::string& vehicle);

    // Empty where the direction's animation is missing.
    const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& direction_render(int direction) const;
    const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& idle_render() const { return idle_render_; }
    const std::vector<VehicleParticle>& particles() const { return particles_; }
    const std::vector<Effect>& effects_under() const { return effects_under_; }
    const std::vector<Effect>& effects_over() const { return effects_over_; }
    float elapsed() const { return elapsed_; }
    float far_scale() const { return far_scale_; }
    float near_scale() const { return near_scale_; }
    // The scale at the height y of a screen H high.
    float depth_scale(float y, float height) const;

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    void spawn_effects(float seconds);

    sun_vale::SubjectSceneObject* subject_;
    std::array<boost::shared_ptr<orvel::kiln::a3d::AnimationRender>, direction_count> direction_renders_;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> idle_render_;
    std::vector<VehicleParticle> particles_;
    std::vector<Effect> effects_under_;
    std::vector<Effect> effects_over_;
    float elapsed_ = 0;
    float far_scale_ = 1.0f;
    float near_scale_ = 2.0f;
    // Keeps the scale updaters bound while the renderable lives.
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> scale_holder_;
};

} // namespace orvel::kiln_game::ash_hollow
