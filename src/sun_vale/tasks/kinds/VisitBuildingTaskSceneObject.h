#pragma once
// The task "visit_building": the hero's walk has ended at the subject
// point of the building "building_name". Passing through the point while
// walking on does not count; a name that is no building of the scene never
// completes.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class VisitBuildingTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~VisitBuildingTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;

    std::wstring text() const override;
    std::wstring short_text() const override;
    std::string target_building() const override { return building_name_; }

private:
    std::string building_name_;
};

} // namespace orvel::kiln_game::sun_vale
