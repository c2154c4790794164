/*
 * Loads one picture for the resource manager and keeps it current with its files on disk.
 * Construction takes a view from the link cache when there is one; otherwise it decodes the file
 * into a new MemoryImage and sets the two watchers. A later change check runs reload() through the
 * watchers' callback, which refills that same MemoryImage, so pointers handed out earlier stay
 * valid. Both the first load and a reload finish with the application's purge setting. The free
 * functions at the end fetch such a resource by name and give out its image.
 */
#include "kiln/app/ResourceImage.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/ImageLinkCache.h"
#include "kiln/graphics/MemoryImage.h"

#include "resources/ResourceManager.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace Kiln {

namespace {

// Loaded images keep only their compressed copy unless the application
// turned that off; without an application they are purged as the
// application would.
void apply_purge_switch(MemoryImage& image)
{
    KilnAppBase* app = KilnAppBase::Get();
    if (!app || app->mPurgeLoadedImages)
        image.PurgeBits();
    else
        image.mPurgeWanted = false;
}

} // namespace

ResourceImage::ResourceImage(const std::string& path, const std::string& extra) : Resource(path, extra)
{
    if (boost::shared_ptr<MemoryImage> view = ImageLinkCache::GetLinkedImage(path, true)) {
        mImage = view;
        return;
    }
    ImageLib::ImagePtr picture = ImageLib::LoadImageFile(path, true);
    if (!picture)
        return;
    boost::shared_ptr<MemoryImage> image(new MemoryImage());
    image->mFilePath = path;
    image->TakeBits(std::move(picture->mBits), picture->mWidth, picture->mHeight, true);
    apply_purge_switch(*image);
    mImage = image;

    const std::pair<std::string, std::string> files = ImageLib::FindImageFiles(path, true);
    // The watchers live and die with this resource, so the callback may
    // hold it by its address.
    const boost::function<void()> callback = [this] { reload(); };
    mColorWatcher.SetPath(files.first);
    mColorWatcher.SetCallback(callback);
    mAlphaWatcher.SetPath(files.second);
    mAlphaWatcher.SetCallback(callback);
}

ResourceImage::~ResourceImage()
{
    mColorWatcher.Clear();
    mAlphaWatcher.Clear();
    mImage.reset();
}

uint32_t ResourceImage::memory_size() const
{
    // The size is clamped before the cast: a size of -1 would otherwise be reported as 4294967295
    // bytes.
    return mImage ? uint32_t(std::max(mImage->GetMemorySize(), 0)) : 0;
}

bool ResourceImage::is_empty() const
{
    return !mImage;
}

bool ResourceImage::in_use() const
{
    // This resource accounts for one reference, so 2 or more means an outside holder; an empty
    // pointer counts 0 and is not in use.
    return mImage.use_count() > 1;
}

void ResourceImage::reload_if_changed()
{
    mColorWatcher.CheckChanged();
    mAlphaWatcher.CheckChanged();
}

void ResourceImage::reload()
{
    auto* image = dynamic_cast<MemoryImage*>(mImage.get());
    if (!image || image->GetParent())
        return;
    // The file is decoded before the lock is taken, so other threads wait only while the pixels
    // are exchanged.
    ImageLib::ImagePtr picture = ImageLib::LoadImageFile(path(), true);
    {
        // A loader thread purging or restoring this image waits meanwhile.
        AutoCriticalSection hold(image->mLock);
        if (picture) {
            image->SetBits(picture->mBits.get(), picture->mWidth, picture->mHeight, true);
            apply_purge_switch(*image);
        } else {
            image->ClearBits();
        }
    }
    // Listeners are told after the lock's block has ended, so they do not run while this function
    // holds the image.
    notify_reloaded();
}

boost::shared_ptr<orvel::resources::Resource> ResourceImageLoader::load(const std::string& path,
                                                                        const std::string& extra)
{
    return boost::make_shared<ResourceImage>(path, extra);
}

} // namespace Kiln

namespace orvel::kiln {

std::string image_resource_kind()
{
    return "kiln::image";
}

boost::shared_ptr<::Kiln::Image> get_image_resource(const std::string& name)
{
    ::Kiln::KilnAppBase* app = ::Kiln::KilnAppBase::Get();
    if (!app || !app->mResourceManager)
        return {};
    boost::shared_ptr<orvel::resources::Resource> resource =
        app->mResourceManager->load(image_resource_kind(), name, std::string());
    // A null resource and one of another class both give a null pointer here. The returned copy of
    // the shared pointer keeps the image alive on its own.
    auto* image = dynamic_cast<::Kiln::ResourceImage*>(resource.get());
    if (!image)
        return {};
    return image->GetImage();
}

} // namespace orvel::kiln
