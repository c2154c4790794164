/*
 * Runs the parts that creatures have in common: the current state, its animated picture, the hover
 * tooltip and the registration of handlers. A state change goes through enter_state, which
 * rebuilds the picture from the state's name and places it. Position values from the properties
 * are first marked as pending and then applied, either there or at the end of an update. Derived
 * classes supply the handlers and timers that drive these changes.
 */
#include "sun_vale/creatures/CreatureSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseScene.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel/ExceptionHook.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

// The look parameter has been moved from, so the body reads look_. The updaters hold this object's
// address and write into its members when a property changes.
CreatureSceneObject::CreatureSceneObject(const std::string& name, Look look)
    : MaterialSceneObject(name), look_(std::move(look))
{
    using orvel::properties::make_property_value_updater;
    using orvel::properties::make_value_updater;
    tooltip_properties_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(look_.gui_path + "/tooltip",
                                                                             orvel::kiln::kCommonPropertyManagerId);
    tooltip_position_ = tooltip_properties_->value<orvel::math::Point2<int>>(
        "position", orvel::math::Point2<int>(0, 0),
        make_property_value_updater<orvel::math::Point2<int>>(
            [this](const orvel::math::Point2<int>& value) { tooltip_position_ = value; }));
    tooltip_max_width_ = tooltip_properties_->int_value("max_width", 250, make_value_updater(&tooltip_max_width_));
}

CreatureSceneObject::~CreatureSceneObject() = default;

const std::string& CreatureSceneObject::state_name(std::int32_t state) const
{
    // The negative check must come before the cast to size_t. With two states, 0 and 1 pass while
    // -1 and 2 throw.
    if (state < 0 || state >= static_cast<std::int32_t>(look_.states.size()))
        orvel::throw_runtime_error(ORVEL_HERE, look_.invalid_state_message.c_str());
    return look_.states[static_cast<std::size_t>(state)];
}

void CreatureSceneObject::on_update(float seconds)
{
    check_ready();
    // A timer may take the creature out of its scene; it stays alive to
    // the end of this update.
    const boost::shared_ptr<logic::BaseSceneObject> keep = scene() ? scene()->find_object(this) : nullptr;
    update_timers(seconds);
    // Comes after the timers, so a position that became pending during them is shown in the same
    // update.
    apply_animation_position();
}

// A timer at 0 or below is not running. One set to 0.5 and updated by 0.3 gives false at about
// 0.2, true at about -0.1 and false from then on, so the caller acts once for each time it is set.
bool CreatureSceneObject::count_down(float& timer, float seconds)
{
    if (timer <= 0)
        return false;
    timer -= seconds;
    return timer <= 0;
}

void CreatureSceneObject::leave_scene()
{
    // The scene's entry keeps the creature alive only until it is dropped
    // here; whoever calls this must not touch members afterwards unless it
    // holds the creature itself.
    if (logic::BaseScene* town = scene())
        town->remove_object(this);
}

void CreatureSceneObject::activate()
{
    MaterialSceneObject::activate();
    // Without a dispatcher no handlers are registered, and the creature then changes only through
    // its timers and direct calls.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
        register_handlers(*registrator_);
    }
}

void CreatureSceneObject::deactivate()
{
    MaterialSceneObject::deactivate();
    // The registered handlers may capture this creature, so they must not outlast its time in the
    // scene.
    registrator_.reset();
}

boost::shared_ptr<SceneObjectRenderableInterface> CreatureSceneObject::create_renderable()
{
    const std::string& state = state_name(state_);
    // An empty name must not reach the resource lookup, where the bare prefix would be asked for.
    if (state.empty())
        return boost::make_shared<A3dSceneObjectRenderable>(boost::shared_ptr<orvel::kiln::a3d::Animation>());
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
    auto made = boost::make_shared<A3dSceneObjectRenderable>(
        resources ? resources->animation(look_.animation_prefix + state)
                  : boost::shared_ptr<orvel::kiln::a3d::Animation>());
    // Other looks skip this block, so no position becomes pending and the object's own one stays
    // in force.
    if (look_.position_per_state) {
        // Held weakly, so the creature does not keep a replaced picture alive.
        renderable_ = made;
        animation_properties_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(
            look_.gui_path + "/animations/" + state, orvel::kiln::kCommonPropertyManagerId);
        using orvel::properties::make_property_value_updater;
        // The returned value is not used; the position arrives through the updater alone. It only
        // marks the value as pending, because the new picture has not yet been returned to the
        // caller.
        animation_properties_->value<orvel::math::Point2<int>>(
            "position", orvel::math::Point2<int>(0, 0),
            make_property_value_updater<orvel::math::Point2<int>>([this](const orvel::math::Point2<int>& value) {
                animation_position_ = value;
                animation_position_pending_ = true;
            }));
    }
    return made;
}

void CreatureSceneObject::apply_animation_position()
{
    if (!animation_position_pending_)
        return;
    if (const boost::shared_ptr<A3dSceneObjectRenderable> current = renderable_.lock())
        current->set_position(animation_position_);
    // Cleared even when the picture is gone; only the updater sets it again.
    animation_position_pending_ = false;
}

void CreatureSceneObject::enter_state(std::int32_t state)
{
    // The number must be set before the rebuild, since create_renderable takes the animation from
    // state_. Placing the picture straight afterwards spares it a frame at the wrong position.
    state_ = state;
    rebuild_renderable();
    apply_animation_position();
}

void CreatureSceneObject::on_over()
{
    MaterialSceneObject::on_over();
    logic::BaseScene* town = scene();
    if (!town)
        return;
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    // Without a skin the tooltip is still requested, with empty text.
    const std::wstring text = skin ? skin->text(look_.tooltip_text_path) : std::wstring();
    // The previous tooltip (a second enter without a leave) goes first, so
    // only one is ever on the screen.
    tooltip_.reset();
    tooltip_ = create_tooltip(text, tooltip_max_width_, *town);
    if (!tooltip_)
        return;
    tooltip_->set_position(tooltip_position_);
    // The event carries a plain pointer, so tooltip_ has to go on holding the tooltip while it is
    // shown.
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(tooltip_.get(), 2, 3));
}

void CreatureSceneObject::on_leave()
{
    MaterialSceneObject::on_leave();
    tooltip_.reset();
}

void CreatureSceneObject::write_state(orvel::io::OStream& stream) const
{
    stream.write_raw32(state_);
}

void CreatureSceneObject::read_state(orvel::io::IStream& stream)
{
    std::int32_t state = state_;
    stream.read_raw32(state);
    // A failed read leaves here first, so it is not reported as an unknown state. state_ is
    // assigned only after both checks.
    if (!stream.good())
        return;
    if (state < 0 || state >= static_cast<std::int32_t>(look_.states.size())) {
        stream.add_state_text(orvel::io::Stream::failed,
                              name() + ": saved state " + std::to_string(state) + " is not one of the creature's");
        return;
    }
    state_ = state;
}

} // namespace orvel::kiln_game::sun_vale
