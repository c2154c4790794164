#pragma once
// The lake octopus of the lake-and-octopus task. Invisible until a
// transition: "start_delay" s after "freeze" it attacks; "disappearing_delay"
// s after "rain_fire" it disappears fully and leaves "complete_delay" s
// later (the three delays read once from "root/gui/octopus"; 0 or absent
// arms nothing). While the dialog named by its object property
// "half_disappearing_on_dialog" is shown, every page turn replays its half
// disappearing.
//
// Stored block ("IO", version 1; a newer one throws IOVersionException):
// the version, the clickable object's block, the state (checked against
// the table), the complete timer, the start timer, and from version 1 the
// disappearing timer, so a game saved during that countdown still ends it.
// A version 0 block loads with the disappearing timer idle.
#include "game/core/BaseAction.h"
#include "sun_vale/creatures/CreatureSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class OctopusSceneObject : public CreatureSceneObject
{
public:
    static constexpr std::int32_t version = 1;

    OctopusSceneObject();

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    float complete_delay() const { return complete_delay_; }
    float start_delay() const { return start_delay_; }
    float disappearing_delay() const { return disappearing_delay_; }
    float complete_timer() const { return complete_timer_; }
    float start_timer() const { return start_timer_; }
    float disappearing_timer() const { return disappearing_timer_; }
    bool dialog_armed() const { return dialog_armed_; }
    const std::string& dialog_name() const { return dialog_name_; }

protected:
    void register_handlers(logic::PacketActionRegistrator& registrator) override;
    void update_timers(float seconds) override;

private:
    void on_action(const logic::BaseAction& action);

    float complete_delay_ = 0;
    float start_delay_ = 0;
    float complete_timer_ = 0;
    float start_timer_ = 0;
    float disappearing_delay_ = 0;
    float disappearing_timer_ = 0;
    bool dialog_armed_ = false;
    std::string dialog_name_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> dialog_properties_;
};

} // namespace orvel::kiln_game::sun_vale
