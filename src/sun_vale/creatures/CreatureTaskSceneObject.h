#pragma once
// The shape of the tasks that put creatures on the town map: while the
// task is open its creatures stand in the scene; the kind's spell (heard
// whether or not the task waits for others, ignored once it is complete)
// arms "complete_delay" (default 1.0; 0 or less arms nothing), and the
// task completes in the update in which that delay runs out. A complete
// task that is activated again takes the creatures it holds out of the
// scene.
//
// A task keeps its creatures across deactivation and saves them as shared
// references, so the task and the scene hold one object after loading and
// an activation never adds a second creature for the same task.
//
// Main thread only.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include "game/core/BaseScene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

class CreatureTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~CreatureTaskSceneObject() override;

    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;

    float complete_delay() const { return complete_delay_; }
    float complete_timer() const { return complete_timer_; }

    void on_spell_applied(const logic::BaseAction& action);

protected:
    virtual bool is_kind_spell(const std::string& spell) const = 0;
    // After the spell matched an open task; the default arms the delay.
    virtual void on_kind_spell();
    // Puts the open task's creatures on the map (made when none is held).
    virtual void place_creatures() = 0;
    // The complete task's creatures leave the scene.
    virtual void remove_creatures() = 0;

    void set_complete_timer(float seconds) { complete_timer_ = seconds; }

    // Makes and adds a creature when none is held; a held one is left as it
    // is (in the scene, or gone by its own choice).
    template <class Creature> void place(boost::shared_ptr<Creature>& held)
    {
        logic::BaseScene* town = scene();
        if (held || !town)
            return;
        held = boost::make_shared<Creature>();
        town->add_object(held);
    }
    template <class Creature> void remove(const boost::shared_ptr<Creature>& held)
    {
        if (held && scene())
            scene()->remove_object(held.get());
    }

private:
    float complete_delay_ = 0;
    float complete_timer_ = 0;
    boost::shared_ptr<logic::PacketActionRegistrator> spell_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
