#pragma once
// One trip of a task-race rival on the town map: the hero's transport icon
// ("subjects/hero/transport_icon" of the scene resources) with the rival's
// head drawn over it, both centred on a position that walks the route's
// points at the speed of the hero's vehicle. The head is the rival's
// generated character's "head" part, cropped, scaled by the scene's
// "hero_head_k" (root/scenes/<scene>/params). The renderable dies at the
// route's end, or at its first update when the hero has no vehicle the
// vehicles catalogue knows (its walker is never started). Missing pictures
// are not drawn. Made and owned by OpponentActionsVisualizerSceneObject.
// Main thread only.
#include "game/gui/renderables/BaseRenderable.h"
#include "orvel_kiln_gui/common/PositionsPath.h"
#include "orvel_kiln_gui/common/PositionsPathWalker.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln_game::gui {
class SubjectWay;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class OpponentSubjectRenderable : public BaseRenderable
{
public:
    OpponentSubjectRenderable(Scene& scene, const boost::shared_ptr<gui::SubjectWay>& route,
                              const std::string& opponent);
    ~OpponentSubjectRenderable() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The head picture at the factor: the picture itself at exactly 1,
    // otherwise a stretched copy of trunc(size x k + 0.5) pixels.
    static boost::shared_ptr<Kiln::Image> scaled_head(const boost::shared_ptr<Kiln::Image>& head, float k);

    const boost::shared_ptr<Kiln::Image>& transport_icon() const { return transport_icon_; }
    const boost::shared_ptr<Kiln::Image>& head() const { return head_; }
    const orvel::kiln::PositionsPath& path() const { return path_; }
    const orvel::kiln::PositionsPathWalker& walker() const { return walker_; }

private:
    boost::shared_ptr<Kiln::Image> transport_icon_;
    boost::shared_ptr<Kiln::Image> head_;
    orvel::kiln::PositionsPath path_;
    // Declared after the path it walks.
    orvel::kiln::PositionsPathWalker walker_;
};

} // namespace orvel::kiln_game::sun_vale
