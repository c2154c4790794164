#pragma once
// Loading and releasing the duel screen's delayed resources by path. The
// preload thread calls load while the main thread leaves these resources
// alone; release runs on the main thread once no preload runs. The default
// goes to the scene resources object's loader (a path it does not know is
// ignored).
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln_game {
class ResourcesLoader;
}

namespace orvel::kiln_game::sun_vale {

class DuelResourceLoading
{
public:
    virtual ~DuelResourceLoading() = default;
    virtual void load(const std::string& path) = 0;
    virtual void release(const std::string& path) = 0;
};

// Over a resources loader, which it keeps alive; null makes one that does
// nothing.
boost::shared_ptr<DuelResourceLoading>
make_loader_resource_loading(const boost::shared_ptr<ResourcesLoader>& loader);

} // namespace orvel::kiln_game::sun_vale
