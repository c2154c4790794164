#include "orvel_kiln_sound/Sound.h"

#include "orvel_kiln_sound/SoundFunctions.h"

namespace orvel::kiln {

Sound::~Sound()
{
    // Gives back the one use this object holds; -1 is ignored.
    sound::release_sound(id);
}

} // namespace orvel::kiln
