#pragma once
// The task kind "blood_altar": cast the task's spell to raise its blood
// altar; the hero's slow, draining walk towards it ends at the cut point,
// which is the visit and completes the task whatever "run_to_end" says. The
// visited blood altar fades away when the blood dusk ends. The task's walk
// settings ("run_to_end", "way_percent_stop", "morale_limit", "mana_limit")
// are written into the blood altar at each activation. The blood altar is
// shared with the scene while it stands there; the task clears its callback
// into it when it leaves the scene or goes.
//
// Saved: int32 version (0; a newer block throws), the task's block, the blood
// altar reference. The visit is kept in the blood altar's own block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <memory>

namespace orvel::kiln_game::sun_vale {

class BloodAltarSceneObject;

class BloodAltarTaskSceneObject : public BaseTaskSceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    BloodAltarTaskSceneObject();
    BloodAltarTaskSceneObject(const std::string& task_set_name, const std::string& task_name);
    ~BloodAltarTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_added() override;
    void on_removed() override;
    void activate() override;
    void deactivate() override;
    std::wstring text() const override;
    std::string target_building() const override { return "blood_altar"; }

    const boost::shared_ptr<BloodAltarSceneObject>& blood_altar() const;
    bool visited() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
