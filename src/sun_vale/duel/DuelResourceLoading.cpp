/*
 * Adapts a ResourcesLoader to the load and release interface that the duel preload works through,
 * sharing ownership of the loader for as long as the adapter lives.
 */
#include "sun_vale/duel/DuelResourceLoading.h"

#include "game/gui/resources/ResourcesLoader.h"

namespace orvel::kiln_game::sun_vale {

namespace {

class LoaderResourceLoading : public DuelResourceLoading
{
public:
    explicit LoaderResourceLoading(const boost::shared_ptr<ResourcesLoader>& loader) : loader_(loader) {}
    void load(const std::string& path) override
    {
        // Without a loader nothing is loaded and nothing fails, so a preload still runs to its
        // end.
        if (loader_)
            loader_->load_if_delayed(path);
    }
    void release(const std::string& path) override
    {
        if (loader_)
            loader_->release(path);
    }

private:
    boost::shared_ptr<ResourcesLoader> loader_;
};

} // namespace

boost::shared_ptr<DuelResourceLoading>
make_loader_resource_loading(const boost::shared_ptr<ResourcesLoader>& loader)
{
    return boost::shared_ptr<DuelResourceLoading>(new LoaderResourceLoading(loader));
}

} // namespace orvel::kiln_game::sun_vale
