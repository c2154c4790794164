#pragma once
// orvel::kiln::a3d: the ".a3d" keyed-scene animations. An Animation is a small
// 3D scene (objects with materials, meshes and morphs, cameras chosen over
// time, named transformations, a fog) read once from its file and then shared
// read-mostly by every player that shows it; set_time and the render caches
// change it while it is drawn, so one Animation is drawn on one thread (the
// main thread). Loading may run on loader threads.

#include "a3d/Camera.h"
#include "a3d/Fog.h"
#include "a3d/controllers/Interpolator.h"
#include "a3d/Object.h"
#include "a3d/controllers/TransformationController.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <vector>

namespace orvel::kiln {
class Sound;
}

namespace Kiln {
class Graphics;
class Image;
} // namespace Kiln

namespace orvel::kiln::a3d {

class AnimationLoaderBase;

class Animation
{
public:
    struct SoundInfo
    {
        std::string name;
        std::vector<boost::shared_ptr<Sound>> sounds;
        bool fade_in = false;
        bool looping = false;
        float start_time = 0;
        float stop_time = 0;
    };

    // 36 bytes, the same in both render paths.
    struct RenderVertex
    {
        float x, y, z, w, s1, t1, s2, t2;
        std::uint32_t color;
    };

    struct RenderChunk
    {
        std::vector<RenderVertex> vertices;
        const Material* material = nullptr;
        float depth = -1000000.0f;
        float alpha = 0;
    };

    struct RenderChunkUT
    {
        std::vector<RenderVertex> vertices;
        const Material* material = nullptr;
        math::Matrix4 world;
        // The inverse of `world`, which a pick needs for every chunk.
        math::Matrix4 world_inverse;
        // The world point the depth is measured from, seen through the view.
        math::Vec3 anchor;
        const math::Matrix4* texture_matrix_1 = nullptr;
        const math::Matrix4* texture_matrix_2 = nullptr;
        float depth = 0;
        float alpha = 0;
        const Object* object = nullptr;
    };

    using CameraSwitcher = g::DiscreteInterpolator<g::DiscreteKey<std::string>>;

    void clear();
    void load_textures(AnimationLoaderBase& loader, const std::string& folder, int texture_mode);
    bool set_texture(const std::string& name, const boost::shared_ptr<Kiln::Image>& image);
    int memory_size() const;

    // Playback (Animation_time.cpp).
    void set_time(float time);
    float play_time() const;
    bool is_repeating() const;
    void reset_render_caches();
    bool has_camera(const std::string& name) const { return cameras.count(name) != 0; }
    void select_camera(const std::string& name);
    bool has_named_transformation(const std::string& name) const
    {
        return named_transformations.count(name) != 0;
    }
    math::Matrix4 named_transformation(const std::string& name, float time);
    // The first object of that name placed at `time` and seen through the
    // current camera, as its pieces are drawn; the identity without one.
    math::Matrix4 object_transformation(const std::string& name, float time);
    // A world placement seen through the current camera (the y flip alone
    // without one).
    math::Matrix4 to_screen(const math::Matrix4& world) const;
    math::Vec3 named_point(const std::string& name, float time);
    int find_objects(const std::string& name, std::vector<boost::shared_ptr<Object>>& out) const;

    // Drawing (Animation_render.cpp). The override replaces every material's
    // draw mode unless -1; the filter draws only that draw mode unless -1.
    void render(Kiln::Graphics& g, const math::Matrix4& transformation, float time, int r, int gr, int b,
                int a, int draw_mode_override, int draw_mode_filter);
    void render_at(Kiln::Graphics& g, float x, float y, float time, float scale, int r, int gr, int b, int a,
                   int draw_mode_override);
    void render_t(Kiln::Graphics& g, const math::Matrix4& transformation, float time, int r, int gr, int b,
                  int a, int draw_mode_override, int draw_mode_filter);
    void render_ut(Kiln::Graphics& g, const math::Matrix4& transformation, float time, int r, int gr, int b,
                   int a, int draw_mode_override, int draw_mode_filter);

    // Measuring and picking (Animation_measure.cpp). Rectangles are in the
    // space the transformed path receives its vertices in.
    struct Rect
    {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    Rect dimensions(float time);
    Rect dimensions(float time, const std::string& name);
    // The colour (0xAARRGGBB) drawn at the point, 0 outside the rectangle.
    // The software form draws into a 2 x 2 memory image; the device form
    // into a 2 x 2 render target of the application's Direct3D interface,
    // shared by all calls (its pixels are premultiplied). Without an
    // application device the software form answers.
    std::uint32_t get_pixel(float x, float y, float time, bool software, float scale);
    using PickCallback = boost::function<bool(const Object*, const Kiln::Color&)>;
    // The object under the segment from `start` to `end`; without a callback
    // the first opaque texel answers, transparent texels are passed through.
    const Object* pick(float time, const math::Vec3& start, const math::Vec3& end,
                       const PickCallback& accept);

    // Render chunks (Animation_chunks.cpp).
    const std::vector<boost::shared_ptr<RenderChunk>>& get_render_chunks(float time);
    const std::vector<boost::shared_ptr<RenderChunkUT>>& get_render_chunks_ut(float time,
                                                                              const math::Matrix4& view);
    // The transformed chunk of one object with the current camera; null when
    // the object is not drawn.
    boost::shared_ptr<RenderChunk> build_chunk(const Object& object) const;

    Camera* current_camera = nullptr;
    std::map<std::string, boost::shared_ptr<Camera>> cameras;
    boost::shared_ptr<CameraSwitcher> camera_switcher;
    std::string current_camera_name;
    std::vector<boost::shared_ptr<Object>> objects;
    std::map<std::string, g::TransformationController> named_transformations;
    float chunks_time = -1.0f;
    float chunks_ut_time = -1.0f;
    float last_time = -1.0f;
    math::Matrix4 chunks_ut_view;
    std::vector<boost::shared_ptr<RenderChunk>> render_chunks;
    std::vector<boost::shared_ptr<RenderChunkUT>> render_chunks_ut;
    // The chunks of `chunks_ut_time` in the objects' order: their vertices
    // do not depend on the view, so a new view (every pick has its own)
    // measures their depths again and builds nothing.
    std::vector<boost::shared_ptr<RenderChunkUT>> chunks_ut_built;
    bool untransformed = false;
    Fog fog;
    std::int32_t range_first = -1;
    std::int32_t range_last = -1;
    std::vector<boost::shared_ptr<SoundInfo>> sounds;
    bool repeat_sounds = false;

private:
    // The transformed vertices of the object written into `chunk` (its
    // storage kept); false when the object is not drawn.
    bool fill_chunk(const Object& object, RenderChunk& chunk) const;
    // The chunk's depth seen through `chunks_ut_view`.
    float ut_depth(const RenderChunkUT& chunk) const;
};

// Drops the render target of the device pixel test; the application calls it
// as it is destroyed. A later device test makes a new one.
void release_pixel_target();

// The ray of a camera through a screen point: its start and a second point.
std::pair<math::Vec3, math::Vec3> camera_ray(const Camera& camera, float x, float y);

// The texel a map shows at texture coordinates (s, t): wrapped or clamped as
// the map asks, clamped always for textures whose sides are not powers of two.
Kiln::Color sample_texture(const math::Matrix4& texture_matrix, Kiln::Image* image, float s, float t,
                           bool wrap_u, bool wrap_v);

} // namespace orvel::kiln::a3d
