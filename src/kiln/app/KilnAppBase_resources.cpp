#include "kiln/app/KilnAppBase.h"
#include "kiln/app/ResourceImage.h"

#include <boost/make_shared.hpp>

namespace Kiln {

void KilnAppBase::MakeResourceManager()
{
    mResourceManager.reset(new orvel::resources::ResourceManager());
}

// FIXME: the font loader ("kiln::font") is registered here once image fonts
// exist.
void KilnAppBase::RegisterResourceLoaders()
{
    if (!mResourceManager)
        return;
    mResourceManager->register_loader(orvel::kiln::image_resource_kind(),
                                      boost::make_shared<ResourceImageLoader>());
}

void KilnAppBase::DeleteResourceManagerObject()
{
    mResourceManager.reset();
}

} // namespace Kiln
