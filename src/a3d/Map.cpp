/*
 * Reads and writes map records and turns the names in them into images. Loading strips the texture
 * name's extension, then a map without frames tries a video and falls back to a still image, while
 * a map with frames gets one image for each. The outcome lands in image_, which set_frame switches
 * among the loaded frame images and which video() casts to reach a playing video, so textures must
 * be loaded before either has an effect. Records come in through the stream reader, or from memory
 * through PlainRecord::take followed by assign.
 */
#include "a3d/Map.h"

#include "a3d/RecordCursor.h"
#include "a3d/controllers/TextureControllers.h"
#include "a3d/TextureLookup.h"
#include "kiln/video/TheoraVideoImage.h"
#include "kiln/video/VP8VideoImage.h"
#include "orvel/IStream.h"
#include "orvel/LogChannel.h"
#include "orvel/OStream.h"
#include "orvel/StreamContainers.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace orvel::kiln::a3d {

namespace {

std::string lower(std::string s)
{
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char above 127 may have.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Opens the video of a map: Theora for ".ogv", else VP8. A file that cannot
// be opened is logged and answers null, so the map shows its still texture
// instead of failing the whole animation.
boost::shared_ptr<Kiln::VideoImage> open_video(const std::string& path, const std::string& name, bool loop,
                                               bool alpha)
{
    boost::shared_ptr<Kiln::VideoImage> video;
    if (name.find(".ogv") != std::string::npos)
        video.reset(new Kiln::TheoraVideoImage);
    else
        video.reset(new Kiln::VP8VideoImage);
    if (loop)
        video->SetPlayMode(Kiln::VideoImage::PlayLoop);
    video->SetAlphaStream(alpha);
    std::string fault;
    // Both std::exception and a thrown std::string are turned into a log line; an exception of
    // another type still reaches the caller.
    try {
        video->open(path);
        return video;
    } catch (const std::exception& e) {
        fault = e.what();
    } catch (const std::string& e) {
        fault = e;
    }
    if (LogMessage m = default_info_log().message_named("animationA3d"); m.stream)
        *m.stream << "Can't open video " << path << ": " << fault << std::endl;
    return {};
}

} // namespace

void Map::write(io::OStream& s) const
{
    s.write_raw32(std::int32_t{2});
    s.write_string(texture_name_);
    s.write_raw32(static_cast<std::int32_t>(frames_.size()));
    for (const Frame& f : frames_) {
        s.write_raw32(std::int32_t{2});
        s.write_string(f.name);
        for (float v : {f.tex_left, f.tex_top, f.tex_right, f.tex_bottom})
            s.write_float(v);
        // Sizes go before positions, unlike the member order in Frame; read expects the same
        // sequence.
        for (std::int32_t v : {f.width, f.height, f.x, f.y})
            s.write_raw32(v);
    }
    s.write_bool(wrap_u_);
    s.write_bool(wrap_v_);
    write_controllers(s);
}

void Map::read(io::IStream& s)
{
    const std::int32_t version = s.read_int();
    s.read_string(texture_name_);
    frames_.clear();
    // From version 2 on the record holds whole frames. Older ones hold a list of names, and their
    // frames keep zero rectangles and sizes.
    if (version > 1) {
        const std::int32_t count = s.read_count();
        // Testing the stream each round ends the loop early when the count promises more frames
        // than the data holds.
        for (std::int32_t i = 0; i < count && s.good(); ++i) {
            Frame f;
            const std::int32_t fv = s.read_int();
            s.read_string(f.name);
            for (float* v : {&f.tex_left, &f.tex_top, &f.tex_right, &f.tex_bottom})
                s.read_float(*v);
            for (std::int32_t* v : {&f.width, &f.height, &f.x, &f.y})
                s.read_raw32(*v);
            // Frame records of version 1 carry 16 further bytes, which must be consumed or the
            // next field would be read from the wrong place.
            if (fv == 1) {
                char unused[16];
                s.read(unused, sizeof unused);
            }
            // A frame cut short by a failing stream is dropped, not kept half filled.
            if (s.good())
                frames_.push_back(std::move(f));
        }
    } else {
        std::vector<std::string> names;
        io::read_strings(s, names);
        for (const std::string& n : names)
            add_frame(n);
    }
    // Version 0 stores no wrap flags, so reading them would eat into the controllers.
    if (version < 1) {
        wrap_u_ = wrap_v_ = true;
    } else {
        s.read_bool(wrap_u_);
        s.read_bool(wrap_v_);
    }
    read_controllers(s);
}

bool Map::PlainRecord::take(RecordCursor& c)
{
    // Parsing moves a copy, and c is set only once the whole record has fitted. The chain follows
    // the field order of write and stops at the first mismatch, so after false this struct's own
    // fields may be partly filled and must not be used.
    RecordCursor t = c;
    std::int32_t version = 0, frames = 0;
    std::uint32_t controllers = 0;
    if (!t.take(version) || version < 2 || !t.take_string(texture_name) || !t.take_count(frames) ||
        frames != 0 || !t.take_bool(wrap_u) || !t.take_bool(wrap_v) || !t.take(controllers) ||
        controllers != 0)
        return false;
    c = t;
    return true;
}

void Map::assign(const PlainRecord& record)
{
    // Copies the characters, so the map does not depend on the memory the view points into.
    texture_name_.assign(record.texture_name);
    frames_.clear();
    wrap_u_ = record.wrap_u;
    wrap_v_ = record.wrap_v;
}

void Map::set_frame(std::int32_t index)
{
    // The index is stored even when no image matches it: with 3 images, index 5 is remembered
    // while the picture stays as it was.
    frame_index_ = index;
    if (!frame_images_.empty() && index >= 0 && static_cast<std::size_t>(index) < frame_images_.size())
        image_ = frame_images_[static_cast<std::size_t>(index)];
}

void Map::add_frame(const std::string& name)
{
    Frame f;
    f.name = name;
    frames_.push_back(std::move(f));
}

Kiln::VideoImage* Map::video() const
{
    return dynamic_cast<Kiln::VideoImage*>(image_.get());
}

void Map::set_alpha_source(bool on)
{
    // The flag is kept as well as passed on, because a video opened later by load_textures takes
    // its alpha setting from it.
    alpha_source_ = on;
    if (Kiln::VideoImage* v = video())
        v->SetAlphaStream(on);
}

void Map::load_textures(AnimationLoaderBase& loader, const std::string& folder, int texture_mode)
{
    TextureLookup lookup(loader, folder, texture_mode);
    load_textures(lookup);
}

void Map::load_textures(TextureLookup& lookup)
{
    const std::string& folder = lookup.folder();
    // "face.png" becomes "face"; the bare name is then used for both the video and the image
    // lookup.
    const std::size_t dot = texture_name_.rfind('.');
    if (dot != std::string::npos)
        texture_name_.erase(dot);
    // A map without a texture name has no video to look for.
    if (!texture_name_.empty())
        if (const char* extension = lookup.video_extension(texture_name_))
            video_name_ = texture_name_ + extension;
    if (frames_.empty()) {
        if (!video_name_.empty()) {
            // The name alone decides looping, in any letter case: "Fire_LOOP" loops too.
            const bool loop = lower(video_name_).find("_loop") != std::string::npos;
            if (boost::shared_ptr<Kiln::VideoImage> video =
                    open_video(folder + video_name_, video_name_, loop, alpha_source_)) {
                // The image must be set first, since the controller takes its duration from
                // video(), which looks at image_.
                image_ = video;
                attach_video_controller(loop);
                return;
            }
        }
        // Also reached when a video was found but could not be opened. With an empty name image_
        // is left alone.
        if (!texture_name_.empty())
            image_ = lookup.image(texture_name_);
        return;
    }
    frame_images_.clear();
    for (const Frame& f : frames_)
        frame_images_.push_back(lookup.image(f.name));
    // The list cannot be empty here, as maps without frames returned above.
    image_ = frame_images_.front();
}

void Map::attach_video_controller(bool loop)
{
    Kiln::VideoImage* v = video();
    if (!v)
        return;
    // Removes the controller of an earlier load so that two do not drive one video. The loop must
    // stop after the erase, which invalidates the iterator.
    for (auto it = controllers.begin(); it != controllers.end(); ++it)
        if (dynamic_cast<MapVideoTextureController*>(it->get())) {
            controllers.erase(it);
            break;
        }
    auto c = boost::shared_ptr<MapVideoTextureController>(new MapVideoTextureController);
    c->begin_time = 0;
    c->end_time = v->get_duration();
    c->repeat_mode = loop ? 1 : 0;
    add_controller(c);
}

void Map::play_video(float time)
{
    if (Kiln::VideoImage* v = video())
        v->SetClock(time);
}

int Map::memory_size() const
{
    // Counts the object and the text of its two names, not the frames or images.
    return static_cast<int>(sizeof(Map) + texture_name_.size() + video_name_.size());
}

} // namespace orvel::kiln::a3d
