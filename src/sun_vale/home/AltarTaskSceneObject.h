#pragma once
// The task kind "altar": cast the task's spell to raise its altar on the map,
// then walk the hero there carrying the task's inventory item. The visited
// altar fades away when the dusk ends. The altar is shared with the scene
// while it stands there (one object after save and load). The task clears
// the altar's callback into it when it leaves the scene or goes.
//
// Saved: int32 version (2; any value reads), the task's block, from 1 the
// altar reference, from 2 whether the altar was visited.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <memory>

namespace orvel::kiln_game::sun_vale {

class AltarSceneObject;

class AltarTaskSceneObject : public BaseTaskSceneObject
{
public:
    static constexpr std::int32_t io_version = 2;

    AltarTaskSceneObject();
    AltarTaskSceneObject(const std::string& task_set_name, const std::string& task_name);
    ~AltarTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_added() override;
    void on_removed() override;
    void activate() override;
    void deactivate() override;
    std::wstring text() const override;
    std::string target_building() const override { return "altar"; }

    const boost::shared_ptr<AltarSceneObject>& altar() const;
    bool visited() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
