#pragma once
// The task "heal_river": once ready it swaps the map object "a_map" for
// "a_map_river_green" (the dirty river), plays "dirty_river/pollution" and
// then shows the dialog "heal_river", each waiting for a quiet scene. The
// spell "obrazec" cast on "global" plays "dirty_river/purification"; the
// update after it has finished restores the map (the dirty map leaves the
// scene) and completes the task. "opponents_pre_term_complete" and
// "cheat_tasks_complete" restore the map and leave the task open.
//
// Stored block ("IO", version 1; a newer one throws IOVersionException):
// the version, the base block, map prepared, dialog shown, from 1 pollution
// shown (a version 0 block counts it as shown) and purifying. A game saved
// while purifying completes in its first update after loading, once its
// actions are read again.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <string>

namespace orvel::kiln_game {
class Animation3DRenderable;
}

namespace orvel::kiln_game::sun_vale {

class RenderableSceneObject;

class HealRiverTaskSceneObject : public BaseTaskSceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~HealRiverTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    std::wstring text() const override;
    std::string target_building() const override { return "heal_river"; }

    void on_spell_action(const logic::BaseAction& action);
    // "a_map" shown, "a_map_river_green" hidden and taken out of the scene.
    void restore_map();

    bool map_prepared() const { return map_prepared_; }
    bool dialog_shown() const { return dialog_shown_; }
    bool pollution_shown() const { return pollution_shown_; }
    bool purifying() const { return purifying_; }
    const boost::shared_ptr<Animation3DRenderable>& effect() const { return effect_; }

private:
    boost::shared_ptr<RenderableSceneObject> find_map_object(const std::string& name) const;
    void play(const std::string& animation);
    void drop_effect();

    bool map_prepared_ = false;
    bool dialog_shown_ = false;
    bool pollution_shown_ = false;
    bool purifying_ = false;
    boost::shared_ptr<Animation3DRenderable> effect_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
