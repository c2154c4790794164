/*
 * Runs a picture's flight through a controller and closes it from the draw step. The first update
 * creates the controller and later ones drive it until its callback sets arrived_. The next draw
 * then paints the picture at the end of its path, notifies the owner and dies.
 */
#include "ash_hollow/screens/WhirlFlyToInventorySlotRenderable.h"

#include "ash_hollow/screens/WhirlMoveImageRenderableController.h"
#include "game/gui/renderables/ImageRenderable.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

WhirlFlyToInventorySlotRenderable::WhirlFlyToInventorySlotRenderable(
    const orvel::math::Dimensions2<int>& slot_size, const boost::shared_ptr<Kiln::Image>& image,
    const orvel::math::Point2<int>& start, const orvel::math::Point2<int>& slot, float speed,
    float acceleration)
    : slot_position_(slot), slot_width_(slot_size.width), slot_height_(slot_size.height), speed_(speed),
      acceleration_(acceleration), picture_(boost::make_shared<ImageRenderable>(image, 0))
{
    picture_->set_position(start);
}

WhirlFlyToInventorySlotRenderable::~WhirlFlyToInventorySlotRenderable() = default;

void WhirlFlyToInventorySlotRenderable::on_update(float seconds)
{
    if (arrived_)
        return;
    if (!started_) {
        started_ = true;
        auto controller = boost::make_shared<WhirlMoveImageRenderableController>(
            picture_, slot_position_, slot_width_, slot_height_, speed_, acceleration_);
        // The callback only sets a flag, so on_arrived does not run inside controllers_.update but
        // waits for on_draw.
        controller->on_finished = [this] { arrived_ = true; };
        controllers_.add(controller);
    }
    controllers_.update(seconds);
}

void WhirlFlyToInventorySlotRenderable::on_die()
{
    controllers_.finish_all();
}

void WhirlFlyToInventorySlotRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (picture_->is_visible())
        picture_->draw(graphics);
    // Once: a layer may draw a dead renderable until its next update.
    if (arrived_ && !is_dead()) {
        // The owner is told before die(), so during the callback this object is not yet dead.
        if (on_arrived)
            on_arrived();
        die();
    }
}

} // namespace orvel::kiln_game::ash_hollow
