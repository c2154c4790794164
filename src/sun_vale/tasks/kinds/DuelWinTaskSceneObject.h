#pragma once
// The task "duel_win": win "need_win" duels ("during_one_day": within one
// game day), against anybody or against "opponent_name". Counts "duel_win"
// while open, whether or not the task is active; "new_day" restarts the
// count of a one-day task. A named opponent who already stands before the
// duel's current position completes the task at activation. A "need_win"
// of 0 completes on any win. Points at "stadion".
//
// Stored block: int32 version 0 (read and not examined), the base block,
// int32 wins.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

class DuelWinTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~DuelWinTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::string target_building() const override { return "stadion"; }

    void on_duel_action(const logic::BaseAction& action);

    std::int32_t wins() const { return wins_; }

private:
    std::string opponent_name_;
    std::uint32_t need_win_ = 1;
    bool during_one_day_ = false;
    std::int32_t wins_ = 0;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
