/*
 * Turns a request into a resource by picking the loader registered for the kind and trying the
 * localised path before the given one. load only forwards to do_load, so an override can put its
 * own work around the same lookup.
 */
#include "resources/ResourceManager.h"

#include "orvel/ExceptionHook.h"

namespace orvel::resources {

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() = default;

void ResourceManager::register_loader(const std::string& kind,
                                      const boost::shared_ptr<ResourceLoader>& loader)
{
    loaders_[kind] = loader;
}

void ResourceManager::set_path_localizer(PathLocalizer* localizer)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the localizer and leave
    // the member dangling.
    if (localizer == localizer_.get())
        return;
    localizer_.reset(localizer);
}

boost::shared_ptr<Resource> ResourceManager::do_load(const std::string& kind, const std::string& path,
                                                     const std::string& options)
{
    auto found = loaders_.find(kind);
    if (found == loaders_.end()) {
        // The location is the one the error reports have always named, so
        // that log readers find it where they expect it.
        static const SourceLocation location{"..\\src\\resources\\ResourceManager", 37,
                                             "orvel::resources::ResourceManager::do_load"};
        std::string message = "no loader for type" + kind;
        on_unknown_exception(location, &message);
        throw message;
    }
    // The shared copy keeps the loader alive through both loads, even if its map entry is replaced
    // from inside one.
    boost::shared_ptr<ResourceLoader> loader = found->second;

    const std::string localized = localizer_ ? localizer_->localize(path) : path;
    boost::shared_ptr<Resource> resource = loader->load(localized, options);
    // When localisation left the path unchanged, a second load would only repeat the first, so the
    // result is returned as it is.
    if ((!resource || resource->is_empty()) && localized != path)
        resource = loader->load(path, options);
    return resource;
}

boost::shared_ptr<Resource> ResourceManager::load(const std::string& kind, const std::string& path,
                                                  const std::string& options)
{
    return do_load(kind, path, options);
}

} // namespace orvel::resources
