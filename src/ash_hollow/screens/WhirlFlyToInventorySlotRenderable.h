#pragma once
// orvel::kiln_game::ash_hollow::WhirlFlyToInventorySlotRenderable: a taken
// item's picture spinning once while it flies, faster and faster, into its
// inventory slot and shrinks to fit it. At the first draw after it arrived
// it calls on_arrived and dies. Main thread only.
#include "ash_hollow/screens/BaseFlyToInventorySlotRenderable.h"
#include "game/gui/renderables/ControllerList.h"
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game {
class ImageRenderable;
}

namespace orvel::kiln_game::ash_hollow {

class WhirlFlyToInventorySlotRenderable : public BaseFlyToInventorySlotRenderable
{
public:
    // The picture of the image stands at the start position at once.
    WhirlFlyToInventorySlotRenderable(const orvel::math::Dimensions2<int>& slot_size,
                                      const boost::shared_ptr<Kiln::Image>& image,
                                      const orvel::math::Point2<int>& start,
                                      const orvel::math::Point2<int>& slot, float speed, float acceleration);
    ~WhirlFlyToInventorySlotRenderable() override;

    const boost::shared_ptr<ImageRenderable>& picture() const { return picture_; }
    bool started() const { return started_; }
    bool arrived() const { return arrived_; }

protected:
    void on_update(float seconds) override;
    void on_die() override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    orvel::math::Point2<int> slot_position_;
    int32_t slot_width_ = 0;
    int32_t slot_height_ = 0;
    float speed_ = 0;
    float acceleration_ = 0;
    bool started_ = false;
    bool arrived_ = false;
    boost::shared_ptr<ImageRenderable> picture_;
    ControllerList controllers_;
};

} // namespace orvel::kiln_game::ash_hollow
