#pragma once
// The task kind "altar" (BaseAltarTaskSceneObject has what both altar tasks
// do): cast the task's spell to raise its altar on the map, then walk the
// hero there carrying the task's "inventory_item"; an arrival without it is
// no visit. The visited altar fades away when the dusk ends
// ("enable_dusk").
//
// Saved: int32 version (2; any value reads), the task's block, from 1 the
// altar reference, from 2 whether the altar was visited.
#include "sun_vale/home/BaseAltarTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class AltarSceneObject;

class AltarTaskSceneObject : public BaseAltarTaskSceneObject
{
public:
    static constexpr std::int32_t io_version = 2;

    AltarTaskSceneObject();
    AltarTaskSceneObject(const std::string& task_set_name, const std::string& task_name);
    ~AltarTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    boost::shared_ptr<AltarSceneObject> altar() const;

protected:
    boost::shared_ptr<BaseAltarSceneObject> make_altar() const override;
    bool takes_visit() override;
    void read_design(orvel::kiln::KilnPropertyHolder& holder) override;

private:
    std::string inventory_item_;
};

} // namespace orvel::kiln_game::sun_vale
