#pragma once
// Makes ResourceSound for the kind "orvel::kiln::sound"; safe on any thread.

#include "resources/ResourceLoader.h"

namespace orvel::kiln {

class ResourceSoundLoader : public orvel::resources::ResourceLoader
{
public:
    boost::shared_ptr<orvel::resources::Resource> load(const std::string& path,
                                                       const std::string& options) override;
};

} // namespace orvel::kiln
