#pragma once
// Kiln::ImageLinkCache: the process's link records and atlas textures. A
// request for an image path whose ".ilnk" file exists gives a view on the
// link's rectangle of its atlas texture; each texture is read once and
// shared by every view on it, and leaves the cache when its last view dies
// (the view's destructor reports it through ReleaseTexture). Link records
// stay until Clear.
//
// Every operation takes the cache's own lock, so the resource loader may
// make views on its thread while the main thread destroys others. No image
// is made or destroyed while that lock is held: images register with the
// application under the renderer's lock, which may itself be held while a
// view dies.

#include "kiln/graphics/ImageLink.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <mutex>
#include <string>

namespace Kiln {

class Image;
class MemoryImage;

class ImageLinkCache
{
public:
    // A view on the link's rectangle (cut to the texture) of its texture, or
    // empty when the link file is missing or names no loadable texture.
    static boost::shared_ptr<MemoryImage> GetLinkedImage(const std::string& path, bool scanNow);
    // One view on texture is gone.
    static void ReleaseTexture(Image* texture);
    static void Clear();

    // For inspection: the live views of a cached texture (0 when it is not
    // cached), and the record read from a link file.
    static int GetTextureUseCount(const std::string& texturePath);
    static bool GetLink(const std::string& linkPath, ImageLink& link);

    ImageLinkCache();
    ~ImageLinkCache();
    ImageLinkCache(const ImageLinkCache&) = delete;
    ImageLinkCache& operator=(const ImageLinkCache&) = delete;

private:
    struct Use
    {
        std::string mPath;
        int mCount = 0;
    };

    static ImageLinkCache& Instance();

    std::recursive_mutex mLock;
    std::map<std::string, boost::shared_ptr<MemoryImage>> mTextures;
    std::map<MemoryImage*, Use> mUses;
    std::map<std::string, ImageLink> mLinks;
};

} // namespace Kiln
