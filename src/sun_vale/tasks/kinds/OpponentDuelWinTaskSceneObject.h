#pragma once
// SpecialDuelWinTaskSceneObject, the task "special_duel_win" (a win over
// one named opponent, hence the file's name): completes at the first
// "duel_win" the scene hears while the task is active when the duel being
// fought is against "opponent_name". Every such task of the scene completes
// on the same win.
// Its marker points at the stadium ("stadion").
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

class SpecialDuelWinTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~SpecialDuelWinTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::string target_building() const override { return "stadion"; }

    void on_action(const logic::BaseAction& action);

    const std::string& opponent_name() const { return opponent_name_; }

private:
    std::string opponent_name_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
