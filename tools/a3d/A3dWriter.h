#pragma once
// Builds ".a3d" animations, ".snd" sound lists and "_anim.dat" frame tables
// from a description, on the engine's object streams. Every record can be
// written in each layout the loader reads (record versions, controller
// layouts, interpolator and transformation tags, alternative type names), so
// tests and sample content exercise every reader path with a real file.

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace a3dwriter {

// Which form each record takes. The defaults are the newest forms.
struct Layout
{
    int animation = 7;       // 0 .. 7 (and later versions, read as 7)
    int object = 7;          // 0 .. 7
    int mesh = 2;            // 0 .. 2
    int morph = 3;           // 0 .. 3
    int material = 6;        // 0 .. 6
    int map = 2;             // 0 .. 2
    int frame = 2;           // frame record version 1 or 2
    int camera = 1;          // version byte 0 or 1
    int controller = 0xFF02; // 0 (no version word), 0xFF00, 0xFF01, 0xFF02
    int linear_tag = -255;   // -255, -256, or 0 for the untagged form
    // -254, -255 (extra discrete tracks), or 0 untagged (needs a placement
    // without position track, whose reference is then written tag-less)
    int transformation_tag = -254;
    bool alternative_names = false; // older / 64-bit spellings where they exist
    bool escaped_counts = false;    // counted lists written as -2 then the count
};

struct Vertex
{
    float x = 0, y = 0, z = 0, u = 0, v = 0;
    std::uint32_t color = 0xFFFFFFFF;
};

// A keyed track: (time, up to four components).
struct Track
{
    std::vector<std::pair<float, std::array<float, 4>>> keys;
};

struct Controller
{
    enum Kind
    {
        material_alpha,
        material_color,
        morph_time,
        fog_density,
        fog_color,
        camera_fov,
        visibility,
        discrete_visibility,
        texture_sequence,       // frame_count, frame_time, start
        texture_switcher,       // keys: (time, frame index)
        texture_transformation, // tracks: u offset, v offset, u scale, v scale, angle
        discrete_texture_transformation,
    };
    Kind kind = material_alpha;
    int track = -1; // index into Scene::tracks; -1: no track (the default applies)
    std::array<float, 4> default_value{0, 0, 0, 0};
    int repeat_mode = 1;
    bool dropped = false;
    bool enabled = true;
    // Texture animations and transformations.
    int frame_count = 0;
    float frame_time = 0.1f;
    float start = 0;
    std::array<int, 5> texture_tracks{-1, -1, -1, -1, -1};
    std::array<float, 5> texture_defaults{0, 0, 1, 1, 0};
};

struct Placement
{
    std::array<float, 3> position{0, 0, 0};
    std::array<float, 4> rotation{0, 0, 0, 1};
    std::array<float, 3> scale{1, 1, 1};
    int position_track = -1, rotation_track = -1, scale_track = -1;
    std::array<float, 16> base{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int repeat_mode = 1;
};

struct Object
{
    std::string name;
    int kind = 0;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<std::vector<Vertex>> morph_targets;
    std::vector<std::pair<float, int>> morph_keys; // (time, target)
    std::string texture;
    std::vector<std::string> frames;
    std::string alpha_texture;
    float alpha = 1;
    int draw_mode = 0;
    bool two_sided = true;
    std::array<int, 3> rgb{255, 255, 255};
    bool wrap_u = true, wrap_v = true;
    Placement placement;
    float visibility = 1;
    int depth_offset = 0;
    std::string placement_name;
    std::vector<Controller> controllers, material_controllers, map_controllers, morph_controllers;
};

struct Camera
{
    std::string name = "camera_1";
    Placement placement;
    std::array<float, 4> viewport{0, 0, 800, 600};
    float fov = 1.5707964f, near_plane = 1, far_plane = 1000;
    bool orthographic = false;
    std::vector<Controller> controllers;
};

struct Scene
{
    std::vector<Object> objects;
    std::vector<Track> tracks;
    std::vector<std::pair<std::string, Placement>> named_transformations;
    std::vector<Camera> cameras;
    std::vector<std::pair<float, std::string>> camera_keys;
    bool untransformed = false;
    int range_first = -1, range_last = -1;
    bool fog_enabled = false;
    float fog_density = 0;
    std::uint32_t fog_color = 0xFF000000; // alpha, red, green, blue
    std::vector<Controller> fog_controllers;
};

struct SoundEntry
{
    std::string name;
    float start = 0, stop = 0;
    bool looping = false, fade_in = false;
    int entry_version = 3;
};

struct Frame
{
    std::int32_t left = 0, top = 0, right = 0, bottom = 0, offset_x = 0, offset_y = 0;
};

void write_a3d(std::ostream& out, const Scene& scene, const Layout& layout = {});
// List versions 0 .. 3; version 2 with `escaped_count` writes -2 first.
void write_snd(std::ostream& out, const std::vector<SoundEntry>& entries, int version, bool repeat,
               bool escaped_count = false);
void write_anim_dat(std::ostream& out, const std::vector<Frame>& frames, int width, int height,
                    bool escaped_count = false);
// The frames of a regular grid of cols x rows equal cells over an image of
// width x height, column by column (cells of width / cols by height / rows);
// empty when a count is not positive. Written with write_anim_dat, it is the
// "_anim.dat" table of that grid.
std::vector<Frame> grid_frames(int width, int height, int cols, int rows);

// Building blocks of descriptions.
// A square of `size` units centred on the origin, textured 0..1.
Object textured_quad(const std::string& name, const std::string& texture, float size);
// A quad morphing between two targets (the second one twice as wide) over
// one second; adds its morph-time track to the scene.
Object two_target_morph(Scene& scene, const std::string& name, const std::string& texture, float size);

// A quad over the screen rectangle (x, y, w, h), in the drawing's pixels
// from the animation's position (y grows downwards), textured 0..1 with the
// top-left corner of the texture at (x, y).
Object screen_quad(const std::string& name, const std::string& texture, float x, float y, float w, float h);
// The same quad showing `frames` one after the other, `frame_time` seconds
// each: its map lists the frames and a texture sequence picks one by time,
// so the animation's play time is frames x frame_time. It loops, or with
// `once` plays a single time and holds its last frame, so that a player
// waiting for its end (a duel's hit) sees it end.
Object frame_sequence_quad(const std::string& name, const std::vector<std::string>& frames, float frame_time,
                           float x, float y, float w, float h, bool once = false);

bool write_file(const std::string& path, const std::string& bytes);

} // namespace a3dwriter
