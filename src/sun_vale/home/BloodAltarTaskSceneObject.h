#pragma once
// The task kind "blood_altar" (BaseAltarTaskSceneObject has what both altar
// tasks do): cast the task's spell to raise its blood altar; the hero's
// slow, draining walk towards it ends at the cut point, which is the visit
// and completes the task whatever "run_to_end" says. The visited blood altar
// fades away when the blood dusk ends ("enable_blood_dusk"). The task's walk
// settings ("run_to_end", "way_percent_stop", "morale_limit", "mana_limit")
// are written into the blood altar at each activation. The spell and the
// dusk count only while the task is active.
//
// Saved: int32 version (0; a newer block throws), the task's block, the blood
// altar reference. The visit is kept in the blood altar's own block.
#include "sun_vale/home/BaseAltarTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class BloodAltarSceneObject;

class BloodAltarTaskSceneObject : public BaseAltarTaskSceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    BloodAltarTaskSceneObject();
    BloodAltarTaskSceneObject(const std::string& task_set_name, const std::string& task_name);
    ~BloodAltarTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;

    boost::shared_ptr<BloodAltarSceneObject> blood_altar() const;

protected:
    boost::shared_ptr<BaseAltarSceneObject> make_altar() const override;
    bool takes_visit() override;
    // Read once: later edits reach the blood altar at the next activation.
    void read_design(orvel::kiln::KilnPropertyHolder& holder) override;
};

} // namespace orvel::kiln_game::sun_vale
