// The skin's resources: manifest resources by id and their groups, files by
// path with their caches, and sprite frame tables.

#include "orvel_kiln_gui/skin/Skin.h"

#include <cctype>
#include <exception>

#include "a3d/AnimationData.h"
#include "a3d/ResourceA3d.h"
#include "kiln/app/FontServices.h"
#include "kiln/app/ResourceImage.h"
#include "kiln/app/ResourceManager.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Image.h"
#include "orvel/ExceptionHook.h"
#include "orvel/LogChannel.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "orvel_kiln_gui/skin/Skin_local.h"

namespace orvel::kiln {
namespace {

// Runs lookup on the localised path first, and on the path as given only when that result tests
// false, so a local file hides the common one. lookup may therefore run twice and must return
// something testable, such as a shared pointer.
template <class Lookup> auto local_first(const std::string& path, Lookup lookup)
{
    auto found = [&] {
        ProfileScope scope("load by resource_local_path");
        return lookup(PathManager::resource_local_path(path));
    }();
    if (!found) {
        ProfileScope scope("load by orig path");
        found = lookup(path);
    }
    return found;
}

} // namespace

Skin::ImagePtr Skin::image(const std::string& id)
{
    ImagePtr found = find_image(id);
    if (!found)
        throw_runtime_error(skin_location(__LINE__, "orvel::kiln::Skin::image"),
                            ("Image resource not found: " + id).c_str());
    return found;
}

Skin::FontPtr Skin::font(const std::string& id)
{
    FontPtr found = find_font(id);
    if (!found)
        throw_runtime_error(skin_location(__LINE__, "orvel::kiln::Skin::font"),
                            ("Font resource not found: " + id).c_str());
    return found;
}

Skin::ImagePtr Skin::find_image(const std::string& id)
{
    if (!resources_)
        return ImagePtr();
    // Two manager calls for two modes: FindImage serves delayed loading, where the lookup itself
    // must bring the resource in; PeekImage serves the mode in which load_resources did so
    // beforehand for the group.
    return delayed_loading() ? resources_->FindImage(id) : resources_->PeekImage(id);
}

Skin::FontPtr Skin::find_font(const std::string& id)
{
    if (!resources_)
        return FontPtr();
    return delayed_loading() ? resources_->FindFont(id) : resources_->PeekFont(id);
}

void Skin::load_resources(const std::string& group)
{
    std::lock_guard<std::recursive_mutex> hold(skin_state().group_lock);
    if (delayed_loading())
        return;
    if (resources_ && resources_->LoadResources(group))
        return;
    // A skin without a manager gets its own error text, so that with delayed loading off this case
    // ends in the throw below too.
    const std::string error =
        resources_ ? resources_->ErrorText() : "No resource manager to load the group " + group;
    if (LogMessage m = default_error_log().message(); m.stream)
        *m.stream << error << std::endl;
    throw_runtime_error(skin_location(__LINE__, "orvel::kiln::Skin::load_resources"), error.c_str());
}

void Skin::unload_resources(const std::string& group)
{
    if (resources_)
        resources_->ReleaseGroup(group);
}

Skin::ImagePtr Skin::get_image(const std::string& path, bool no_cache)
{
    ProfileScope scope("Skin::get_image");
    std::lock_guard<std::recursive_mutex> hold(skin_state().image_lock);
    {
        ProfileScope cached("exists in cache");
        auto at = image_cache_.find(path);
        // The cache is asked even with no_cache set; that flag only keeps a new result out. A
        // remembered empty pointer is a hit as well, so a missing file is not searched for again.
        if (at != image_cache_.end())
            return at->second;
    }
    ImagePtr found = local_first(path, [](const std::string& p) { return get_image_resource(p); });
    if (!no_cache)
        image_cache_[path] = found;
    return found;
}

Skin::AnimationPtr Skin::get_a3d_animation(const std::string& path, bool no_cache)
{
    ProfileScope scope("Skin::get_a3d_animation");
    // Follows the steps of get_image under a lock of its own, so a slow animation load does not
    // hold up image lookups.
    std::lock_guard<std::recursive_mutex> hold(skin_state().animation_lock);
    {
        ProfileScope cached("exists in cache");
        auto at = animation_cache_.find(path);
        if (at != animation_cache_.end())
            return at->second;
    }
    AnimationPtr found = local_first(path, [](const std::string& p) { return load_a3d_animation(p); });
    if (!no_cache)
        animation_cache_[path] = found;
    return found;
}

Skin::FontPtr Skin::get_font(const std::string& path, bool no_cache)
{
    const std::string normalised = normalize_path(path);
    if (normalised.empty())
        return FontPtr();
    // The localised key goes first, so a font cached under its local path wins over the common
    // one. get_font itself stores under the normalised path alone; cache_resource_fonts files
    // fonts under their own mPath, which may be a local one.
    for (const std::string& key : {PathManager::resource_local_path(normalised), normalised}) {
        auto at = font_cache_.find(key);
        if (at != font_cache_.end())
            return at->second;
    }
    FontPtr found = get_font_resource(normalised);
    if (!no_cache && found)
        font_cache_[normalised] = found;
    return found;
}

boost::shared_ptr<AnimationOptimizedData> Skin::load_optimized_animation_data(const std::string& image_path)
{
    const std::string file = folder_of(image_path) + stem_of(image_path) + "_anim.dat";
    boost::shared_ptr<AnimationOptimizedData> data(new AnimationOptimizedData());
    try {
        if (data->load(file))
            return data;
    } catch (const std::exception& error) {
        // A damaged table is treated as none: the image is cut as a grid.
        if (LogMessage m = default_error_log().message(); m.stream)
            *m.stream << file << ": " << error.what() << std::endl;
    }
    return boost::shared_ptr<AnimationOptimizedData>();
}

Skin::AnimationDataPtr Skin::make_animation_data(const std::string& image_path, std::pair<int, int> size,
                                                 std::pair<int, int> cells)
{
    if (AnimationDataPtr optimized = load_optimized_animation_data(image_path))
        return optimized;
    return AnimationDataPtr(new AnimationRegularData(size, cells));
}

Skin::AnimationDataPtr Skin::animation_data(const Kiln::Image& image, bool no_cache)
{
    std::lock_guard<std::recursive_mutex> hold(skin_state().animation_data_lock);
    const std::string& path = image.mFilePath;
    // An image without a file path has no key to be cached under, so each call builds a new grid
    // for it.
    if (path.empty())
        return AnimationDataPtr(new AnimationRegularData(image));
    auto at = animation_data_cache_.find(path);
    if (at != animation_data_cache_.end())
        return at->second;
    AnimationDataPtr data = load_optimized_animation_data(path);
    if (!data)
        data.reset(new AnimationRegularData(image));
    if (!no_cache)
        animation_data_cache_[path] = data;
    return data;
}

Skin::AnimationDataPtr Skin::animation_data(const std::string& image_path, bool no_cache)
{
    std::lock_guard<std::recursive_mutex> hold(skin_state().animation_data_lock);
    auto at = animation_data_cache_.find(image_path);
    if (at != animation_data_cache_.end())
        return at->second;
    // The table is tried before the image, so a sheet that has one is described without loading
    // its picture. Otherwise the other overload builds the grid, and caches it under the image's
    // mFilePath.
    if (AnimationDataPtr optimized = load_optimized_animation_data(image_path)) {
        if (!no_cache)
            animation_data_cache_[image_path] = optimized;
        return optimized;
    }
    // The true keeps an image needed just for its grid from staying in the image cache; one
    // already cached is still used. A failed load leaves no entry here, so the next call tries
    // again.
    if (ImagePtr loaded = get_image(image_path, true))
        return animation_data(*loaded, no_cache);
    return AnimationDataPtr();
}

void Skin::cache_resource_fonts()
{
    if (!resources_)
        return;
    for (const auto& [id, record] : resources_->FontMap()) {
        auto* font = dynamic_cast<Kiln::ResourceManager::FontRes*>(record);
        // The cast gives null for a record of another type, and mFont may be empty; both are
        // skipped, so get_font never finds an empty entry. A font already cached under the same
        // path is replaced.
        if (font && font->mFont)
            font_cache_[normalize_path(font->mPath)] = font->mFont;
    }
}

void Skin::clear_image_cache()
{
    std::lock_guard<std::recursive_mutex> hold(skin_state().image_lock);
    image_cache_.clear();
}

void Skin::clear_font_cache()
{
    std::lock_guard<std::recursive_mutex> hold(skin_state().image_lock);
    font_cache_.clear();
}

void Skin::clear_a3d_cache()
{
    std::lock_guard<std::recursive_mutex> hold(skin_state().animation_lock);
    animation_cache_.clear();
}

std::string Skin::normalize_path(const std::string& path)
{
    std::string result = path;
    // Works byte by byte: "Data\Fonts\A.TTF" becomes "data/fonts/a.ttf". The cast keeps bytes
    // above 127 from reaching tolower as negative numbers, for which its behaviour is undefined.
    for (char& c : result)
        c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

} // namespace orvel::kiln
