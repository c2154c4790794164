/*
 * Shows one animation in the middle of the screen and remembers whether the player has clicked
 * outside it. The constructor does all the placing, in window coordinates for drawing and in
 * game-area coordinates for clicks; afterwards updates and draws only pass through to the
 * animation. The owner polls closed(), since the control does not remove itself.
 */
#include "ash_hollow/hud/panels/InventoryItemControl.h"

#include "a3d/AnimationRender.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

// Serves both as the holder's default size and for centring the animation. Without an application
// object it is 0 by 0.
orvel::math::Dimensions2<int> inventory_item_screen_size()
{
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? orvel::math::Dimensions2<int>(app->EffectiveWidth(), app->EffectiveHeight())
               : orvel::math::Dimensions2<int>(0, 0);
}

} // namespace

struct InventoryItemControl::Impl
{
    // The base part of owner is already built when impl_ is initialised, so the holder can be
    // given the control from inside its constructor.
    Impl(InventoryItemControl* owner, sun_vale::Scene& town)
        : scene(&town),
          holder(owner, sun_vale::game_screen_path("inventory_item"), orvel::math::Point2<int>(0, 0),
                 inventory_item_screen_size(), "common_property_manager_id")
    {
    }

    sun_vale::Scene* scene;
    bool closed = false;
    orvel::kiln::PropertyControlHolder holder;
    orvel::kiln::a3d::AnimationRender animation;
    orvel::math::Box2<int> box{0, 0, 0, 0};
};

InventoryItemControl::InventoryItemControl(const std::string& animation, sun_vale::Scene& scene)
    : impl_(std::make_unique<Impl>(this, scene))
{
    const auto& resources = scene.scene_resources;
    boost::shared_ptr<orvel::kiln::a3d::Animation> found =
        resources && !animation.empty() ? resources->animation(animation) : nullptr;
    // The box then stays at its initial zeros and the animation render stays without an animation,
    // but the control still takes events and can be closed.
    if (!found)
        return;
    impl_->animation.set_animation(found);
    // Measured once, at the render's current time: the click box does not follow later frames that
    // are larger or smaller.
    const orvel::kiln::a3d::Animation::Rect bounds = found->dimensions(impl_->animation.time());
    const int w = static_cast<int>(bounds.right - bounds.left);
    const int h = static_cast<int>(bounds.bottom - bounds.top);
    const orvel::math::Dimensions2<int> screen = inventory_item_screen_size();
    const int x = (screen.width - w) / 2;
    const int y = (screen.height - h) / 2;
    impl_->animation.set_position(static_cast<float>(x), static_cast<float>(y));
    // Events are compared in game-area coordinates, which start gx to the right of the window's.
    // On a 1024 wide screen a 300 wide animation is drawn at x 362; with gx 100 its box runs from
    // 262 to 562.
    const int gx = orvel::kiln::game_area_offset().x;
    impl_->box = orvel::math::Box2<int>(x - gx, y, x - gx + w, y + h);
}

InventoryItemControl::~InventoryItemControl() = default;

orvel::kiln::AcceptResult InventoryItemControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult InventoryItemControl::handle(const orvel::kiln::events::Event& event)
{
    // Only a press outside the box closes, and closed is not reset afterwards. Returning true for
    // the rest as well keeps a press on the item, or a mere move, from being reported as
    // unhandled.
    if (const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event))
        if (!impl_->box.contains(press->position().x, press->position().y))
            impl_->closed = true;
    return true;
}

void InventoryItemControl::on_update(float seconds)
{
    impl_->animation.update(seconds);
}

void InventoryItemControl::on_draw(Kiln::Graphics* graphics)
{
    impl_->animation.render(*graphics);
}

bool InventoryItemControl::closed() const
{
    return impl_->closed;
}

orvel::math::Box2<int> InventoryItemControl::box() const
{
    return impl_->box;
}

boost::shared_ptr<ItemScreenView> make_inventory_item_control(const std::string& path, sun_vale::Scene& scene)
{
    return boost::make_shared<InventoryItemControl>(path, scene);
}

} // namespace orvel::kiln_game::ash_hollow
