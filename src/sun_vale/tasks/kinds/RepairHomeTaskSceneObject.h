#pragma once
// The task "repair_home": completed by "home_repaired" (the home screen's
// repair panel) while the task is activated; a repair made before the task
// was set does not count. Points at the home "dom".
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class RepairHomeTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~RepairHomeTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::string target_building() const override { return "dom"; }

    void on_home_repaired(const logic::BaseAction& action);

private:
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
