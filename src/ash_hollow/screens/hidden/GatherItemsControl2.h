#pragma once
// orvel::kiln_game::ash_hollow::GatherItemsControl2: plays a gather-items
// task in the building's interior. The items the task still needs are
// named objects of the interior: they are made visible (with their
// "_shadow" and "_cover" companions), those with a "<name>_blink" mark
// blink, the item under the cursor is named in a framed tooltip, and a
// click takes it (the object is hidden, the task loses the name and
// completes with the last one, "map_item_taked" plays). While the building
// is viewed read-only a click on an item only shows the read-only message.
// Only opaque parts of an item count (alpha 200 and above). The building
// screen makes one over the whole screen; destroying it gives every object
// it changed its visibility back. Design "root/gui/gather-items-control"
// (common manager). Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln {
class Tooltip;
}
namespace orvel::kiln::a3d {
class AnimationRender;
class Object;
} // namespace orvel::kiln::a3d
namespace orvel::kiln_game::sun_vale {
class GatherItemsTaskSceneObject;
class Scene;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class GatherItemsControl2 : public orvel::kiln::Control
{
public:
    explicit GatherItemsControl2(sun_vale::Scene* scene);
    ~GatherItemsControl2() override;

    // Shows the task's remaining items in the interior; either may be empty.
    void set_task(const boost::shared_ptr<sun_vale::GatherItemsTaskSceneObject>& task,
                  const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& interior);

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The untaken item under the screen point, or null.
    const orvel::kiln::a3d::Object* item_at(const orvel::math::Point2<int>& point) const;
    // Takes the item under the point; false when there is none.
    bool take_at(const orvel::math::Point2<int>& point);
    // The object's origin on the screen (the untransformed origin for a
    // name without object).
    orvel::math::Point2<float> object_screen_position(const std::string& name) const;

    const std::vector<std::string>& blink_items() const;
    const std::string& hovered() const;
    const boost::shared_ptr<orvel::kiln::Tooltip>& item_tooltip() const;
    bool read_only() const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
