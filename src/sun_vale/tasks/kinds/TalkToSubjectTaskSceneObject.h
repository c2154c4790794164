#pragma once
// The task "talk_to_subject": completes at the first "subject_talked" the
// scene hears while the task is active whose subject and building equal
// "subject" and "building" exactly (both may be empty). Its marker points at
// the building.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

class TalkToSubjectTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~TalkToSubjectTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    std::wstring text() const override;
    std::wstring short_text() const override;
    std::string target_building() const override { return building_; }

    void on_action(const logic::BaseAction& action);

    const std::string& subject() const { return subject_; }
    const std::string& building() const { return building_; }

private:
    std::string building_;
    std::string subject_;
    boost::shared_ptr<logic::PacketActionRegistrator> kind_registrator_;
};

} // namespace orvel::kiln_game::sun_vale
