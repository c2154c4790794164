/*
 * Shows one animation from the game resources, turned by a property. The constructor loads the
 * animation, places it and applies the angle; later changes of the angle come back through an
 * updater into the same set_angle. Updating and drawing then only pass through to the render.
 */
#include "ash_hollow/hud/TutorialAnimationSpot.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "game/gui/resources/GameResources.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "properties/ValueUpdaters.h"

#include <boost/function.hpp>

#include <numbers>

namespace orvel::kiln_game::ash_hollow {

struct TutorialAnimationSpot::Impl
{
    Impl(TutorialAnimationSpot* spot, const std::string& path) : holder(spot, path, "common_property_manager_id") {}

    void set_angle(float degrees)
    {
        // Kept even without an animation, so rotation() still reports it: 90 degrees become about
        // 1.57 radians.
        angle = degrees / 180.0f * std::numbers::pi_v<float>;
        if (!render.has_animation())
            return;
        const auto box = render.animation()->dimensions(0.0f);
        // The pivot is the middle of the box: left 20 and right 120 give x 70.
        render.set_rotation(angle, (box.left + box.right) * 0.5f, (box.top + box.bottom) * 0.5f);
    }

    orvel::kiln::PropertyControlHolder holder;
    orvel::kiln::a3d::AnimationRender render;
    float angle = 0.0f;
};

TutorialAnimationSpot::TutorialAnimationSpot(const std::string& path,
                                             const boost::shared_ptr<GameResources>& resources)
    : impl_(std::make_unique<Impl>(this, path))
{
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
    const std::string name = impl_->holder.value(std::string("path"), std::string());
    if (resources && !name.empty())
        resources->get_animation(animation, name);
    // Set before the angle, because set_angle takes the pivot from the animation and leaves the
    // render alone when there is none.
    impl_->render.set_animation(animation);
    impl_->render.set_position(0.0f, 0.0f);
    impl_->holder.set_dimensions({width, height});
    Impl* impl = impl_.get();
    // The updater holds a bare Impl pointer; the holder it is given to belongs to the same Impl.
    const boost::function<void(const float&)> turn = [impl](const float& degrees) { impl->set_angle(degrees); };
    impl_->set_angle(impl_->holder.float_value("angle", 0.0f, properties::make_property_value_updater(turn)));
}

TutorialAnimationSpot::~TutorialAnimationSpot() = default;

bool TutorialAnimationSpot::has_animation() const
{
    return impl_->render.has_animation();
}

float TutorialAnimationSpot::rotation() const
{
    return impl_->angle;
}

void TutorialAnimationSpot::on_update(float seconds)
{
    impl_->render.update(seconds);
}

void TutorialAnimationSpot::on_draw(Kiln::Graphics* graphics)
{
    TutorialSpot::on_draw(graphics);
    if (impl_->render.has_animation())
        impl_->render.render(*graphics);
}

} // namespace orvel::kiln_game::ash_hollow
