/*
 * Picks one animation and one playing speed from the design while the control is being built, then
 * moves that animation along on the control's own clock until the renderer reports its end. The
 * constructor runs choose once; after that on_update owns the clock, the finished flag and the
 * callback, and on_draw follows the flag. Taking input does not depend on the flag, so events are
 * still swallowed after the end, until the owner removes the control.
 */
#include "ash_hollow/hud/panels/DelayAnimationControl.h"

#include "a3d/AnimationRender.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/LogicActions.h"
#include "game/core/SetCursorAction.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <cmath>

namespace orvel::kiln_game::ash_hollow {

struct DelayAnimationControl::Impl
{
    Impl(const std::string& control_name, const boost::shared_ptr<sun_vale::SceneResourcesObject>& objects)
        : resources(objects), holder("root/gui/delay-animation/" + control_name, "common_property_manager_id")
    {
    }

    void choose(bool tired, const sun_vale::HeroSceneObject* hero);

    boost::function<void()> on_finished;
    boost::shared_ptr<sun_vale::SceneResourcesObject> resources;
    orvel::kiln::a3d::AnimationRender animation;
    float time = 0;
    bool finished = false;
    float speed = 1.0f;
    orvel::kiln::KilnPropertyHolder holder;
    std::string name;
};

// Leaves name empty when no case fits, for instance for a rested hero above the threshold; no
// animation is then loaded and speed keeps its initial 1.
void DelayAnimationControl::Impl::choose(bool tired, const sun_vale::HeroSceneObject* hero)
{
    const bool depend_on_morale = holder.bool_value("depend_on_morale", true);
    const orvel::math::Point2<int> position = holder.value("position", orvel::math::Point2<int>(0, 0));
    if (!depend_on_morale) {
        name = holder.value("path", std::string());
        speed = holder.float_value("speed", 1.0f);
    } else {
        const float threshold = holder.float_value("threshold", 0.75f);
        // Without a hero both values are 0, so the maximum > 0 test below fails before any
        // division, and only the tired case can still choose an animation.
        const float morale = hero ? hero->param("morale") : 0.0f;
        const float maximum = hero ? hero->param_max("morale") : 0.0f;
        if (tired) {
            speed = holder.float_value("speed_tired", 1.0f);
            name = holder.value("path_tired", std::string());
        } else if (maximum > 0 && morale / maximum <= threshold) {
            // At the threshold the animation runs at the "min" speed, at no
            // morale at the "max" one.
            const float low = holder.float_value("speed_normal_min", 1.0f);
            const float high = holder.float_value("speed_normal_max", 0.25f);
            // Linear between the two speeds. With threshold 0.75, a maximum of 100 and speeds 1.0
            // and 0.25, morale 75 gives 1.0, morale 30 gives 1 - 0.75 x 0.6 = 0.55 and morale 0
            // gives 0.25.
            speed = low + (high - low) * (1 - morale / (threshold * maximum));
            name = holder.value("path_normal", std::string());
        }
    }
    // A threshold of 0 at no morale gives NaN, a design may give 0 or less:
    // such a speed would never bring the animation to its end, and the
    // control would keep every event for good. It plays at the plain speed.
    if (!std::isfinite(speed) || speed <= 0)
        speed = 1.0f;
    if (resources && !name.empty())
        animation.set_animation(resources->animation(name));
    animation.set_position(static_cast<float>(position.x), static_cast<float>(position.y));
    animation.set_time(0);
}

DelayAnimationControl::DelayAnimationControl(
    const std::string& name, bool tired, const boost::shared_ptr<sun_vale::SceneResourcesObject>& resources,
    const boost::shared_ptr<sun_vale::HeroSceneObject>& hero)
    : impl_(std::make_unique<Impl>(name, resources))
{
    impl_->choose(tired, hero.get());
    if (const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        set_dimensions({app->EffectiveWidth(), app->EffectiveHeight()});
}

DelayAnimationControl::~DelayAnimationControl() = default;

orvel::kiln::AcceptResult DelayAnimationControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult DelayAnimationControl::handle(const orvel::kiln::events::Event&)
{
    return true;
}

void DelayAnimationControl::on_update(float seconds)
{
    Impl& d = *impl_;
    // The end is tested before the clock moves, so it is noticed one update after the time that
    // reached it was set. The flag goes up before the callback runs, which keeps the callback to
    // one run and lets it already see finished() as true.
    if (d.animation.finished() && !d.finished) {
        d.finished = true;
        if (d.on_finished)
            d.on_finished();
    }
    if (!d.finished) {
        // The clock counts animation time, not real time: at speed 0.5 a frame of 0.1 s adds 0.05.
        d.time += d.speed * seconds;
        d.animation.set_time(d.time);
    }
    // Reads d after the callback has returned, which is why the callback must not destroy the
    // control. The request is repeated after the end too, for as long as updates arrive.
    if (logic::ActionDispatcher* dispatcher =
            d.resources ? sun_vale::find_object_dispatcher(*d.resources) : nullptr)
        dispatcher->dispatch(SetCursorEvent(logic::set_cursor_action, "normal_wait"));
}

void DelayAnimationControl::on_draw(Kiln::Graphics* graphics)
{
    if (!impl_->finished)
        impl_->animation.render(*graphics);
}

void DelayAnimationControl::set_on_finished(const boost::function<void()>& callback)
{
    impl_->on_finished = callback;
}

bool DelayAnimationControl::finished() const
{
    return impl_->finished;
}

const std::string& DelayAnimationControl::animation_name() const
{
    return impl_->name;
}

float DelayAnimationControl::speed() const
{
    return impl_->speed;
}

float DelayAnimationControl::time() const
{
    return impl_->time;
}

} // namespace orvel::kiln_game::ash_hollow
