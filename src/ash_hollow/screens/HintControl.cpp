/*
 * Runs one hint renderable inside a control and takes the control out of its parent once the hint
 * is over. start aims the hint at the middle of a rectangle, and on_update and on_draw pass time
 * and drawing on to it. A hint that dies, a select press and an empty rectangle with no hint
 * running end the same way: on_update finds no live renderable and detaches. Until start is called
 * the control just waits.
 */
#include "ash_hollow/screens/HintControl.h"

#include "a3d/AnimationRender.h"
#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/SelectPresses.h"
#include "ash_hollow/screens/Tarnglass3HintRenderable.h"
#include "game/gui/resources/GameResources.h"
#include "orvel/MathUtils.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/GameLayerServices.h"

#include <memory>

namespace orvel::kiln_game::ash_hollow {

struct HintControl::Impl
{
    // The members are initialised before this body runs, so design can be read here. Its updaters
    // write into this object, which therefore must not move.
    Impl(const logic::BaseScene* owner_scene, HintControl* owner, const orvel::math::Point2<int>& from)
        : scene(owner_scene), control(owner), start_x(static_cast<float>(from.x)),
          start_y(static_cast<float>(from.y))
    {
        // Each delivered offset moves the start once more, as the design
        // window's changes arrive.
        design.value<orvel::math::Vector2<int>>(
            "start_offset", {0, 0},
            orvel::properties::make_property_value_updater<orvel::math::Vector2<int>>(
                [this](const orvel::math::Vector2<int>& offset) {
                    start_x += static_cast<float>(offset.x);
                    start_y += static_cast<float>(offset.y);
                }));
        design.float_value("scale", 1.0f, orvel::properties::make_value_updater(&scale));
    }

    const logic::BaseScene* scene;
    HintControl* control;
    float target[4] = {0, 0, 0, 0};
    float start_x;
    float start_y;
    float scale = 1.0f;
    orvel::kiln::KilnPropertyHolder design{"root/gui/hint-control", texts::common_property_manager_id};
    std::unique_ptr<BaseHintRenderable> renderable;
    // A hint was asked for; once it has ended the control leaves the tree.
    bool started = false;
};

HintControl::HintControl(const logic::BaseScene* scene, const orvel::math::Point2<int>& start)
    : impl_(new Impl(scene, this, start))
{
}

HintControl::~HintControl()
{
    delete impl_;
}

// rect must hold four floats, used as left, top, right and bottom.
void HintControl::start(const float* rect)
{
    // Set before the size check, so that a control asked for an empty rectangle still leaves the
    // tree at a later update.
    impl_->started = true;
    for (int i = 0; i < 4; ++i)
        impl_->target[i] = rect[i];
    if (rect[2] - rect[0] <= 0.0f || rect[3] - rect[1] <= 0.0f)
        return;
    auto hint = std::make_unique<Tarnglass3HintRenderable>();
    // Without a scene or its resources the hint is not loaded, but it still gets its target and
    // runs.
    if (impl_->scene)
        if (const boost::shared_ptr<GameResources> resources = sun_vale::game_resources(*impl_->scene))
            hint->load(*resources);
    if (hint->hint_anim() && hint->hint_anim()->has_animation())
        hint->hint_anim()->set_scale(impl_->scale);
    // A rectangle of 100, 40, 200, 80 gives the target 150, 60. It has to be written before
    // on_target_set, which announces it.
    hint->target = orvel::math::round_to_int(
        orvel::math::Point2<float>((rect[0] + rect[2]) * 0.5f, (rect[1] + rect[3]) * 0.5f));
    hint->on_target_set();
    hint->set_start(impl_->start_x, impl_->start_y);
    // Replaces a hint that is still running, which is destroyed here.
    impl_->renderable = std::move(hint);
}

orvel::kiln::AcceptResult HintControl::accepts(const orvel::kiln::events::Event& event)
{
    return accept_select_presses(event);
}

orvel::kiln::HandleResult HintControl::handle(const orvel::kiln::events::Event& event)
{
    // Only the hint goes now; the control stays in the tree until the next update, so it is not
    // detached while an event is being handled.
    if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event))
        impl_->renderable.reset();
    return {};
}

void HintControl::on_update(float seconds)
{
    if (impl_->renderable)
        impl_->renderable->update(seconds);
    const bool ended = !impl_->renderable || impl_->renderable->is_dead();
    // The last step, so nothing here touches the control after it has left the tree. Without a
    // parent there is nothing to leave.
    if (impl_->started && ended && parent())
        detach();
}

void HintControl::on_draw(Kiln::Graphics* graphics)
{
    if (impl_->renderable)
        impl_->renderable->draw(graphics);
}

// Null before start and after a press. The pointer is borrowed and ends with the next press or
// start.
BaseHintRenderable* HintControl::renderable() const
{
    return impl_->renderable.get();
}

orvel::math::Vector2<float> HintControl::start_point() const
{
    return {impl_->start_x, impl_->start_y};
}

} // namespace orvel::kiln_game::ash_hollow
