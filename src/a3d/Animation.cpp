/*
 * Resets a scene and passes textures and size queries on to its objects' materials and meshes. The
 * object list may hold null entries, so each loop tests the pointer first.
 */
#include "a3d/Animation.h"

#include "a3d/FileProbe.h"
#include "a3d/TextureLookup.h"
#include "orvel/Profiler.h"

namespace orvel::kiln::a3d {

void Animation::clear()
{
    cameras.clear();
    objects.clear();
    named_transformations.clear();
    sounds.clear();
    render_chunks.clear();
    render_chunks_ut.clear();
    chunks_ut_built.clear();
    // A raw pointer to a camera the map owned; it would dangle once the map is emptied.
    current_camera = nullptr;
    current_camera_name.clear();
    camera_switcher.reset();
    chunks_time = chunks_ut_time = last_time = -1.0f;
}

void Animation::load_textures(AnimationLoaderBase& loader, const std::string& folder, int texture_mode)
{
    ProfileScope scope("Animation::load_textures");
    // Every map looks for videos beside its texture: one listing per folder
    // for the whole load answers them, and one lookup each texture name.
    FileProbe probe;
    // Declared after the probe, so that it ends before the probe is destroyed.
    FileProbeScope probing(probe);
    TextureLookup lookup(loader, folder, texture_mode);
    for (const auto& object : objects)
        if (object)
            object->material().load_textures(lookup);
}

bool Animation::set_texture(const std::string& name, const boost::shared_ptr<Kiln::Image>& image)
{
    bool taken = false;
    // No early exit: several objects may use the same map name, and each of them must get the
    // image.
    for (const auto& object : objects)
        if (object && object->material().set_texture(name, image))
            taken = true;
    return taken;
}

int Animation::memory_size() const
{
    int size = static_cast<int>(sizeof(Animation));
    for (const auto& object : objects)
        if (object)
            size += object->memory_size();
    return size;
}

} // namespace orvel::kiln::a3d
