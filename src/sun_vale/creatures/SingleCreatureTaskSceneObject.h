#pragma once
// A creature task with one creature (the demon, inquisitors, paladins and
// wolf tasks).
//
// Stored block ("IO", version 0; a newer one throws IOVersionException):
// the version, the task's base block, the creature as a shared reference,
// then, while the stream is good, the remaining completion delay.
#include "sun_vale/creatures/CreatureTaskSceneObject.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/SharedPtrIo.h"

namespace orvel::kiln_game::sun_vale {

template <class Creature> class SingleCreatureTaskSceneObject : public CreatureTaskSceneObject
{
public:
    using CreatureTaskSceneObject::CreatureTaskSceneObject;

    void write(orvel::io::OStream& stream) const override
    {
        stream.write_raw32(std::int32_t{0});
        BaseTaskSceneObject::write(stream);
        orvel::io::write_shared_ptr(stream, creature_);
        stream.write_float(complete_timer());
    }
    void read(orvel::io::IStream& stream) override
    {
        orvel::io::read_version(stream, "IO", 0);
        BaseTaskSceneObject::read(stream);
        orvel::io::read_shared_ptr(stream, creature_);
        float timer = complete_timer();
        stream.read_float(timer);
        if (stream.good())
            set_complete_timer(timer);
    }

    const boost::shared_ptr<Creature>& creature() const { return creature_; }

protected:
    void place_creatures() override { place(creature_); }
    void remove_creatures() override { remove(creature_); }

    boost::shared_ptr<Creature> creature_;
};

} // namespace orvel::kiln_game::sun_vale
