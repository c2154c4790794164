/*
 * Loads the sound while the resource is made and hands its one use to a shared Sound, whose
 * destructor gives it back.
 */
#include "orvel_kiln_sound/ResourceSound.h"

#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln_sound/SoundFunctions.h"

namespace orvel::kiln {

ResourceSound::ResourceSound(const std::string& path, const std::string& options)
    : Resource(path, options), sound(new Sound(-1))
{
    sound::release_sound(sound->id);
    sound->id = sound::load_source(path, false);
}

ResourceSound::~ResourceSound()
{
    sound.reset();
}

uint32_t ResourceSound::memory_size() const
{
    if (sound->id == -1)
        return 0;
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app && app->mSoundManager ? app->mSoundManager->GetSoundByteLength(sound->id) : 0;
}

bool ResourceSound::is_empty() const
{
    return sound->id == -1;
}

bool ResourceSound::in_use() const
{
    // The resource itself accounts for one owner, so only a count of 2 or more means use
    // elsewhere.
    return sound.use_count() > 1;
}

void ResourceSound::reload_if_changed() {}

} // namespace orvel::kiln
