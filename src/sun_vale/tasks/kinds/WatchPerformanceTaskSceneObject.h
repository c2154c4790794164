#pragma once
// The task "watch_performance": watch "count" performances that match the
// filter of group, sub-group (the catalogue record's) and name; an empty
// filter field matches anything. Counts the "performance_viewed" the scene
// hears while the task is active; count 0 completes at the first viewing,
// matching or not. A viewing of a performance the catalogue does not hold
// is not counted while a sub-group is asked for (its sub-group is unknown).
// Its marker points at the group.
//
// Stored block: int32 version 0 (read and not examined), the base block,
// uint32 viewed.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

class WatchPerformanceTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~WatchPerformanceTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::wstring short_text() const override;
    std::string target_building() const override { return performance_group_; }

    void on_action(const logic::BaseAction& action);

    std::uint32_t viewed() const { return viewed_; }
    std::uint32_t count() const { return count_; }

    // What the task helper points the hero to.
    const std::string& performance_group() const { return performance_group_; }
    const std::string& performance_sub_group() const { return performance_sub_group_; }
    const std::string& performance_name() const { return performance_name_; }

private:
    // The text key under the prefix ("root/tasks/@", "root/tasks_short/@").
    std::string text_key(const std::string& prefix) const;

    std::string performance_group_;
    std::string performance_sub_group_;
    std::string performance_name_;
    std::uint32_t count_ = 1;
    std::uint32_t viewed_ = 0;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
