#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

namespace orvel::resources {

class Resource;

// Makes resources of one kind. A loader always returns a resource: a source
// that cannot be read gives one whose is_empty answers true, never a null
// pointer and never an exception. Loads may run on several threads at once.
class ResourceLoader
{
public:
    virtual ~ResourceLoader() = default;
    virtual boost::shared_ptr<Resource> load(const std::string& path, const std::string& options) = 0;
};

} // namespace orvel::resources
