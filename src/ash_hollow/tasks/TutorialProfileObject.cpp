/*
 * Stores one flag under the fixed name "tutorial". write puts the version first and the flag
 * second, and read takes them in that order, so a change to either method needs its match in the
 * other.
 */
#include "ash_hollow/tasks/TutorialProfileObject.h"

#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/Object.h"
#include "orvel/OStream.h"

namespace orvel::kiln_game::ash_hollow {

namespace {

const char tutorial_object_name[] = "tutorial";

const logic::GameClassRegistration<TutorialProfileObject, 3>
    tutorial_profile_object_registration("class orvel::kiln_game::ash_hollow::TutorialProfileObject");

} // namespace

TutorialProfileObject::TutorialProfileObject() : logic::BaseProfileObject(tutorial_object_name) {}

// The base is built anew from the name, not copied, so the flag is all that passes over.
TutorialProfileObject::TutorialProfileObject(const TutorialProfileObject& other)
    : logic::BaseProfileObject(tutorial_object_name), enabled_(other.enabled_)
{
}

TutorialProfileObject::~TutorialProfileObject() = default;

void TutorialProfileObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    stream.write_bool(enabled_);
}

void TutorialProfileObject::read(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "IO", io_version);
    // Comes after the version check, so a refused block changes neither name nor flag.
    set_name(tutorial_object_name);
    // A cut block leaves the flag as it was.
    bool enabled = enabled_;
    stream.read_bool(enabled);
    if (stream.good())
        enabled_ = enabled;
}

} // namespace orvel::kiln_game::ash_hollow
