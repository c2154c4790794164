/*
 * Fetches sounds through the resource manager and answers each failure with a fresh Sound of id
 * -1, so callers can read the id without a null check.
 */
#include "orvel_kiln_sound/SoundResources.h"

#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln_sound/ResourceSound.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "resources/ResourceManager.h"

#include <boost/pointer_cast.hpp>

namespace orvel::kiln {

std::string sound_resource_kind()
{
    return "orvel::kiln::sound";
}

boost::shared_ptr<Sound> get_sound_resource(const std::string& name, bool placeholder)
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    if (!app || !app->mResourceManager)
        return boost::shared_ptr<Sound>(new Sound(-1));
    boost::shared_ptr<ResourceSound> resource = boost::dynamic_pointer_cast<ResourceSound>(
        app->mResourceManager->load(sound_resource_kind(), name, ""));
    // Null when the load gave nothing or a resource of another type.
    if (!resource)
        return boost::shared_ptr<Sound>(new Sound(-1));
    if (placeholder && resource->sound->id == -1)
        sound::write_placeholder_wav(name);
    // The caller becomes a second owner, which keeps the resource's in_use() true while it holds
    // the pointer.
    return resource->sound;
}

} // namespace orvel::kiln
