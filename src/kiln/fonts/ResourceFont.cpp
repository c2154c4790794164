/*
 * Turns a descriptor path into a shared image font and keeps it current. The loader creates the
 * resource, whose constructor builds the font and points a watcher at the same path. Later checks
 * poll the watcher, whose callback rereads the font in place and then sends the reload notice.
 */
#include "kiln/fonts/ResourceFont.h"

#include "kiln/fonts/FontHost.h"
#include "kiln/fonts/ImageFont.h"

#include "kiln/base/PakFile.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace Kiln {

ResourceFont::ResourceFont(const std::string& path, const std::string& options) : Resource(path, options)
{
    // Without a descriptor neither font nor watcher is set up, so the resource stays empty for its
    // lifetime.
    if (!pak_file_exists(path.c_str()))
        return;
    mFont = boost::make_shared<ImageFont>(FontHost::Get(), path);
    // The watcher lives and dies with this resource, so the callback may
    // hold it by its address.
    mWatcher.SetPath(path);
    mWatcher.SetCallback([this] { Reload(); });
}

ResourceFont::~ResourceFont()
{
    // The watcher goes first because its callback uses mFont through this.
    mWatcher.Clear();
    mFont.reset();
}

uint32_t ResourceFont::memory_size() const
{
    return mFont ? uint32_t(std::max(mFont->GetMemorySize(), 0)) : 0;
}

bool ResourceFont::is_empty() const
{
    return !mFont;
}

bool ResourceFont::in_use() const
{
    // One count is this resource's own; an empty pointer counts 0.
    return mFont.use_count() > 1;
}

void ResourceFont::reload_if_changed()
{
    mWatcher.CheckChanged();
}

void ResourceFont::Reload()
{
    if (mFont)
        mFont->ReloadFont();
    notify_reloaded();
}

boost::shared_ptr<orvel::resources::Resource> ResourceFontLoader::load(const std::string& path,
                                                                       const std::string& options)
{
    return boost::make_shared<ResourceFont>(path, options);
}

} // namespace Kiln

namespace orvel::kiln {

std::string font_resource_kind()
{
    return "kiln::font";
}

} // namespace orvel::kiln
