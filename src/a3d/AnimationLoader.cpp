/*
 * Turns an animation file and its optional sound list into an Animation. load_animation_file does
 * the work: it reads the file into memory, parses it with read_animation, loads the textures, then
 * reads the ".snd" file of the same base name and looks up the sounds it lists. The load_animation
 * overloads wrap this for a new object and reload_animation for an existing one. A file that
 * cannot be opened is reported by the return value, while damaged data surfaces as an exception
 * from the stream.
 */
#include "a3d/AnimationLoader.h"

#include "a3d/Animation.h"
#include "a3d/AnimationBytes.h"
#include "a3d/Registry.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/app/ResourceImage.h"
#include "kiln/base/PakFile.h"
#include "kiln/sound/SoundPaths.h"
#include "orvel/IStream.h"
#include "orvel/SharedPtrIo.h"
#include "orvel_kiln/PakStream.h"
#include "orvel_kiln_sound/SoundResources.h"

#include <boost/smart_ptr/make_shared_array.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <sstream>

namespace orvel::kiln::a3d {

// Gives an empty pointer when there is no application or resource manager, or when the loaded
// resource is not an image resource.
boost::shared_ptr<Kiln::Image> DefaultAnimationLoader::load_image(const std::string& path)
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    if (!app || !app->mResourceManager)
        return {};
    auto resource = boost::dynamic_pointer_cast<Kiln::ResourceImage>(
        app->mResourceManager->load(orvel::kiln::image_resource_kind(), path, ""));
    return resource ? resource->GetImage() : boost::shared_ptr<Kiln::Image>();
}

namespace {

// Objects per block (an object is over a kilobyte): enough that allocation
// is rare, few enough that freed blocks are taken again by the next load
// instead of growing the heap, so the peak memory stays where it was.
constexpr std::uint32_t kObjectBlock = 16;

} // namespace

// The version read first decides which sections follow the objects: named transformations above 0,
// a single optional camera at exactly 2, a camera map with its switcher above 2, the untransformed
// flag above 3, the range from 6 and the fog from 7. The order of the reads is the file's layout,
// so a section cannot be moved or skipped without misreading what comes after it.
void read_animation(io::IStream& s, Animation& a)
{
    link_animation_registry();
    a.clear();
    const std::int32_t version = s.read_int();
    std::uint32_t count = 0;
    s.read_raw32(count);
    // Objects are made a block at a time, one allocation for many: each
    // object's pointer shares the ownership of its whole block, which goes
    // when the last of them does. The count is the file's word, so a block
    // is never larger than the objects still to come or kObjectBlock.
    boost::shared_ptr<Object[]> block;
    std::uint32_t block_size = 0;
    std::uint32_t used = 0;
    // A file in memory gives its records straight from its bytes.
    AnimationBytes* bytes = dynamic_cast<AnimationBytes*>(s.buffer());
    for (std::uint32_t i = 0; i < count && s.good(); ++i) {
        // Both start at 0, so the first object also allocates. A count of 40 gives blocks of 16,
        // 16 and 8.
        if (used == block_size) {
            block_size = std::min(count - i, kObjectBlock);
            block = boost::make_shared_noinit<Object[]>(block_size);
            used = 0;
        }
        Object& object = block[used++];
        a.objects.emplace_back(block, &object);
        if (bytes)
            read_new_object(s, object, *bytes);
        else
            read_new_object(s, object);
    }
    if (version > 0) {
        a.named_transformations.clear();
        const std::int32_t n = s.read_int();
        for (std::int32_t i = 0; i < n && s.good(); ++i) {
            std::string name;
            s.read_string(name);
            g::TransformationController controller;
            controller.read(s);
            // An entry cut off by the end of the input is dropped; a repeated name replaces the
            // earlier one.
            if (s.good())
                a.named_transformations[name] = controller;
        }
    }
    a.current_camera = nullptr;
    if (version == 2) {
        bool has_camera = false;
        s.read_bool(has_camera);
        if (has_camera) {
            auto camera = boost::shared_ptr<Camera>(new Camera);
            camera->read(s);
            a.cameras["camera_1"] = camera;
            if (!a.camera_switcher)
                a.camera_switcher.reset(new Animation::CameraSwitcher);
            // One key at time 0 gives the lone camera the same form as the later versions' named
            // cameras with a switcher.
            a.camera_switcher->add_key({"camera_1", 0.0f});
        }
    }
    if (version > 2) {
        a.cameras.clear();
        const std::int32_t n = s.read_int();
        for (std::int32_t i = 0; i < n && s.good(); ++i) {
            std::string name;
            s.read_string(name);
            boost::shared_ptr<Camera> camera;
            io::read_shared_ptr(s, camera);
            a.cameras[name] = camera;
        }
        io::read_shared_ptr(s, a.camera_switcher);
    }
    if (version > 3)
        s.read_bool(a.untransformed);
    a.chunks_time = -1.0f;
    if (version >= 6) {
        s.read_raw32(a.range_first);
        s.read_raw32(a.range_last);
    } else {
        // Older files carry no range; -1 is also the members' initial value.
        a.range_first = a.range_last = -1;
    }
    if (version >= 7)
        read_fog(s, a.fog);
    else
        a.fog.set_enabled(false);
}

namespace {

// Each entry has its own version, apart from the list's. Fields that an older entry lacks keep the
// defaults of SoundInfo: start and stop at 0, no looping, no fade.
void read_entry(io::IStream& s, Animation::SoundInfo& info)
{
    const std::int32_t version = s.read_int();
    s.read_string(info.name);
    if (version > 1) {
        s.read_float(info.start_time);
        s.read_bool(info.looping);
        s.read_bool(info.fade_in);
    }
    if (version > 2)
        s.read_float(info.stop_time);
}

} // namespace

// Up to version 1 the start time stands before each entry; later versions keep it inside the
// entry. Entries are gathered in a local list first, so an exception while they are read leaves
// the animation's sounds as they were.
void read_sound_list(io::IStream& s, Animation& a)
{
    const std::int32_t version = s.read_int();
    std::vector<boost::shared_ptr<Animation::SoundInfo>> listed;
    if (version <= 1) {
        const std::int32_t count = s.read_count(false);
        for (std::int32_t i = 0; i < count && s.good(); ++i) {
            auto info = boost::shared_ptr<Animation::SoundInfo>(new Animation::SoundInfo);
            float time = 0;
            s.read_float(time);
            if (version <= 0) {
                s.read_string(info->name);
            } else {
                // A version 1 entry is read in full to move past it, but just its name is kept;
                // the time in front of it wins over the one inside.
                Animation::SoundInfo unused;
                read_entry(s, unused);
                info->name = unused.name;
            }
            info->start_time = time;
            if (s.good())
                listed.push_back(info);
        }
        // Stable, so sounds that start at the same time keep the file's order. Lists from version
        // 2 on are taken in file order without sorting.
        std::stable_sort(listed.begin(), listed.end(),
                         [](const auto& x, const auto& y) { return x->start_time < y->start_time; });
    } else {
        const std::int32_t count = s.read_count(version == 2);
        for (std::int32_t i = 0; i < count && s.good(); ++i) {
            auto info = boost::shared_ptr<Animation::SoundInfo>(new Animation::SoundInfo);
            read_entry(s, *info);
            if (s.good())
                listed.push_back(info);
        }
    }
    a.sounds.insert(a.sounds.end(), listed.begin(), listed.end());
    s.read_bool(a.repeat_sounds);
}

namespace {

std::string lower(std::string s)
{
    // The character goes through unsigned char because tolower is undefined for negative values
    // other than EOF.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Collects the numbered variants name_0, name_1 and so on, and falls back to the bare name when
// none of them gave a sound. A name containing "loop" in any case turns on looping and fade-in,
// whatever the list said.
void find_variants(Animation::SoundInfo& info, const std::string& folder)
{
    if (lower(info.name).find("loop") != std::string::npos)
        info.fade_in = info.looping = true;
    for (int n = 0;; ++n) {
        const std::string base = folder + "/" + info.name + "_" + std::to_string(n);
        bool found = false;
        for (const char* ext : {".wav", ".ogg", ".mp3", ".au"})
            if (Kiln::pak_file_exists((base + ext).c_str())) {
                found = true;
                break;
            }
        // The first missing number ends the search: with _0, _1 and _3 present, _3 is not reached.
        if (!found)
            break;
        // The resource is asked for without the extension; the check above just tells whether this
        // number exists. A variant that fails to load is skipped and the numbering goes on.
        boost::shared_ptr<Sound> sound = get_sound_resource(base, false);
        if (sound && sound->id != -1)
            info.sounds.push_back(sound);
    }
    if (info.sounds.empty()) {
        // A placeholder is written only for names that stay inside the data
        // folders; a list naming "..\x" or an absolute path gets none.
        const std::string path = folder + "/" + info.name;
        boost::shared_ptr<Sound> sound = get_sound_resource(path, Kiln::IsConfinedSoundName(path));
        if (sound && sound->id != -1)
            info.sounds.push_back(sound);
    }
}

} // namespace

// False means that the animation file itself is absent or cannot be opened; a missing sound list
// still counts as success. For "anims/fire.big.a3d" the folder is "anims" and the base name
// "fire.big", since the last dot is the one that counts, so the list is "anims/fire.big.snd".
bool load_animation_file(Animation& a, const std::string& path, int texture_mode, AnimationLoaderBase& loader)
{
    if (!Kiln::pak_file_exists(path.c_str()))
        return false;
    AnimationBytes buffer;
    if (!buffer.read(path))
        return false;
    const std::size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    {
        // The inner block ends the stream before the buffer goes, as the buffer's destructor gives
        // its storage away.
        io::IStream in(&buffer);
        // A damaged or hostile file is refused with the stream's failure
        // (naming what was wrong), never read on as if it were whole.
        in.set_exceptions(io::Stream::failed);
        in.read_header();
        read_animation(in, a);
        a.load_textures(loader, folder.empty() ? std::string() : folder + "/", texture_mode);
    }
    const std::string snd = folder + "/" + base + ".snd";
    if (!Kiln::pak_file_exists(snd.c_str()))
        return true;
    PakIFStream list(snd.c_str());
    if (!list.is_open())
        return true;
    list.set_exceptions(io::Stream::failed);
    read_sound_list(list, a);
    for (const auto& info : a.sounds)
        find_variants(*info, folder);
    return true;
}

// An empty pointer stands for a file that could not be opened. An exception from damaged data
// passes through, and the half-read animation is freed with its pointer.
boost::shared_ptr<Animation> load_animation(const std::string& path, int texture_mode,
                                            AnimationLoaderBase& loader)
{
    auto animation = boost::shared_ptr<Animation>(new Animation);
    if (!load_animation_file(*animation, path, texture_mode, loader))
        return {};
    return animation;
}

boost::shared_ptr<Animation> load_animation(const std::string& path, int texture_mode)
{
    DefaultAnimationLoader loader;
    return load_animation(path, texture_mode, loader);
}

boost::shared_ptr<Animation> load_animation(const std::string& path)
{
    return load_animation(path, 1);
}

// Refills the object in place, so everyone who shares it sees the new contents, and raw pointers
// to its old objects or cameras go stale. If the file cannot be opened the old contents stay; once
// parsing has begun they are already cleared, so a damaged file leaves a partial scene behind its
// exception.
bool reload_animation(Animation& animation, const std::string& path, int texture_mode)
{
    DefaultAnimationLoader loader;
    return load_animation_file(animation, path, texture_mode, loader);
}

} // namespace orvel::kiln::a3d
