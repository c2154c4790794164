#pragma once
// The task "relax": relax "count" times at "place" ("dom", "taverna",
// "banket"). Counts the "relaxed" actions naming the place, whether or not
// the task is active; the count is never reset and is saved.
//
// Stored block: int32 version 0 (read and not examined), the base block,
// int32 times.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

class RelaxTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~RelaxTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::string target_building() const override { return place_; }

    void on_relaxed(const logic::BaseAction& action);

    std::int32_t times() const { return times_; }

private:
    std::uint32_t count_ = 1;
    std::string place_ = "dom";
    std::int32_t times_ = 0;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
