#pragma once
// The hint of the hidden-object scenes: a star flies at 1000 pixels a second
// from its start to the target, leaving a trail piece every 0.05 s; at the
// target the hint animation plays for 5 s; then everything fades within 1 s
// and the renderable dies. Its three animations come from the game
// resources ("hint/hint_anim", "hint/hint_anim_star", "hint/hint_anim_track");
// a missing one is simply not drawn, and the phases keep their times.
#include "ash_hollow/screens/BaseHintRenderable.h"

#include <boost/shared_ptr.hpp>

#include <list>

namespace orvel::kiln::a3d {
class Animation;
class AnimationRender;
} // namespace orvel::kiln::a3d
namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::ash_hollow {

class Tarnglass3HintRenderable : public BaseHintRenderable
{
public:
    Tarnglass3HintRenderable();
    ~Tarnglass3HintRenderable() override;

    void load(GameResources& resources);
    // The start point; the flight takes its distance to the target / 1000 s.
    void set_start(float x, float y);

    const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& hint_anim() const { return hint_anim_; }
    const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& star() const { return star_; }
    const std::list<boost::shared_ptr<orvel::kiln::a3d::AnimationRender>>& trail() const { return trail_; }
    float flight_time() const { return flight_time_; }
    bool fading() const { return fading_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;
    virtual void on_loaded(GameResources&) {}

private:
    void set_alpha_(int alpha);

    bool fading_ = false;
    float start_x_ = 0.0f;
    float start_y_ = 0.0f;
    float flight_time_ = 1.0f;
    float flight_left_ = 1.0f;
    float stay_time_ = 5.0f;
    float stay_left_ = 5.0f;
    float trail_interval_ = 0.05f;
    float trail_left_ = 0.05f;
    float fade_left_ = 1.0f;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> hint_anim_;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> star_;
    boost::shared_ptr<orvel::kiln::a3d::Animation> track_;
    std::list<boost::shared_ptr<orvel::kiln::a3d::AnimationRender>> trail_;
};

} // namespace orvel::kiln_game::ash_hollow
