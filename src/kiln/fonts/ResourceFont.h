#pragma once
// Kiln::ResourceFont: the resource of kind "kiln::font", an image font read
// from its descriptor once and shared by everyone who asks for the path. A
// descriptor that changes on disk is read again in place, so every holder
// sees the new glyphs. A missing descriptor gives an empty resource.
// Loads may run on a loader thread; reload checks run on the main thread.

#include "kiln/base/FileChangeWatcher.h"

#include "resources/Resource.h"
#include "resources/ResourceLoader.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {

class ImageFont;

class ResourceFont : public orvel::resources::Resource
{
public:
    ResourceFont(const std::string& path, const std::string& options);
    ~ResourceFont() override;

    uint32_t memory_size() const override;
    bool is_empty() const override;
    // True while something besides this resource holds the font.
    bool in_use() const override;
    void reload_if_changed() override;

    const boost::shared_ptr<ImageFont>& GetFont() const { return mFont; }

private:
    void Reload();

    boost::shared_ptr<ImageFont> mFont;
    FileChangeWatcher mWatcher;
};

class ResourceFontLoader : public orvel::resources::ResourceLoader
{
public:
    boost::shared_ptr<orvel::resources::Resource> load(const std::string& path,
                                                       const std::string& options) override;
};

} // namespace Kiln

namespace orvel::kiln {

// "kiln::font".
std::string font_resource_kind();

} // namespace orvel::kiln
