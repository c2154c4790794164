#pragma once
// The mark over the building of the hero's current job: the scene animation
// "icons/job" at the building's place "position" below
// "root/common/work_here_icon/<building>" in the common property manager
// (followed live), drawn while the job's building exists and is enabled,
// whatever the input lock. Without the animation (development data) a
// "WORK HERE" label is drawn centred 10 pixels below the middle of the
// building's picture. Made by the hero when it becomes ready. Main thread
// only.
#include "game/gui/renderables/BaseRenderable.h"
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <string>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class JobIconRenderable : public BaseRenderable
{
public:
    // The scene must outlive the renderable.
    explicit JobIconRenderable(Scene& scene);
    ~JobIconRenderable() override;

    const std::map<std::string, orvel::math::Point2<int>>& positions() const { return positions_; }
    // Where the last draw put the mark (or the label); false when it drew
    // nothing.
    bool last_drawn(orvel::math::Point2<int>& out) const;
    float time() const { return time_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    Scene* scene_;
    std::map<std::string, orvel::math::Point2<int>> positions_;
    std::list<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> position_holders_;
    boost::shared_ptr<orvel::kiln::a3d::Animation> icon_;
    float time_ = 0;
    bool drawn_ = false;
    orvel::math::Point2<int> drawn_at_;
};

} // namespace orvel::kiln_game::sun_vale
