/*
 * Creates the resource manager, registers the loaders for the image and font kinds with it, and
 * releases it again. Registration needs the manager to exist and does nothing without one, so
 * creation has to come first.
 */
#include "kiln/app/KilnAppBase.h"
#include "kiln/app/ResourceImage.h"
#include "kiln/fonts/ResourceFont.h"

#include <boost/make_shared.hpp>

namespace Kiln {

void KilnAppBase::MakeResourceManager()
{
    mResourceManager.reset(new orvel::resources::ResourceManager());
}

void KilnAppBase::RegisterResourceLoaders()
{
    if (!mResourceManager)
        return;
    mResourceManager->register_loader(orvel::kiln::image_resource_kind(),
                                      boost::make_shared<ResourceImageLoader>());
    mResourceManager->register_loader(orvel::kiln::font_resource_kind(),
                                      boost::make_shared<ResourceFontLoader>());
}

void KilnAppBase::DeleteResourceManagerObject()
{
    mResourceManager.reset();
}

} // namespace Kiln
