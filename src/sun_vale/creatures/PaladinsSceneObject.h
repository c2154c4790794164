#pragma once
// The paladins of the paladins task: "dislocation" moves them to their
// second state; a building visit after that makes them leave 2.0 s later,
// and then the departure callback runs once (in the same update). The
// callback is not saved: the task that holds the paladins sets it at its
// activation and clears it when it lets them go.
#include "sun_vale/creatures/LeavingCreatureSceneObject.h"

#include <boost/function.hpp>

namespace orvel::kiln_game::sun_vale {

class PaladinsSceneObject : public LeavingCreatureSceneObject
{
public:
    PaladinsSceneObject();

    boost::function<void()> on_departed_callback;

protected:
    void register_handlers(logic::PacketActionRegistrator& registrator) override;
    void on_departed() override;

private:
    void on_action(const logic::BaseAction& action);
};

} // namespace orvel::kiln_game::sun_vale
