#pragma once
// The task "remove_clouds": once ready it closes the building
// "building_name" under the black storm clouds ("clouds_black") and, in the
// first quiet frame, shows the dialog "remove_storm_clouds"; while activated
// the building's tooltip carries the hint
// "root/common/@remove_clouds_task_tooltip_hint". The spell "fanatizm" cast
// on "global" opens the building with its blow-away and completes the task
// 5 seconds later (casting again restarts the count).
// "opponents_pre_term_complete" opens it and leaves the task open;
// "cheat_tasks_complete" opens it and completes.
//
// Stored block ("IO", version 1; a newer one throws IOVersionException):
// the version, the base block, clouds set, from 1 dialog shown and the
// countdown. A game saved during the countdown completes in its first
// update after loading: by then the task is in its scene and its on-complete
// actions are read, so they run (completing inside the read would lose them).
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <string>

namespace orvel::kiln_game::sun_vale {

class BuildingSceneObject;

class RemoveCloudsTaskSceneObject : public BaseTaskSceneObject
{
public:
    static constexpr std::int32_t io_version = 1;
    static constexpr float complete_delay = 5.0f;

    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~RemoveCloudsTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    std::wstring text() const override;
    std::string target_building() const override { return "remove_clouds"; }

    void on_spell_action(const logic::BaseAction& action);

    const std::string& building_name() const { return building_name_; }
    bool clouds_set() const { return clouds_set_; }
    bool dialog_shown() const { return dialog_shown_; }
    float complete_timer() const { return complete_timer_; }
    // A loaded countdown waiting for its first update.
    bool completion_pending() const { return completion_pending_; }

private:
    boost::shared_ptr<BuildingSceneObject> find_building() const;
    void open_building();

    std::string building_name_;
    bool clouds_set_ = false;
    bool dialog_shown_ = false;
    float complete_timer_ = 0;
    bool completion_pending_ = false;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
