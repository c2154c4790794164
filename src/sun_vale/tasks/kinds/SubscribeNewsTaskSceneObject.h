#pragma once
// The task "subscribe_news": the newspaper subscription of the scene's
// discounts object is in force (the object enabled and subscribed up to
// today or later). Polled every frame; a lapsed subscription leaves the
// task open.
//
// Stored block: int32 version 0 (read and not examined), the base block.
#include "sun_vale/tasks/BaseTaskSceneObject.h"

namespace orvel::kiln_game::sun_vale {

class SubscribeNewsTaskSceneObject : public BaseTaskSceneObject
{
public:
    using BaseTaskSceneObject::BaseTaskSceneObject;
    ~SubscribeNewsTaskSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;

    std::wstring text() const override;
    std::string target_building() const override { return "gazeta"; }
};

} // namespace orvel::kiln_game::sun_vale
