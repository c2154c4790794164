/*
 * Remembers, per texture name, what the disk probe and the texture cache answered. Both questions
 * go through answers(), which finds or makes the name's record.
 */
#include "a3d/TextureLookup.h"

#include "a3d/FileProbe.h"
#include "a3d/TextureCache.h"

namespace orvel::kiln::a3d {

TextureLookup::TextureLookup(AnimationLoaderBase& loader, const std::string& folder, int texture_mode)
    : loader_(loader), folder_(folder), texture_mode_(texture_mode)
{
}

TextureLookup::Answers& TextureLookup::answers(const std::string& name)
{
    // Both pointers are set together and point into names_, so nothing may be erased from that map
    // while they are in use.
    if (last_ && *last_name_ == name)
        return *last_;
    // Nodes of an unordered map stay where they are while it grows.
    auto it = names_.try_emplace(name).first;
    last_name_ = &it->first;
    last_ = &it->second;
    return *last_;
}

const char* TextureLookup::video_extension(const std::string& name)
{
    Answers& a = answers(name);
    if (a.video_known)
        return a.video;
    // Set before probing, so that a name without a video is remembered as well.
    a.video_known = true;
    path_.assign(folder_).append(name).append(".ogv");
    if (file_exists(path_)) {
        a.video = ".ogv";
    } else {
        // Swaps the last three characters, "wall.ogv" to "wall.ivf", without building the path
        // again.
        path_.replace(path_.size() - 3, 3, "ivf");
        if (file_exists(path_))
            a.video = ".ivf";
    }
    return a.video;
}

boost::shared_ptr<Kiln::Image> TextureLookup::image(const std::string& name)
{
    Answers& a = answers(name);
    if (!a.image)
        a.image = texture_cache_load(name, folder_, loader_, texture_mode_);
    return a.image;
}

} // namespace orvel::kiln::a3d
