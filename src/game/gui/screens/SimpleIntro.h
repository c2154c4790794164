#pragma once
// An intro made of one 3D animation, over once the animation has played to
// its play time; it may be skipped exactly when a background is available.
#include "a3d/AnimationRender.h"
#include "game/gui/screens/BaseIntro.h"
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::gui {

class SimpleIntro : public BaseIntro
{
public:
    explicit SimpleIntro(const boost::shared_ptr<kiln::a3d::Animation>& animation);
    void update(float seconds) override;
    void draw(Kiln::Graphics* graphics) override;
    bool finished(float* overshoot) override;
    bool skip(bool background_available) override { return background_available; }

    kiln::a3d::AnimationRender& render() { return render_; }

private:
    kiln::a3d::AnimationRender render_;
};

} // namespace orvel::kiln_game::gui
