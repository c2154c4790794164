// The maps of one load share one texture lookup: every map must end with the
// texture, video and images it gets when it resolves its textures alone, and
// the loader must be asked exactly what it is asked then (a missing texture
// once per map that names it, so each reports it).

#include "A3dTestSupport.h"
#include "TestFiles.h"
#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "a3d/AnimationLoaderBase.h"
#include "a3d/TextureCache.h"
#include "kiln/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace orvel::kiln::a3d;
namespace fs = std::filesystem;

namespace {

// Answers a fresh image for the paths it holds and null for the others;
// remembers what was asked and which path each image was made for.
class PathImages : public AnimationLoaderBase
{
public:
    boost::shared_ptr<Kiln::Image> load_image(const std::string& path) override
    {
        asked.push_back(path);
        if (!present.count(path))
            return {};
        auto image = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage);
        image->Create(1, 1);
        made[image.get()] = path;
        return image;
    }
    std::string path_of(const Kiln::Image* image) const
    {
        auto it = made.find(image);
        return it == made.end() ? "(none)" : it->second;
    }
    std::set<std::string> present;
    std::vector<std::string> asked;
    std::map<const Kiln::Image*, std::string> made;
};

// Maps naming the same textures again and again, with and without
// extension, textures that are missing, frames, empty names and a name with
// a video beside it.
a3dwriter::Scene lookup_scene()
{
    const char* const textures[] = {"a.png", "b.tga", "a.jpg", "missing.png", "", "clip.png", "a", "b.x.png"};
    a3dwriter::Scene scene;
    for (int i = 0; i < 40; ++i) {
        a3dwriter::Object o = a3dwriter::textured_quad("o" + std::to_string(i), textures[i % 8], 1);
        o.alpha_texture = i % 3 == 0 ? "b.png" : i % 3 == 1 ? "missing.tga" : "";
        if (i % 5 == 4)
            o.frames = {"a.png", "missing.png", "b.png"};
        scene.objects.push_back(o);
    }
    return scene;
}

std::string map_text(const Map& map, const PathImages& images)
{
    std::string text = map.texture_name() + " video " + map.video_name() + " image " +
                       images.path_of(map.image().get()) + " frames";
    for (const auto& image : map.frame_images())
        text += " " + images.path_of(image.get());
    return text + "\n";
}

// The animation read from bytes with its textures resolved either by the
// load's shared lookup or by each map alone; what every map ends with.
std::string resolved(const std::string& bytes, const std::string& folder, bool shared, PathImages& images,
                     int texture_mode)
{
    a3dtest::MemoryIn in(bytes);
    Animation animation;
    read_animation(in.stream, animation);
    if (shared) {
        animation.load_textures(images, folder, texture_mode);
    } else {
        for (const auto& object : animation.objects) {
            object->material().map().load_textures(images, folder, texture_mode);
            object->material().alpha_map().load_textures(images, folder, texture_mode);
        }
    }
    std::string text;
    for (const auto& object : animation.objects)
        text += map_text(object->material().map(), images) + map_text(object->material().alpha_map(), images);
    return text;
}

} // namespace

TEST(TextureLookup, MapsSharingALookupEndAsEachAlone)
{
    const fs::path dir = fs::temp_directory_path() / ("a3d_lookup_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    test_files::write_file(dir / "clip.ivf", "not a video");
    const std::string folder = dir.string() + "/";
    std::ostringstream out;
    a3dwriter::write_a3d(out, lookup_scene());
    const std::string bytes = out.str();

    for (int texture_mode : {0, 2}) {
        SCOPED_TRACE(texture_mode);
        PathImages alone_images, shared_images;
        for (PathImages* images : {&alone_images, &shared_images})
            images->present = {folder + "a", folder + "b", folder + "clip"};
        texture_cache_clear();
        const std::string alone = resolved(bytes, folder, false, alone_images, texture_mode);
        texture_cache_clear();
        const std::string shared = resolved(bytes, folder, true, shared_images, texture_mode);
        EXPECT_EQ(shared, alone);
        EXPECT_EQ(shared_images.asked, alone_images.asked);
        // The case is not empty: images found, images missing, a video.
        EXPECT_NE(alone.find("image " + folder + "a"), std::string::npos);
        EXPECT_NE(alone.find("video clip.ivf"), std::string::npos);
        EXPECT_GT(std::count(alone_images.asked.begin(), alone_images.asked.end(), folder + "missing"), 1);
    }
    texture_cache_clear();
    fs::remove_all(dir);
}
