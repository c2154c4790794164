#include "kiln/graphics/ImageLinkCache.h"

#include "kiln/base/PakFile.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/MemoryImage.h"

#include <algorithm>

namespace Kiln {

namespace {

constexpr int max_link_bytes = 1024;

void release_linked_texture(Image* parent)
{
    ImageLinkCache::ReleaseTexture(parent);
}

} // namespace

ImageLinkCache::ImageLinkCache()
{
    SetReleaseLinkedTexture(&release_linked_texture);
}

ImageLinkCache::~ImageLinkCache()
{
    SetReleaseLinkedTexture(nullptr);
}

ImageLinkCache& ImageLinkCache::Instance()
{
    static ImageLinkCache cache;
    return cache;
}

boost::shared_ptr<MemoryImage> ImageLinkCache::GetLinkedImage(const std::string& path, bool scanNow)
{
    ImageLinkCache& cache = Instance();
    const std::string linkPath = ImageLinkFilePath(path);
    ImageLink link;
    {
        std::lock_guard<std::recursive_mutex> hold(cache.mLock);
        auto found = cache.mLinks.find(linkPath);
        if (found == cache.mLinks.end()) {
            if (!pak_file_exists(linkPath.c_str()))
                return {};
            PakFileHandle* file = pak_file_open(linkPath.c_str(), "rb");
            if (!file)
                return {};
            char bytes[max_link_bytes];
            int size = pak_file_read(bytes, 1, max_link_bytes, file);
            pak_file_close(file);
            ImageLink read;
            ParseImageLink(bytes, size_t(std::max(size, 0)), read);
            found = cache.mLinks.emplace(linkPath, read).first;
        }
        link = found->second;
    }
    const std::string texturePath = ImageLinkTexturePath(link.mTexture, ImageLinkBaseFolder(path));

    // Memory images register with the application under the renderer's
    // lock, and the renderer may drop the last view on a texture (reaching
    // ReleaseTexture) while it holds that lock: so no image is made or
    // destroyed here while the cache's lock is held. The view is made first
    // so that a texture's count never runs ahead of its views.
    boost::shared_ptr<MemoryImage> view(new MemoryImage());
    boost::shared_ptr<MemoryImage> texture;
    {
        std::lock_guard<std::recursive_mutex> hold(cache.mLock);
        auto cached = cache.mTextures.find(texturePath);
        if (cached != cache.mTextures.end()) {
            texture = cached->second;
            ++cache.mUses[texture.get()].mCount;
        }
    }
    boost::shared_ptr<MemoryImage> loaded;
    if (!texture) {
        ImageLib::ImagePtr picture = ImageLib::LoadImageFile(texturePath, true);
        if (!picture)
            return {};
        loaded.reset(new MemoryImage());
        loaded->mFilePath = texturePath;
        loaded->SetBits(picture->mBits.get(), picture->mWidth, picture->mHeight, scanNow);
        std::lock_guard<std::recursive_mutex> hold(cache.mLock);
        // Another thread may have cached the same texture meanwhile: one
        // texture serves every view, and this copy dies outside the lock.
        auto cached = cache.mTextures.emplace(texturePath, loaded).first;
        texture = cached->second;
        ++cache.mUses.emplace(texture.get(), Use{texturePath, 0}).first->second.mCount;
    }

    // A rectangle reaching past the texture is cut to it, so that drawing
    // the view never reads outside the atlas.
    Rect rect = link.mRect;
    if (rect.mWidth < 0 || rect.mHeight < 0)
        rect = Rect();
    rect = rect.Intersection(Rect(0, 0, texture->GetWidth(), texture->GetHeight()));
    if (rect.mWidth <= 0 || rect.mHeight <= 0)
        rect = Rect();

    view->SetParentRect(texture, rect);
    view->mLinkView = true;
    return view;
}

void ImageLinkCache::ReleaseTexture(Image* texture)
{
    ImageLinkCache& cache = Instance();
    std::lock_guard<std::recursive_mutex> hold(cache.mLock);
    auto use = cache.mUses.find(static_cast<MemoryImage*>(texture));
    if (use == cache.mUses.end())
        return;
    if (--use->second.mCount > 0)
        return;
    // The dying view still holds the texture, so it is not destroyed here.
    cache.mTextures.erase(use->second.mPath);
    cache.mUses.erase(use);
}

void ImageLinkCache::Clear()
{
    ImageLinkCache& cache = Instance();
    std::map<std::string, boost::shared_ptr<MemoryImage>> textures;
    {
        std::lock_guard<std::recursive_mutex> hold(cache.mLock);
        textures.swap(cache.mTextures);
        cache.mUses.clear();
        cache.mLinks.clear();
    }
    // The textures die outside the lock.
}

int ImageLinkCache::GetTextureUseCount(const std::string& texturePath)
{
    ImageLinkCache& cache = Instance();
    std::lock_guard<std::recursive_mutex> hold(cache.mLock);
    auto texture = cache.mTextures.find(texturePath);
    if (texture == cache.mTextures.end())
        return 0;
    return cache.mUses[texture->second.get()].mCount;
}

bool ImageLinkCache::GetLink(const std::string& linkPath, ImageLink& link)
{
    ImageLinkCache& cache = Instance();
    std::lock_guard<std::recursive_mutex> hold(cache.mLock);
    auto found = cache.mLinks.find(linkPath);
    if (found == cache.mLinks.end())
        return false;
    link = found->second;
    return true;
}

} // namespace Kiln
