#pragma once

#include <map>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "resources/PathLocalizer.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"

namespace orvel::resources {

// Keeps the loaders by kind and an optional path localizer. do_load reads both
// without a lock, so every loader and the localizer are installed during
// start-up, before the first load request.
class ResourceManager
{
public:
    ResourceManager();
    virtual ~ResourceManager();

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // An earlier loader of the same kind is released and replaced.
    void register_loader(const std::string& kind, const boost::shared_ptr<ResourceLoader>& loader);

    // Takes ownership; installing the localizer already installed changes
    // nothing, a different previous one is deleted.
    void set_path_localizer(PathLocalizer* localizer);

    // Finds the kind's loader (none: reported and thrown as the std::string
    // "no loader for type<kind>"), loads the localised path, and when that
    // yields an empty resource from a path that differs from the given one,
    // loads the given path and returns that result whatever it is. Exceptions
    // of the loader pass through.
    boost::shared_ptr<Resource> do_load(const std::string& kind, const std::string& path,
                                        const std::string& options);

    // The entry every caller uses; managers with a cache override it.
    virtual boost::shared_ptr<Resource> load(const std::string& kind, const std::string& path,
                                             const std::string& options);

private:
    std::map<std::string, boost::shared_ptr<ResourceLoader>> loaders_;
    std::unique_ptr<PathLocalizer> localizer_;
};

} // namespace orvel::resources
