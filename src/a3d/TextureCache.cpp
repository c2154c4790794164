/*
 * Finds images by path among those still in use and asks the loader for the rest. A request builds
 * its key, searches under the lock, loads without it, then takes it again to store the result.
 */
#include "a3d/TextureCache.h"

#include "a3d/AnimationLoaderBase.h"
#include "orvel/LogChannel.h"
#include "win/dialogs.h"

#include <boost/weak_ptr.hpp>

#include <map>
#include <mutex>

namespace orvel::kiln::a3d {

namespace {

struct Cache
{
    std::mutex lock;
    // Weak pointers let an image go with its last user; the entry stays behind and is refilled by
    // the next load.
    std::map<std::string, boost::weak_ptr<Kiln::Image>> entries;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

} // namespace

boost::shared_ptr<Kiln::Image> texture_cache_load(const std::string& name, const std::string& folder,
                                                  AnimationLoaderBase& loader, int texture_mode)
{
    if (name.empty())
        return {};
    // The folder, a slash and the name without its extension, made in one
    // string: every map of an animation asks.
    const std::size_t dot = name.rfind('.');
    // Folder "maps" and name "wall.tga" give the key "maps/wall".
    const std::size_t stem = dot == std::string::npos ? name.size() : dot;
    std::string path;
    path.reserve(folder.size() + 1 + stem);
    path += folder;
    if (!folder.empty() && folder.back() != '/')
        path += '/';
    path.append(name, 0, stem);
    Cache& c = cache();
    {
        std::lock_guard<std::mutex> hold(c.lock);
        auto it = c.entries.find(path);
        if (it != c.entries.end())
            if (boost::shared_ptr<Kiln::Image> image = it->second.lock())
                return image;
    }
    // Two threads may load the same path at once. Each returns its own image and the later one
    // stays in the cache.
    boost::shared_ptr<Kiln::Image> image = loader.load_image(path);
    if (!image) {
        const std::string text = "File :" + path + " not found!";
        if (texture_mode == 0) {
            if (LogMessage m = default_info_log().message_named("animationA3d"); m.stream)
                *m.stream << text << std::endl;
            return {};
        }
        if (texture_mode == 1) {
            MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
            return {};
        }
    }
    std::lock_guard<std::mutex> hold(c.lock);
    // In the silent modes a null image gets here too; its entry yields nothing, so the next
    // request loads again.
    c.entries[path] = image;
    return image;
}

void texture_cache_clear()
{
    std::lock_guard<std::mutex> hold(cache().lock);
    // Images that callers still hold live on; later requests load new ones.
    cache().entries.clear();
}

} // namespace orvel::kiln::a3d
