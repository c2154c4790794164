/*
 * Loads and stores the whole record of a scene object and brings older layouts up to the present
 * one. The parts are read strictly in record order, with the version telling which are there.
 * Records that carry the sprite flag are converted last, because convert_to_sprite draws on the
 * mesh, material and placement read before. Writing always produces version 7.
 */
#include "a3d/Object.h"

#include "a3d/controllers/TextureControllers.h"
#include "a3d/controllers/VisibilityController.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"

#include <cmath>

namespace orvel::kiln::a3d {

int Object::memory_size() const
{
    return static_cast<int>(sizeof(Object) + placement_name_.size() + name_.size()) + material_.memory_size();
}

void read_object(io::IStream& s, Object& object)
{
    // Older records lack some fields, such as the name before version 4, which would otherwise
    // keep the values of the former object.
    object = Object();
    read_new_object(s, object);
}

void read_new_object(io::IStream& s, Object& object)
{
    const std::int32_t version = s.read_int();
    read_mesh(s, object.mesh_);
    object.morph_.read(s);
    object.material_.read(s);
    object.transformation_.read(s);
    g::DiscreteTransformationController old;
    bool sprite = false;
    // These bytes are in the record whether or not the flag is set, so they are read either way.
    if (version >= 1 && version <= 6) {
        old.read(s);
        s.read_bool(sprite);
    }
    if (version >= 2 && version <= 5) {
        boost::shared_ptr<VisibilityController> visibility;
        io::read_shared_ptr(s, visibility);
        if (visibility)
            object.add_controller(visibility);
    }
    if (version >= 3) {
        s.read_raw32(object.depth_offset_);
        s.read_string(object.placement_name_);
    }
    if (version >= 4)
        s.read_string(object.name_);
    // Earlier records store no kind, so it follows from the first part that has indices: mesh 0,
    // morph 1, otherwise 3.
    if (version >= 5)
        s.read_raw32(object.kind_);
    else
        object.kind_ = !object.mesh_.indices.empty() ? 0 : !object.morph_.indices.empty() ? 1 : 3;
    if (version >= 6) {
        s.read_float(object.visibility);
        object.read_controllers(s);
    } else {
        object.visibility = 1.0f;
    }
    if (version <= 6 && sprite)
        convert_to_sprite(object, old);
}

void write_object(io::OStream& s, const Object& object)
{
    s.write_raw32(std::int32_t{7});
    write_mesh(s, object.mesh_);
    object.morph_.write(s);
    object.material_.write(s);
    object.transformation_.write(s);
    s.write_raw32(object.depth_offset_);
    s.write_string(object.placement_name_);
    s.write_string(object.name_);
    s.write_raw32(object.kind_);
    s.write_float(object.visibility);
    object.write_controllers(s);
}

// Measures the mesh, finds the map's controllers and builds one frame per position key; only then
// are the controllers and the placement changed.
void convert_to_sprite(Object& object, const g::DiscreteTransformationController& old)
{
    // Set ahead of the layout check below, so an object that check turns away has kind 2 as well.
    object.set_kind(2);
    float min_x = g::largest_float, min_y = g::largest_float;
    float max_x = 1.1754944e-38f, max_y = 1.1754944e-38f;
    for (const auto& v : object.mesh().vertices) {
        min_x = std::min(min_x, v.position.x);
        min_y = std::min(min_y, v.position.y);
        max_x = std::max(max_x, v.position.x);
        max_y = std::max(max_y, v.position.y);
    }
    const float width = max_x - min_x, height = max_y - min_y;
    Map& map = object.material().map();
    TextureAnimationController* animation = nullptr;
    DiscreteTextureTransformationController* texture = nullptr;
    TextureSwitcher* switcher = nullptr;
    // The first controller of each sort counts, and the switcher must belong to that first
    // animation.
    for (const auto& c : map.controllers) {
        if (!animation)
            if ((animation = dynamic_cast<TextureAnimationController*>(c.get())))
                switcher = dynamic_cast<TextureSwitcher*>(animation->animation().get());
        if (!texture)
            texture = dynamic_cast<DiscreteTextureTransformationController*>(c.get());
        if (animation && texture && switcher)
            break;
    }
    // Layouts the conversion cannot express (no scale key per position key,
    // a sequence instead of a switcher) are left as they are.
    const std::size_t keys = old.position_track ? old.position_track->keys.size() : 0;
    if ((keys && (!old.scale_track || old.scale_track->keys.size() < keys)) || (animation && !switcher))
        return;
    g::TransformationController& t = object.transformation();
    const math::Vec3 s = t.scale;
    const double dx = static_cast<double>(t.base(3, 0)) - min_x;
    const double dy = static_cast<double>(t.base(3, 1)) - min_y;
    const double sign = s.y > 0 ? 1 : s.y < 0 ? -1 : 0;
    const std::vector<Map::Frame> old_frames = map.frames();
    std::vector<Map::Frame> frames;
    std::vector<float> times;
    if (keys) {
        // Position and scale keys pair up by index, not by time. The check above ensures there are
        // enough scale keys, so the iterator needs no end test.
        auto scale_it = old.scale_track->keys.begin();
        for (const auto& key : old.position_track->keys) {
            const float ti = key.time;
            const math::Vec3 p = key.value, k = scale_it->value;
            ++scale_it;
            Map::Frame f;
            // Adding a half before truncating rounds a positive size: scale 1.5 on width 33 gives
            // 50. With dx 100 and p.x 10, f.x is then -trunc(100 - 25 - 10 + 0.5) = -65.
            f.width = static_cast<std::int32_t>(std::trunc(k.x * width + 0.5f));
            f.height = static_cast<std::int32_t>(std::trunc(k.y * height + 0.5f));
            f.x = -static_cast<std::int32_t>(std::trunc(dx - (f.width / 2) - p.x + 0.5));
            f.y = static_cast<std::int32_t>(std::trunc((dy - (f.height / 2) - p.y) * sign + 0.5));
            // The old switcher still has its keys here; it has to be asked before clear() below.
            const std::int32_t u = switcher ? switcher->frame_at(ti) : 0;
            if (animation && u >= 0 && static_cast<std::size_t>(u) < old_frames.size())
                f.name = old_frames[static_cast<std::size_t>(u)].name;
            else
                f.name = map.texture_name();
            f.tex_left = 0, f.tex_top = 0, f.tex_right = 1, f.tex_bottom = 1;
            if (texture) {
                // The corners (0, 0) and (1, 1) are carried through the texture matrix at the
                // key's time. With z at 1 the third row is added to both, besides the fourth.
                const math::Matrix4 m = texture->evaluate(ti);
                float a[4], b[4];
                m.transform(0, 0, 1, a);
                m.transform(1, 1, 1, b);
                f.tex_left = a[0], f.tex_top = a[1], f.tex_right = b[0], f.tex_bottom = b[1];
            }
            frames.push_back(f);
            times.push_back(ti);
        }
    }
    t.set_scale({s.x, s.y, std::fabs(s.y)});
    // Past the check above, animation and switcher are either both set or both null, so the code
    // after this block can use both.
    if (!animation && !switcher) {
        auto controller = boost::shared_ptr<TextureAnimationController>(new TextureAnimationController);
        auto fresh = boost::shared_ptr<TextureSwitcher>(new TextureSwitcher);
        controller->set_animation(fresh);
        map.add_controller(controller);
        animation = controller.get();
        switcher = fresh.get();
    }
    // The frame times come from the old placement's keys, so its time range and repeat mode must
    // come with them.
    animation->begin_time = old.begin_time;
    animation->end_time = old.end_time;
    animation->repeat_mode = old.repeat_mode;
    switcher->clear();
    // Key i shows frame i of the new list, so keys at 0, 0.2 and 0.5 show frames 0, 1 and 2.
    for (std::size_t i = 0; i < times.size(); ++i)
        switcher->add_frame_key(times[i], static_cast<std::int32_t>(i));
    switcher->frame_count = static_cast<std::int32_t>(frames.size());
    map.frames() = frames;
    // Its effect now sits in the texture rectangle of each frame.
    if (texture)
        map.remove_controller(texture);
    // A quaternion holds half the angle, so the sine and cosine of 45 degrees make a quarter turn
    // about x.
    const float q = std::sin(3.14159265f / 4);
    t.set_rotation({q, 0, 0, std::cos(3.14159265f / 4)});
}

} // namespace orvel::kiln::a3d
