/*
 * Walks an animation and appends its parts to one stream: objects with mesh, morph, material, maps
 * and placement, then named placements, cameras and fog. The order is fixed, so animations alike
 * in what is written give equal strings. Pointers go through id(), whose numbers depend on the
 * order in which objects are met. That numbering outlives a call, so two loads to be compared each
 * need their own instance.
 */
#pragma once
// Every field a load leaves in an animation's objects, as text, so that two
// ways of loading can be compared whole: numbers as their bits, images and
// tracks by identity within the animation (which object shares which).

#include "a3d/Animation.h"
#include "a3d/controllers/ControlledObj.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace a3dtest {

class AnimationText
{
public:
    std::string of(const orvel::kiln::a3d::Animation& a)
    {
        // Drops the text of an earlier call but leaves ids_ alone: an object met before keeps its
        // number.
        out_.str({});
        out_ << "objects " << a.objects.size() << "\n";
        for (const auto& object : a.objects) {
            if (object)
                this->object(*object);
            else
                out_ << "null object\n";
        }
        out_ << "named";
        for (const auto& [name, t] : a.named_transformations) {
            out_ << " " << name << ":";
            transformation(t);
        }
        out_ << "\ncameras";
        for (const auto& [name, camera] : a.cameras)
            out_ << " " << name << (camera ? "" : "(null)");
        out_ << " switcher " << id(a.camera_switcher.get()) << " untransformed " << a.untransformed
             << " range " << a.range_first << " " << a.range_last << " fog " << a.fog.is_enabled() << " "
             << bits(a.fog.density()) << " " << a.fog.color().ToInt() << " " << a.fog.controllers.size()
             << "\n";
        return out_.str();
    }

private:
    // The integer with the same bytes as f: 1.0f gives 1065353216. Unlike a float comparison this
    // tells 0.0 from -0.0, and lets a NaN match itself.
    static std::uint32_t bits(float f)
    {
        std::uint32_t b = 0;
        std::memcpy(&b, &f, 4);
        return b;
    }
    // Identities numbered in order of first sight, so that two loads compare.
    int id(const void* p)
    {
        // 0 is kept for null, so real objects start at 1.
        if (!p)
            return 0;
        // The size is taken before the insertion: the first object gets 1, the next new one 2, and
        // a repeat keeps its number because try_emplace leaves an existing entry alone.
        return ids_.try_emplace(p, int(ids_.size()) + 1).first->second;
    }
    void floats(const float* f, int n)
    {
        for (int i = 0; i < n; ++i)
            out_ << " " << bits(f[i]);
    }
    void matrix(const orvel::math::Matrix4& m) { floats(m.m.data(), 16); }
    // List order is part of the text. A null controller shows as id 0 with no fields after it.
    void controllers(const orvel::g::ControlledObjMixin& owner)
    {
        out_ << " controllers " << owner.controllers.size();
        for (const auto& c : owner.controllers) {
            out_ << " [" << orvel::g::controller_type_name(c.get()) << " " << id(c.get());
            if (c)
                controller(*c);
            out_ << "]";
        }
    }
    // Writes the Controller part alone. What a derived class adds must be written by the caller,
    // as transformation() does.
    void controller(const orvel::g::Controller& c)
    {
        out_ << " " << c.enabled << c.dropped << " " << c.repeat_mode;
        const float f[] = {c.begin_time, c.end_time,   c.time_offset,
                           c.speed,      c.start_time, c.current_local_time};
        floats(f, 6);
        // Says whether a target is set, not which one it is.
        out_ << " target " << (c.target != nullptr);
    }
    template <class T> void transformation(const T& t)
    {
        controller(t);
        // The id() calls run left to right, as C++17 orders chained <<, so new tracks are numbered
        // in this order.
        out_ << " tracks " << id(t.position_track.get()) << " " << id(t.rotation_track.get()) << " "
             << id(t.scale_track.get());
        // 3 for position, 4 for rotation and 3 for scale: the count passed below must follow this
        // array.
        const float f[] = {t.position.x, t.position.y, t.position.z, t.rotation.x, t.rotation.y,
                           t.rotation.z, t.rotation.w, t.scale.x,    t.scale.y,    t.scale.z};
        floats(f, 10);
        matrix(t.current);
        matrix(t.base);
        matrix(t.base_inverse);
    }
    void map(const orvel::kiln::a3d::Map& m)
    {
        // Quotes keep an empty name visible. An image shared by two maps shows the same number in
        // both.
        out_ << " map '" << m.texture_name() << "' video '" << m.video_name() << "' image "
             << id(m.image().get()) << " frames " << m.frames().size();
        for (const auto& f : m.frames()) {
            out_ << " {" << f.name;
            const float t[] = {f.tex_left, f.tex_top, f.tex_right, f.tex_bottom};
            floats(t, 4);
            out_ << " " << f.x << " " << f.y << " " << f.width << " " << f.height << "}";
        }
        out_ << " frame images";
        for (const auto& image : m.frame_images())
            out_ << " " << id(image.get());
        out_ << " index " << m.frame_index() << " wrap " << m.wrap_u() << m.wrap_v() << " alpha source "
             << m.alpha_source();
        matrix(m.texture_matrix());
        controllers(m);
        out_ << "\n";
    }
    void vertices(const std::vector<orvel::kiln::a3d::Mesh::Vertex>& list)
    {
        out_ << " vertices " << list.size();
        for (const auto& v : list) {
            const float f[] = {v.position.x, v.position.y, v.position.z, v.u, v.v};
            floats(f, 5);
            out_ << " " << v.color;
        }
    }
    void object(const orvel::kiln::a3d::Object& o)
    {
        out_ << "object '" << o.name() << "' placement '" << o.placement_name() << "' kind " << o.kind()
             << " depth " << o.depth_offset() << " visibility " << bits(o.visibility);
        controllers(o);
        const auto& mesh = o.mesh();
        out_ << "\n mesh indices " << mesh.indices.size();
        for (std::uint16_t i : mesh.indices)
            out_ << " " << i;
        vertices(mesh.vertices);
        const float center[] = {mesh.center.x, mesh.center.y, mesh.center.z};
        floats(center, 3);
        const auto& morph = o.morph();
        out_ << "\n morph targets " << morph.targets.size();
        for (const auto& t : morph.targets)
            vertices(t);
        out_ << " keys " << morph.keys.keys.size() << " indices " << morph.indices.size() << " centers "
             << morph.centers.size() << " time " << bits(morph.morph_time);
        controllers(morph);
        const auto& m = o.material();
        out_ << "\n material " << bits(m.alpha()) << " " << m.diffuse_color().ToInt() << " " << m.two_sided()
             << " " << m.draw_mode();
        controllers(m);
        out_ << "\n";
        map(m.map());
        map(m.alpha_map());
        out_ << " placement";
        transformation(o.transformation());
        out_ << "\n";
    }

    std::ostringstream out_;
    // Controllers, tracks and images share this numbering by address. They must stay alive while
    // it is in use, since a new object at a freed address would take the old number.
    std::map<const void*, int> ids_;
};

} // namespace a3dtest
