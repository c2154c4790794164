#pragma once
// The questions the texture maps of one animation ask while it loads,
// answered once per texture name: which video lies beside the texture, and
// the texture's image from the texture cache. The maps of an animation
// mostly name the same few textures, and each question otherwise costs a
// path put together and looked up, the image also the cache's lock. A
// missing image is not kept: every map that names it asks the cache again,
// so each reports it as the texture mode says, as it always did.

#include <boost/shared_ptr.hpp>

#include <string>
#include <unordered_map>

namespace Kiln {
class Image;
}

namespace orvel::kiln::a3d {

class AnimationLoaderBase;

class TextureLookup
{
public:
    // Answers for the textures of `folder` (ending in a slash, or empty);
    // the loader is used only while the lookup lives.
    TextureLookup(AnimationLoaderBase& loader, const std::string& folder, int texture_mode);
    TextureLookup(const TextureLookup&) = delete;
    TextureLookup& operator=(const TextureLookup&) = delete;

    const std::string& folder() const { return folder_; }

    // ".ogv" when the folder holds the name with it, else ".ivf" when it
    // holds that, else null. `name` has no extension.
    const char* video_extension(const std::string& name);
    // The texture cache's image of the name (see texture_cache_load).
    boost::shared_ptr<Kiln::Image> image(const std::string& name);

private:
    struct Answers
    {
        bool video_known = false;
        const char* video = nullptr;
        boost::shared_ptr<Kiln::Image> image;
    };
    Answers& answers(const std::string& name);

    AnimationLoaderBase& loader_;
    std::string folder_;
    int texture_mode_ = 0;
    std::string path_;
    std::unordered_map<std::string, Answers> names_;
    // The last name's answers: neighbouring maps mostly name the same texture.
    const std::string* last_name_ = nullptr;
    Answers* last_ = nullptr;
};

} // namespace orvel::kiln::a3d
