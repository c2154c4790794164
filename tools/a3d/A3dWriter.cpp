/*
 * Writes animation, sound and frame files from plain structs, and builds a few small objects to
 * put in a scene. Writer walks the scene in file order, and the version numbers in Layout decide
 * which fields a record has, so one scene can be written in several layouts. Where the file holds
 * a typed object, Writer wraps the code for its body in a Blob and hands that to OStream, which
 * calls back into Writer. Tracks are named by their index in the scene. Fields carry no names in
 * the file, so the order of the writes is the format.
 */
#include "A3dWriter.h"

#include "orvel/OStream.h"
#include "orvel/Object.h"

#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace a3dwriter {

namespace {

using orvel::io::OStream;

// A stream object whose body is written by a function: the writer's own
// records, stored under whatever type name the loader expects.
class Blob final : public orvel::io::Object
{
public:
    // The functions given here capture the Writer, so a Blob is good only while that Writer lives.
    explicit Blob(std::function<void(OStream&)> body) : body_(std::move(body)) {}
    void write(OStream& s) const override { body_(s); }
    void read(orvel::io::IStream&) override {}

private:
    std::function<void(OStream&)> body_;
};

const char* const linear_float = "class orvel::g::LinearInterpolator<struct orvel::g::LinearKey<float> >";
const char* const linear_color =
    "class orvel::g::LinearInterpolator<struct orvel::g::LinearKey<struct orvel::kiln::a3d::RgbaF> >";
const char* const linear_color_old =
    "class orvel::g::LinearInterpolator<struct orvel::g::LinearKey<struct orvel::g::RgbaF> >";
const char* const linear_vector =
    "class orvel::g::LinearInterpolator<struct orvel::g::LinearKey<class orvel::math::Vector3<float> > >";
const char* const linear_rotation =
    "class orvel::g::LinearInterpolator<struct orvel::g::LinearKey<class orvel::math::Quaternion<float> > >";
const char* const discrete_vector =
    "class orvel::g::DiscreteInterpolator<struct orvel::g::DiscreteKey<class orvel::math::Vector3<float> > >";
const char* const discrete_rotation = "class orvel::g::DiscreteInterpolator<struct "
                                      "orvel::g::DiscreteKey<class orvel::math::Quaternion<float> > >";
const char* const linear_visibility = "class orvel::g::LinearInterpolator<struct orvel::g::LinearFloatKey>";
const char* const discrete_visibility =
    "class orvel::g::DiscreteInterpolator<struct orvel::g::DiscreteFloatKey>";
const char* const switcher_track =
    "class orvel::g::DiscreteInterpolator<struct orvel::g::DiscreteKey<class std::basic_string<char,struct "
    "std::char_traits<char>,class std::allocator<char> > > >";

struct Names
{
    // The type name written by default; alternative replaces it when Layout::alternative_names is
    // set. The two strings may be equal, as for the texture controllers.
    const char* now;
    const char* alternative;
};

// texture_sequence and texture_switcher give the same class name: they differ in the object that
// controller_body() writes inside the record. A kind outside the enum falls through to two empty
// names.
Names controller_name(Controller::Kind kind)
{
    switch (kind) {
    case Controller::material_alpha:
        return {"class orvel::g::MethodLinearController<class orvel::kiln::a3d::Material,float,{public: void "
                "__thiscall orvel::kiln::a3d::Material::set_alpha(float),0}>",
                "class orvel::g::MethodLinearController<class orvel::kiln::a3d::Material,float,{public: void "
                "__cdecl orvel::kiln::a3d::Material::set_alpha(float) __ptr64,0}>"};
    case Controller::material_color:
        return {"class orvel::g::MethodLinearController<class orvel::kiln::a3d::Material,struct "
                "orvel::kiln::a3d::RgbaF,{public: void __thiscall "
                "orvel::kiln::a3d::Material::set_diffuse_color(struct orvel::kiln::a3d::RgbaF),0}>",
                "class orvel::g::MethodLinearController<class orvel::kiln::a3d::Material,struct "
                "orvel::g::RgbaF,{public: void __thiscall "
                "orvel::kiln::a3d::Material::set_diffuse_color(struct orvel::g::RgbaF),0}>"};
    case Controller::morph_time:
        return {"class orvel::g::MethodLinearController<class orvel::kiln::a3d::MeshMorph,float,{public: "
                "void __thiscall orvel::kiln::a3d::MeshMorph::set_morph_time(float),0}>",
                "class orvel::g::MethodLinearController<class orvel::kiln::a3d::MeshMorph,float,{public: "
                "void __cdecl orvel::kiln::a3d::MeshMorph::set_morph_time(float) __ptr64,0}>"};
    case Controller::fog_density:
        return {"class orvel::g::MethodLinearController<class orvel::kiln::a3d::Fog,float,{public: void "
                "__thiscall orvel::kiln::a3d::Fog::set_density(float),0}>",
                "class orvel::g::MethodLinearController<class orvel::kiln::a3d::Fog,float,{public: void "
                "__cdecl orvel::kiln::a3d::Fog::set_density(float) __ptr64,0}>"};
    case Controller::fog_color:
        return {"class orvel::g::MethodLinearController<class orvel::kiln::a3d::Fog,struct "
                "orvel::kiln::a3d::RgbaF,{public: void __thiscall orvel::kiln::a3d::Fog::set_color(struct "
                "orvel::kiln::a3d::RgbaF),0}>",
                "class orvel::g::MethodLinearController<class orvel::kiln::a3d::Fog,struct "
                "orvel::kiln::a3d::RgbaF,{public: void __cdecl orvel::kiln::a3d::Fog::set_color(struct "
                "orvel::kiln::a3d::RgbaF) __ptr64,0}>"};
    case Controller::camera_fov:
        return {"class orvel::g::MethodLinearController<class orvel::kiln::a3d::Camera,float,{public: void "
                "__thiscall orvel::kiln::a3d::Camera::set_fov(float),0}>",
                "class orvel::g::MethodLinearController<class orvel::kiln::a3d::Camera,float,{public: void "
                "__cdecl orvel::kiln::a3d::Camera::set_fov(float) __ptr64,0}>"};
    case Controller::visibility:
        return {"class orvel::kiln::a3d::VisibilityController", "class orvel::g::VisibilityController"};
    case Controller::discrete_visibility:
        return {"class orvel::kiln::a3d::DiscreteVisibilityController",
                "class orvel::g::DiscreteVisibilityController"};
    case Controller::texture_sequence:
    case Controller::texture_switcher:
        return {"class orvel::kiln::a3d::TextureAnimationController",
                "class orvel::kiln::a3d::TextureAnimationController"};
    case Controller::texture_transformation:
        return {"class orvel::kiln::a3d::TextureTransformationController",
                "class orvel::kiln::a3d::TextureTransformationController"};
    case Controller::discrete_texture_transformation:
        return {"class orvel::kiln::a3d::DiscreteTextureTransformationController",
                "class orvel::kiln::a3d::DiscreteTextureTransformationController"};
    }
    return {"", ""};
}

class Writer
{
public:
    Writer(OStream& s, const Scene& scene, const Layout& layout) : s_(s), scene_(scene), layout_(layout) {}

    // Writes a list length, led by -2 in layouts that escape their counts: four vertices go out as
    // -2, 4 or as plain 4. Lists that never have the escape, such as objects and controllers, use
    // i() instead.
    void count(std::size_t n)
    {
        if (layout_.escaped_counts)
            s_.write_raw32(std::int32_t{-2});
        s_.write_raw32(static_cast<std::int32_t>(n));
    }

    void f(float v) { s_.write_float(v); }
    void i(std::int32_t v) { s_.write_raw32(v); }
    void b(bool v) { s_.write_bool(v); }

    // A track as a counted reference: written in full once per type name,
    // later as a reference, so shared tracks stay shared.
    void track_ref(int index, const char* type, int components, bool discrete)
    {
        // An index below 0 means no track. The object and its count are both written as null, so
        // the field keeps its place in the file.
        if (index < 0) {
            s_.write_object(nullptr, type);
            s_.write_ref_block(nullptr, 4, "long");
            return;
        }
        // The type name is part of the key because a track has different bytes under another type:
        // index 2 as a vector writes three values per key, as a rotation four. Callers must pass
        // the same components and discrete for a given type, as the first call settles the body.
        const std::string key = std::to_string(index) + type;
        auto it = shared_.find(key);
        if (it == shared_.end()) {
            blobs_.emplace_back([this, index, components, discrete](OStream&) {
                if (discrete)
                    discrete_track(scene_.tracks.at(static_cast<std::size_t>(index)), components);
                else
                    linear_track(scene_.tracks.at(static_cast<std::size_t>(index)), components);
            });
            counts_.push_back(0);
            it = shared_.emplace(key, std::make_pair(&blobs_.back(), &counts_.back())).first;
        }
        s_.write_object(it->second.first, type);
        s_.write_ref_block(it->second.second, 4, "long");
    }

    // The last blob made, as a counted reference of its own: its count is
    // taken before the body runs, since the body may make counts of its own.
    void shared_object(const char* type)
    {
        Blob* blob = &blobs_.back();
        counts_.push_back(0);
        std::int32_t* counts = &counts_.back();
        s_.write_object(blob, type);
        s_.write_ref_block(counts, 4, "long");
    }

    // Key counts are plain: the interpolator records have no count escape.
    void keys(const Track& t, int components, bool integer = false)
    {
        i(static_cast<std::int32_t>(t.keys.size()));
        for (const auto& [time, v] : t.keys) {
            // The values come before the time. Only the first few values of a key are written, as
            // many as components says; with integer set they are cut to whole numbers.
            for (int c = 0; c < components; ++c) {
                if (integer)
                    i(static_cast<std::int32_t>(v[static_cast<std::size_t>(c)]));
                else
                    f(v[static_cast<std::size_t>(c)]);
            }
            f(time);
        }
    }

    // First and last key time, taken from the ends of the list without a search, so the keys must
    // be in time order. With no keys the range is turned inside out, from the largest float down
    // to the smallest normal one, so begin lies above end and no time falls within it.
    static std::pair<float, float> range(const Track& t)
    {
        if (t.keys.empty())
            return {3.4028235e38f, 1.17549435e-38f};
        return {t.keys.front().first, t.keys.back().first};
    }

    void linear_track(const Track& t, int components, bool integer = false)
    {
        // A tag of 0 in the layout means the record has none and starts straight at the range.
        if (layout_.linear_tag != 0)
            i(layout_.linear_tag);
        auto [begin, end] = range(t);
        f(begin);
        f(end);
        keys(t, components, integer);
    }

    void discrete_track(const Track& t, int components, bool integer = false)
    {
        s_.write_raw8(0);
        auto [begin, end] = range(t);
        f(begin);
        f(end);
        keys(t, components, integer);
    }

    void controller_base(int repeat_mode, bool enabled = true, bool dropped = false, float begin = 0,
                         float end = 3.4028235e38f)
    {
        // The two short forms, 0 without a tag and 0xFF00 with one, hold just the enabled flag as
        // a 32-bit 0 or 1 and a zero: repeat_mode, dropped, begin and end are not stored. Other
        // values write the tag, the flag as a bool and the full set of fields, with dropped
        // present only from 0xFF02 on. The defaults for begin and end span 0 to the largest float.
        const int v = layout_.controller;
        if (v == 0 || v == 0xFF00) {
            if (v == 0xFF00)
                s_.write_raw16(static_cast<std::int16_t>(0xFF00));
            i(enabled ? 1 : 0);
            i(0);
            return;
        }
        s_.write_raw16(static_cast<std::int16_t>(v));
        b(enabled);
        if (v >= 0xFF02)
            b(dropped);
        i(0);
        i(repeat_mode);
        f(begin);
        f(end);
        f(0);
        f(1);
    }

    void controller_body(const Controller& c)
    {
        controller_base(c.repeat_mode, c.enabled, c.dropped);
        switch (c.kind) {
        case Controller::material_color:
        case Controller::fog_color:
            s_.write_raw8(0);
            track_ref(c.track, layout_.alternative_names ? linear_color_old : linear_color, 4, false);
            for (float v : c.default_value)
                f(v);
            break;
        case Controller::material_alpha:
        case Controller::morph_time:
        case Controller::fog_density:
        case Controller::camera_fov:
            s_.write_raw8(0);
            track_ref(c.track, linear_float, 1, false);
            f(c.default_value[0]);
            break;
        case Controller::visibility:
        case Controller::discrete_visibility: {
            i(0);
            const bool discrete = c.kind == Controller::discrete_visibility;
            track_ref(c.track, discrete ? discrete_visibility : linear_visibility, 1, discrete);
            break;
        }
        case Controller::texture_sequence: {
            blobs_.emplace_back([this, c](OStream&) {
                i(0);
                f(c.frame_time);
                f(c.start);
                i(c.frame_count);
            });
            shared_object("class orvel::kiln::a3d::TextureSequence");
            break;
        }
        case Controller::texture_switcher: {
            blobs_.emplace_back([this, c](OStream&) {
                s_.write_raw8(1);
                f(1.0e12f);
                count(0); // names
                // Written as whole numbers and in place, without track_ref(), so a controller with
                // no track gets an empty one instead of a null reference.
                discrete_track(c.track >= 0 ? scene_.tracks.at(static_cast<std::size_t>(c.track)) : Track{},
                               1, true);
                i(c.frame_count);
                f(c.start);
            });
            shared_object("class orvel::kiln::a3d::TextureSwitcher");
            break;
        }
        case Controller::texture_transformation:
        case Controller::discrete_texture_transformation: {
            const bool discrete = c.kind == Controller::discrete_texture_transformation;
            // These tracks are also written in place: one used for two slots appears twice in
            // full, and an index below 0 gives an empty track with a key count of 0.
            for (int t : c.texture_tracks) {
                const Track track = t >= 0 ? scene_.tracks.at(static_cast<std::size_t>(t)) : Track{};
                if (discrete)
                    discrete_track(track, 1);
                else
                    linear_track(track, 1);
            }
            for (float v : c.texture_defaults)
                f(v);
            break;
        }
        }
    }

    void controllers(const std::vector<Controller>& list)
    {
        i(static_cast<std::int32_t>(list.size()));
        for (const Controller& c : list) {
            // The Blob takes a copy of the controller, because the list may be a local one, as in
            // material(), and the Blob stays in blobs_ after it is gone.
            blobs_.emplace_back([this, c](OStream&) { controller_body(c); });
            const Names names = controller_name(c.kind);
            s_.write_object(&blobs_.back(), layout_.alternative_names ? names.alternative : names.now);
        }
    }

    void placement(const Placement& p, bool discrete = false, int tag = -254)
    {
        controller_base(p.repeat_mode);
        // The discrete form has a fixed 0 where the linear one has its tag, and ignores the tag
        // argument. A tag of 0 means the linear form is written with no tag at all.
        if (discrete) {
            i(0);
        } else if (tag != 0) {
            i(tag);
        }
        if (!discrete && tag == 0 && p.position_track < 0) {
            // The untagged form starts with an object reference in the
            // older, tag-less form (a plain id; 0 for none), since the
            // stream's own reference tag would read as a record tag.
            i(0);
            s_.write_ref_block(nullptr, 4, "long");
        } else {
            track_ref(p.position_track, discrete ? discrete_vector : linear_vector, 3, discrete);
        }
        track_ref(p.rotation_track, discrete ? discrete_rotation : linear_rotation, 4, discrete);
        track_ref(p.scale_track, discrete ? discrete_vector : linear_vector, 3, discrete);
        // The -255 form has three more references after the linear ones, of the discrete types; a
        // Placement has no tracks for them, so they are null.
        if (!discrete && tag == -255) {
            track_ref(-1, discrete_vector, 3, true);
            track_ref(-1, discrete_rotation, 4, true);
            track_ref(-1, discrete_vector, 3, true);
        }
        for (float v : p.position)
            f(v);
        for (float v : p.rotation)
            f(v);
        for (float v : p.scale)
            f(v);
        for (float v : p.base)
            f(v);
    }

    void vertices(const std::vector<Vertex>& list)
    {
        count(list.size());
        for (const Vertex& v : list) {
            i(0);
            f(v.x);
            f(v.y);
            f(v.z);
            f(v.u);
            f(v.v);
            s_.write_raw32(v.color);
        }
    }

    // wide stores 32 bits per index, otherwise 16. The cast to a signed type keeps the bits: 40000
    // goes out as -25536, which is the same two bytes.
    void indices(const std::vector<std::uint16_t>& list, bool wide)
    {
        count(list.size());
        for (std::uint16_t x : list) {
            if (wide)
                i(x);
            else
                s_.write_raw16(static_cast<std::int16_t>(x));
        }
    }

    void mesh(const Object& o)
    {
        const int v = layout_.mesh;
        i(v);
        // An object of another kind still gets a mesh record, with both lists empty. Index width
        // depends on the version: 32 bits up to 1, 16 from 2 on.
        indices(o.kind == 0 ? o.indices : std::vector<std::uint16_t>{}, v <= 1);
        const std::vector<Vertex> list = o.kind == 0 ? o.vertices : std::vector<Vertex>{};
        vertices(list);
        if (v > 0) {
            float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
            for (std::size_t k = 0; k < list.size(); ++k) {
                const float c[3] = {list[k].x, list[k].y, list[k].z};
                for (int a = 0; a < 3; ++a) {
                    // The first vertex sets both bounds; starting from 0 would pull the box
                    // towards the origin. The point written is the middle of the box: x from 10 to
                    // 30 gives 20. An empty list leaves 0, 0, 0.
                    lo[a] = k ? std::min(lo[a], c[a]) : c[a];
                    hi[a] = k ? std::max(hi[a], c[a]) : c[a];
                }
            }
            for (int a = 0; a < 3; ++a)
                f((lo[a] + hi[a]) / 2);
        }
    }

    void morph(const Object& o)
    {
        // Only kind 1 has a morph. For other kinds the record is a lone 0, which keeps the
        // object's later fields in step.
        const int v = o.kind == 1 ? layout_.morph : 0;
        i(v);
        if (v <= 0)
            return;
        count(o.morph_targets.size());
        for (const auto& t : o.morph_targets)
            vertices(t);
        // Target numbers pass through Track's float values and are turned back into integers by
        // linear_track(), so they reuse its key format.
        Track keys_track;
        for (const auto& [time, target] : o.morph_keys)
            keys_track.keys.push_back({time, {static_cast<float>(target), 0, 0, 0}});
        linear_track(keys_track, 1, true);
        indices(o.indices, v <= 2);
        if (v > 1) {
            count(o.morph_targets.size());
            for (const auto& t : o.morph_targets) {
                // The average of the target's vertices, not the middle of the box as in mesh(): x
                // values 0, 0 and 3 give 1, where the box would give 1.5. A target without
                // vertices writes zeros, as the dividing loop does not run.
                float c[3] = {0, 0, 0};
                for (const Vertex& x : t)
                    c[0] += x.x / static_cast<float>(t.size()), c[1] += x.y / static_cast<float>(t.size()),
                        c[2] += x.z / static_cast<float>(t.size());
                f(c[0]);
                f(c[1]);
                f(c[2]);
            }
        }
        controllers(o.morph_controllers);
    }

    void map(const std::string& texture, const std::vector<std::string>& frames, bool wrap_u, bool wrap_v,
             const std::vector<Controller>& list)
    {
        const int v = layout_.map;
        i(v);
        s_.write_string(texture);
        if (v > 1) {
            count(frames.size());
            for (const std::string& name : frames) {
                i(layout_.frame);
                s_.write_string(name);
                f(0);
                f(0);
                f(1);
                f(1);
                for (int k = 0; k < 4; ++k)
                    i(0);
                if (layout_.frame == 1)
                    for (int k = 0; k < 4; ++k)
                        i(0);
            }
        } else {
            count(frames.size());
            for (const std::string& name : frames)
                s_.write_string(name);
        }
        if (v >= 1) {
            b(wrap_u);
            b(wrap_v);
        }
        controllers(list);
    }

    void material(const Object& o)
    {
        const int v = layout_.material;
        i(v);
        // Before version 6 the material holds the texture name itself, and the frames only in
        // versions 2 to 5. From 6 on these go into the first of the two map records at the end.
        if (v < 6)
            s_.write_string(o.texture);
        f(o.alpha);
        if (v >= 1)
            i(o.draw_mode);
        if (v >= 2 && v <= 5) {
            count(o.frames.size());
            for (const std::string& name : o.frames)
                s_.write_string(name);
        }
        std::vector<Controller> list = o.material_controllers;
        // Without a map record the map's controllers would be lost, so they follow the material's
        // own in one list. From version 6 on map() writes them, and adding them here would store
        // them twice.
        if (v < 6)
            list.insert(list.end(), o.map_controllers.begin(), o.map_controllers.end());
        controllers(list);
        if (v >= 4) {
            i(0);
            for (int c : o.rgb)
                i(c);
        }
        if (v >= 5)
            b(o.two_sided);
        if (v >= 6) {
            map(o.texture, o.frames, o.wrap_u, o.wrap_v, o.map_controllers);
            map(o.alpha_texture, {}, true, true, {});
        }
    }

    void object(const Object& o)
    {
        const int v = layout_.object;
        i(v);
        mesh(o);
        morph(o);
        material(o);
        placement(o.placement, false, layout_.transformation_tag);
        if (v >= 1 && v <= 6) {
            placement(Placement{}, true);
            b(false);
        }
        // Versions 2 to 5 have room for one visibility controller, held by a counted reference. If
        // o.controllers has several, the last one is taken, and other kinds in that list are not
        // written. From 6 on the whole list is written below.
        if (v >= 2 && v <= 5) {
            const Controller* vis = nullptr;
            for (const Controller& c : o.controllers)
                if (c.kind == Controller::visibility)
                    vis = &c;
            if (vis) {
                const Controller copy = *vis;
                blobs_.emplace_back([this, copy](OStream&) { controller_body(copy); });
                shared_object(controller_name(Controller::visibility).now);
            } else {
                s_.write_object(nullptr, controller_name(Controller::visibility).now);
                s_.write_ref_block(nullptr, 4, "long");
            }
        }
        if (v >= 3) {
            i(o.depth_offset);
            s_.write_string(o.placement_name);
        }
        if (v >= 4)
            s_.write_string(o.name);
        if (v >= 5)
            i(o.kind);
        if (v >= 6) {
            f(o.visibility);
            controllers(o.controllers);
        }
    }

    void camera_body(const Camera& c, int version)
    {
        s_.write_raw8(static_cast<std::uint8_t>(version));
        controllers(c.controllers);
        placement(c.placement, false, layout_.transformation_tag);
        for (float v : c.viewport)
            f(v);
        f(c.fov);
        f(c.fov * 0.67f);
        f(c.near_plane);
        f(c.far_plane);
        if (version > 0)
            b(c.orthographic);
    }

    void animation()
    {
        // The version decides what follows the objects. From 3 on each step only adds to the end:
        // 4 the untransformed flag, 6 the range and 7 the fog.
        const int v = layout_.animation;
        i(v);
        i(static_cast<std::int32_t>(scene_.objects.size()));
        for (const Object& o : scene_.objects)
            object(o);
        if (v > 0) {
            i(static_cast<std::int32_t>(scene_.named_transformations.size()));
            for (const auto& [name, p] : scene_.named_transformations) {
                s_.write_string(name);
                placement(p, false, layout_.transformation_tag);
            }
        }
        // Version 2 holds one camera, behind a flag that says whether it is there. It is written
        // in place, without its name, and the scene's other cameras are left out. Versions 0 and 1
        // write no camera at all.
        if (v == 2) {
            b(!scene_.cameras.empty());
            if (!scene_.cameras.empty())
                camera_body(scene_.cameras.front(), layout_.camera);
        }
        if (v > 2) {
            i(static_cast<std::int32_t>(scene_.cameras.size()));
            for (const Camera& c : scene_.cameras) {
                s_.write_string(c.name);
                blobs_.emplace_back([this, c](OStream&) { camera_body(c, layout_.camera); });
                shared_object("class orvel::kiln::a3d::Camera");
            }
            // These keys have strings as values, which Track cannot hold, so the record is written
            // out here in the shape of discrete_track(): a byte, the range, the count, then value
            // before time. The keys must be in time order, as the range comes from the first and
            // last.
            if (scene_.camera_keys.empty()) {
                s_.write_object(nullptr, switcher_track);
                s_.write_ref_block(nullptr, 4, "long");
            } else {
                blobs_.emplace_back([this](OStream&) {
                    s_.write_raw8(0);
                    f(scene_.camera_keys.front().first);
                    f(scene_.camera_keys.back().first);
                    i(static_cast<std::int32_t>(scene_.camera_keys.size()));
                    for (const auto& [time, name] : scene_.camera_keys) {
                        s_.write_string(name);
                        f(time);
                    }
                });
                shared_object(switcher_track);
            }
        }
        if (v > 3)
            b(scene_.untransformed);
        if (v >= 6) {
            i(scene_.range_first);
            i(scene_.range_last);
        }
        if (v >= 7) {
            i(0);
            controllers(scene_.fog_controllers);
            b(scene_.fog_enabled);
            f(scene_.fog_density);
            s_.write_raw32(scene_.fog_color);
        }
    }

private:
    OStream& s_;
    const Scene& scene_;
    const Layout& layout_;
    // A deque, like counts_, because appending does not move its elements: the stream and shared_
    // are given pointers to them, and a body that is being written can add further ones. A vector
    // would move them as it grew.
    std::deque<Blob> blobs_;
    std::deque<std::int32_t> counts_;
    // From track index and type name to the Blob and count first used for it, so a later use hands
    // the stream the same two pointers.
    std::map<std::string, std::pair<Blob*, std::int32_t*>> shared_;
};

} // namespace

void write_a3d(std::ostream& out, const Scene& scene, const Layout& layout)
{
    OStream s(out.rdbuf());
    s.write_header();
    Writer(s, scene, layout).animation();
}

void write_snd(std::ostream& out, const std::vector<SoundEntry>& entries, int version, bool repeat,
               bool escaped_count)
{
    OStream s(out.rdbuf());
    s.write_header();
    s.write_raw32(std::int32_t(version));
    if (version == 2 && escaped_count)
        s.write_raw32(std::int32_t{-2});
    s.write_raw32(static_cast<std::int32_t>(entries.size()));
    for (const SoundEntry& e : entries) {
        // Where the start time goes depends on both versions. File versions 0 and 1 put it ahead
        // of each entry; from 2 on it appears only inside entries of version 2 or higher. An entry
        // of version 1 in a version 2 file therefore stores no start time.
        if (version <= 1)
            s.write_float(e.start);
        if (version <= 0) {
            s.write_string(e.name);
            continue;
        }
        s.write_raw32(std::int32_t(e.entry_version));
        s.write_string(e.name);
        if (e.entry_version > 1) {
            s.write_float(e.start);
            s.write_bool(e.looping);
            s.write_bool(e.fade_in);
        }
        if (e.entry_version > 2)
            s.write_float(e.stop);
    }
    s.write_bool(repeat);
}

void write_anim_dat(std::ostream& out, const std::vector<Frame>& frames, int width, int height,
                    bool escaped_count)
{
    OStream s(out.rdbuf());
    s.write_header();
    s.write_raw8(1);
    if (escaped_count)
        s.write_raw32(std::int32_t{-2});
    s.write_raw32(static_cast<std::int32_t>(frames.size()));
    for (const Frame& f : frames) {
        s.write_raw8(1);
        for (std::int32_t v : {f.left, f.top, f.right, f.bottom, f.offset_x, f.offset_y})
            s.write_raw32(v);
    }
    s.write_raw32(std::int32_t(width));
    s.write_raw32(std::int32_t(height));
}

std::vector<Frame> grid_frames(int width, int height, int cols, int rows)
{
    std::vector<Frame> frames;
    if (cols <= 0 || rows <= 0)
        return frames;
    // Whole-number cells: 100 over 3 columns gives 33, so the last column ends at 99 and the
    // remainder is left out. The check above keeps a count of 0 from reaching the division.
    const int w = width / cols, h = height / rows;
    // Frames run down each column before moving right: for 2 by 2 the order is top left, bottom
    // left, top right, bottom right.
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < rows; ++j)
            frames.push_back({i * w, j * h, (i + 1) * w, (j + 1) * h, 0, 0});
    return frames;
}

Object textured_quad(const std::string& name, const std::string& texture, float size)
{
    Object o;
    o.name = name;
    o.kind = 0;
    o.texture = texture;
    // Centered on the origin: size 2 gives corners at -1 and 1. Texture v runs against y, with 1
    // on the lower edge.
    const float h = size / 2;
    o.vertices = {{-h, -h, 0, 0, 1, 0xFFFFFFFF},
                  {h, -h, 0, 1, 1, 0xFFFFFFFF},
                  {h, h, 0, 1, 0, 0xFFFFFFFF},
                  {-h, h, 0, 0, 0, 0xFFFFFFFF}};
    o.indices = {0, 2, 1, 0, 3, 2};
    return o;
}

Object two_target_morph(Scene& scene, const std::string& name, const std::string& texture, float size)
{
    Object o = textured_quad(name, texture, size);
    // Kind 1 makes mesh() write empty lists and morph() write the targets, which is why the
    // corners move from vertices to morph_targets. The indices stay, as morph() writes one list
    // for all targets.
    o.kind = 1;
    std::vector<Vertex> wide = o.vertices;
    for (Vertex& v : wide)
        v.x *= 2;
    o.morph_targets = {o.vertices, wide};
    o.vertices.clear();
    o.morph_keys = {{0.0f, 0}, {1.0f, 1}};
    Track time;
    time.keys = {{0.0f, {0, 0, 0, 0}}, {1.0f, {1, 0, 0, 0}}};
    scene.tracks.push_back(time);
    Controller c;
    c.kind = Controller::morph_time;
    // Points at the track just added. The object is thus tied to this scene, and removing or
    // reordering earlier tracks would make the index point elsewhere.
    c.track = static_cast<int>(scene.tracks.size() - 1);
    o.morph_controllers.push_back(c);
    return o;
}

// Takes y downwards from the top of the screen: y 20 and h 50 give scene y from -70 to -20, and
// the upper edge, at -20, has texture v 0.
Object screen_quad(const std::string& name, const std::string& texture, float x, float y, float w, float h)
{
    Object o;
    o.name = name;
    o.kind = 0;
    o.texture = texture;
    // The drawing turns y over, so the screen's downwards is the scene's -y.
    o.vertices = {{x, -(y + h), 0, 0, 1, 0xFFFFFFFF},
                  {x + w, -(y + h), 0, 1, 1, 0xFFFFFFFF},
                  {x + w, -y, 0, 1, 0, 0xFFFFFFFF},
                  {x, -y, 0, 0, 0, 0xFFFFFFFF}};
    o.indices = {0, 2, 1, 0, 3, 2};
    return o;
}

Object frame_sequence_quad(const std::string& name, const std::vector<std::string>& frames, float frame_time,
                           float x, float y, float w, float h, bool once)
{
    Object o = screen_quad(name, frames.empty() ? std::string() : frames.front(), x, y, w, h);
    o.frames = frames;
    Controller c;
    c.kind = Controller::texture_sequence;
    c.frame_count = static_cast<int>(frames.size());
    c.frame_time = frame_time;
    c.repeat_mode = once ? 0 : 1;
    // Put in the map's list: it ends up in the map record or, in materials before version 6, among
    // the material's controllers.
    o.map_controllers.push_back(c);
    // The placement's mode counts too when a player asks whether the
    // animation repeats.
    if (once)
        o.placement.repeat_mode = 0;
    return o;
}

bool write_file(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps line-ending bytes unchanged on Windows. If the file cannot be opened, the
    // write does nothing and the result is false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace a3dwriter
