#pragma once
// A texture map of a material: a texture name resolved at load time to one
// image, to one image per sprite frame, or to a video; controllers switch its
// frame, move its texture coordinates or play its video.

#include "a3d/controllers/ControlledObj.h"
#include "a3d/Math3D.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace Kiln {
class Image;
class VideoImage;
} // namespace Kiln

namespace orvel::kiln::a3d {

class AnimationLoaderBase;
class RecordCursor;
class TextureLookup;

class Map : public g::ControlledObj
{
public:
    struct Frame
    {
        std::string name;
        float tex_left = 0, tex_top = 0, tex_right = 0, tex_bottom = 0;
        std::int32_t x = 0, y = 0, width = 0, height = 0;
    };

    // A map record of version 2 or later without frames or controllers, as
    // taken from memory.
    struct PlainRecord
    {
        std::string_view texture_name;
        bool wrap_u = true;
        bool wrap_v = true;
        // True when the cursor is at such a record whole, then moved past
        // it; false, with the cursor unmoved, otherwise.
        bool take(RecordCursor& c);
    };

    void write(io::OStream& s) const override;
    void read(io::IStream& s) override;
    // What read leaves when it reads the record.
    void assign(const PlainRecord& record);

    void set_image(const boost::shared_ptr<Kiln::Image>& image) { image_ = image; }
    const boost::shared_ptr<Kiln::Image>& image() const { return image_; }
    void set_texture_matrix(const math::Matrix4& m) { texture_matrix_ = m; }
    const math::Matrix4& texture_matrix() const { return texture_matrix_; }
    const std::vector<Frame>& frames() const { return frames_; }
    std::vector<Frame>& frames() { return frames_; }
    const std::vector<boost::shared_ptr<Kiln::Image>>& frame_images() const { return frame_images_; }
    std::int32_t frame_index() const { return frame_index_; }
    bool wrap_u() const { return wrap_u_; }
    bool wrap_v() const { return wrap_v_; }
    void set_wrap(bool u, bool v)
    {
        wrap_u_ = u;
        wrap_v_ = v;
    }
    const std::string& texture_name() const { return texture_name_; }
    void set_texture_name(const std::string& name) { texture_name_ = name; }
    const std::string& video_name() const { return video_name_; }
    // The video image the map shows, null when it shows none.
    Kiln::VideoImage* video() const;
    bool alpha_source() const { return alpha_source_; }

    void set_frame(std::int32_t index);
    void clear_frames() { frames_.clear(); }
    void add_frame(const std::string& name);
    void set_alpha_source(bool on);
    // Strips the texture name's extension and resolves it (`folder` ends in
    // a slash or is empty): a video beside it, else its image, or the
    // image of each frame.
    void load_textures(AnimationLoaderBase& loader, const std::string& folder, int texture_mode);
    // The same with the answers of the lookup, shared by the maps of one load.
    void load_textures(TextureLookup& lookup);
    void attach_video_controller(bool loop);
    void play_video(float time);
    int memory_size() const;

private:
    std::string texture_name_;
    std::string video_name_;
    std::vector<Frame> frames_;
    std::vector<boost::shared_ptr<Kiln::Image>> frame_images_;
    boost::shared_ptr<Kiln::Image> image_;
    std::int32_t frame_index_ = 0;
    bool wrap_v_ = true;
    bool wrap_u_ = true;
    bool alpha_source_ = false;
    math::Matrix4 texture_matrix_ = math::Matrix4::identity();
};

} // namespace orvel::kiln::a3d
