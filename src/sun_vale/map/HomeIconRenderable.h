#pragma once
// The home's icon: it loads the scene animation "icons/home" and keeps its
// time, and draws nothing (the home's mark was dropped from the map; the
// hero still makes it after the job icon). Main thread only.
#include "game/gui/renderables/BaseRenderable.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class HomeIconRenderable : public BaseRenderable
{
public:
    explicit HomeIconRenderable(Scene& scene);

    const boost::shared_ptr<orvel::kiln::a3d::Animation>& icon() const { return icon_; }
    float time() const { return time_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    boost::shared_ptr<orvel::kiln::a3d::Animation> icon_;
    float time_ = 0;
};

} // namespace orvel::kiln_game::sun_vale
