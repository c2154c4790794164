#pragma once
// A sound loaded by path as a resource of kind "orvel::kiln::sound": it
// holds the shared sound, loaded without a placeholder when the resource is
// made (-1 when the file cannot be loaded, which makes the resource empty).

#include "orvel_kiln_sound/Sound.h"
#include "resources/Resource.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {

class ResourceSound : public orvel::resources::Resource
{
public:
    ResourceSound(const std::string& path, const std::string& options);
    ~ResourceSound() override;

    // The sound manager's byte length of the id; 0 without a sound.
    uint32_t memory_size() const override;
    bool is_empty() const override;
    // True while someone besides this resource holds the sound.
    bool in_use() const override;
    void reload_if_changed() override;

    boost::shared_ptr<Sound> sound;
};

} // namespace orvel::kiln
