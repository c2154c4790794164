#pragma once

#include <string>

namespace orvel::resources {

// Maps a resource path onto the path to try first (the current language's
// copy of a file). Called from loader threads as well as the main thread.
class PathLocalizer
{
public:
    virtual ~PathLocalizer() = default;
    virtual std::string localize(const std::string& path) = 0;
};

} // namespace orvel::resources
