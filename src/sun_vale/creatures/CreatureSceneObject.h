#pragma once
// The shape every creature of the town map shares: a clickable picture
// playing one 3D animation per named state ("animations/<kind>/<prefix>"
// followed by the state's name; an empty name draws nothing and is never
// hit), an optional per-state position from "<gui path>/animations/<state>"
// of the common property manager that replaces the object's own position, a
// hover tooltip set up under "<gui path>/tooltip" ("position", "max_width"
// 250) with its text at the look's text path, and handlers on the scene's
// bus that live from activate to deactivate.
//
// A creature that removes itself does so in its update, through its scene.
// Saved states are checked against the table while reading, so a damaged
// save fails its stream instead of throwing in a later frame.
//
// Main thread only.
#include "sun_vale/scene/MaterialSceneObject.h"

#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace orvel::kiln {
class Tooltip;
}
namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
}

namespace orvel::kiln_game::sun_vale {

class A3dSceneObjectRenderable;

class CreatureSceneObject : public MaterialSceneObject
{
public:
    struct Look
    {
        std::string gui_path;
        std::string animation_prefix;
        std::string tooltip_text_path;
        // State number -> name; an empty name shows no animation.
        std::vector<std::string> states;
        std::string invalid_state_message;
        bool position_per_state = true;
    };

    CreatureSceneObject(const std::string& name, Look look);
    ~CreatureSceneObject() override;

    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    boost::shared_ptr<SceneObjectRenderableInterface> create_renderable() override;
    void on_over() override;
    void on_leave() override;

    std::int32_t state() const { return state_; }
    // The state's name; a number outside the table throws std::runtime_error
    // with the look's message.
    const std::string& state_name(std::int32_t state) const;
    const Look& look() const { return look_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& tooltip() const { return tooltip_; }
    orvel::math::Point2<int> tooltip_position() const { return tooltip_position_; }
    int tooltip_max_width() const { return tooltip_max_width_; }
    // The renderable of the current state while it lives.
    boost::shared_ptr<A3dSceneObjectRenderable> state_renderable() const { return renderable_.lock(); }

protected:
    // Enters the state, makes its picture and places it at once.
    void enter_state(std::int32_t state);
    // Registers the kind's handlers on the registrator made by activate.
    virtual void register_handlers(logic::PacketActionRegistrator& registrator) = 0;
    // The kind's timers; the pending position is applied after them.
    virtual void update_timers(float seconds) = 0;
    // Counts the timer down; true in the update in which it runs out.
    static bool count_down(float& timer, float seconds);
    // Takes the creature out of its scene (deactivating it).
    void leave_scene();
    void apply_animation_position();

    void write_state(orvel::io::OStream& stream) const;
    // Reads a state and fails the stream (state unchanged) when the table
    // has no such state.
    void read_state(orvel::io::IStream& stream);

private:
    Look look_;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
    orvel::math::Point2<int> tooltip_position_;
    int tooltip_max_width_ = 250;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> tooltip_properties_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::int32_t state_ = 0;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> animation_properties_;
    boost::weak_ptr<A3dSceneObjectRenderable> renderable_;
    orvel::math::Point2<int> animation_position_;
    bool animation_position_pending_ = false;
};

} // namespace orvel::kiln_game::sun_vale
