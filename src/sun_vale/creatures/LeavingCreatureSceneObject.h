#pragma once
// A creature that leaves its scene when its removal timer runs out: the
// demon, the inquisitors, the frozen lake, the paladins and the wolf.
//
// Stored block ("IO", version 0; a newer one throws IOVersionException):
// the version, the clickable object's block, the state (checked against
// the table), the removal timer. A running timer goes on after loading.
#include "game/core/BaseAction.h"
#include "sun_vale/creatures/CreatureSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class LeavingCreatureSceneObject : public CreatureSceneObject
{
public:
    using CreatureSceneObject::CreatureSceneObject;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    float removal_timer() const { return removal_timer_; }

protected:
    void update_timers(float seconds) override;
    // Runs after the creature has left its scene; the creature is still
    // alive while this runs only if someone else holds it.
    virtual void on_departed() {}
    void set_removal_timer(float seconds) { removal_timer_ = seconds; }
    // The spell's name carried by "spell_applied" (its second text).
    static const std::string& spell_name(const logic::BaseAction& action);
    // The custom action's name, empty for any other action.
    static std::string custom_action_name(const logic::BaseAction& action);

private:
    float removal_timer_ = 0;
};

} // namespace orvel::kiln_game::sun_vale
