#pragma once
// Kiln::ResourceImage: the resource of kind "kiln::image". A request for a
// path first tries the path's ".ilnk" link (a view on an atlas texture of
// ImageLinkCache), then the image file itself. Images read from their own
// files are watched on disk and reloaded in place when the colour or the
// alpha file changes; link views are neither watched nor reloaded.
//
// Construction may run on a loader thread (the link cache and the memory
// image's lock keep that safe against the main thread drawing and
// destroying other images). reload_if_changed and reload run on the thread
// that draws (the main thread): the pixels are replaced in place, and when
// the file's size changed the pixel store is reallocated.

#include "kiln/base/FileChangeWatcher.h"

#include "resources/Resource.h"
#include "resources/ResourceLoader.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {

class Image;

class ResourceImage : public orvel::resources::Resource
{
public:
    ResourceImage(const std::string& path, const std::string& extra);
    ~ResourceImage() override;

    uint32_t memory_size() const override;
    bool is_empty() const override;
    // True while something besides this resource holds the image.
    bool in_use() const override;
    // Checks the colour file, then the alpha file; each change reloads.
    void reload_if_changed() override;

    // Reads the file again into the same memory image, so that every
    // holder sees the new pixels; an unreadable file clears them to 0 and
    // keeps the size. Listeners are notified either way. Link views and
    // images of other kinds are left alone.
    virtual void reload();

    const boost::shared_ptr<Image>& GetImage() const { return mImage; }

private:
    boost::shared_ptr<Image> mImage;
    FileChangeWatcher mColorWatcher;
    FileChangeWatcher mAlphaWatcher;
};

// Makes a ResourceImage for every path; never a null pointer.
class ResourceImageLoader : public orvel::resources::ResourceLoader
{
public:
    boost::shared_ptr<orvel::resources::Resource> load(const std::string& path,
                                                       const std::string& extra) override;
};

} // namespace Kiln

namespace orvel::kiln {

// "kiln::image": the kind image resources are registered and requested under.
std::string image_resource_kind();

// The image of the application's resource of kind "kiln::image" for name
// (empty extra text); empty when it holds no image or there is no
// application resource manager.
boost::shared_ptr<::Kiln::Image> get_image_resource(const std::string& name);

} // namespace orvel::kiln
