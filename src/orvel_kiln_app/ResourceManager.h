#pragma once
// orvel::kiln::ResourceManager: the framework's manifest resource manager
// as the engine uses it. Sounds are looked up in the player's language
// first, and a loading screen loads a group one resource per call while it
// shows loaded_count out of total_count. With "debug/@resource_delay_load"
// on, nothing is loaded ahead: the lookups that load (FindImage, FindFont)
// load on demand.

#include "kiln/app/ResourceManager.h"

#include <cstdint>
#include <string>

namespace orvel::kiln {

class ResourceManager : public ::Kiln::ResourceManager
{
public:
    explicit ResourceManager(::Kiln::KilnAppBase* app);

    // Positions the loader at the group; the number of its resources (not
    // counting program resources).
    int start(const std::string& group);
    // True while a resource was loaded (or all were skipped by the delayed
    // load switch); false when the group is complete, which marks it
    // loaded. A failed load throws a runtime error whose text begins with
    // "Can't load resources".
    bool load_next();
    int32_t loaded_count() const { return loaded_; }
    int32_t total_count() const { return total_; }

    bool DoLoadImage(ImageRes* res) override;
    bool DoLoadFont(FontRes* res) override;
    // The localised file replaces the record's path for good when it exists.
    bool DoLoadSound(SoundRes* res) override;

private:
    int32_t total_ = 0;
    int32_t loaded_ = 0;
};

} // namespace orvel::kiln
