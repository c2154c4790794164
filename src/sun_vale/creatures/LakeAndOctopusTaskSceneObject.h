#pragma once
// The task "lake_and_octopus": the frozen lake and the octopus stand on the
// map until "rain_fire" completes the task "complete_delay" s later; the
// creatures play their own endings and leave by themselves.
//
// Stored block ("IO", version 0; a newer one throws IOVersionException):
// the version, the task's base block, the lake and the octopus as shared
// references, then, while the stream is good, the remaining delay.
#include "sun_vale/creatures/CreatureTaskSceneObject.h"
#include "sun_vale/creatures/LakeFreezeSceneObject.h"
#include "sun_vale/creatures/OctopusSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class LakeAndOctopusTaskSceneObject : public CreatureTaskSceneObject
{
public:
    using CreatureTaskSceneObject::CreatureTaskSceneObject;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    std::wstring text() const override;
    std::string target_building() const override { return "lake_and_octopus"; }

    const boost::shared_ptr<LakeFreezeSceneObject>& lake_freeze() const { return lake_freeze_; }
    const boost::shared_ptr<OctopusSceneObject>& octopus() const { return octopus_; }

protected:
    bool is_kind_spell(const std::string& spell) const override { return spell == "rain_fire"; }
    void place_creatures() override;
    void remove_creatures() override;

private:
    boost::shared_ptr<LakeFreezeSceneObject> lake_freeze_;
    boost::shared_ptr<OctopusSceneObject> octopus_;
};

} // namespace orvel::kiln_game::sun_vale
