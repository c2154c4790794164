/*
 * Moves an animation to a time and answers questions about its timeline, cameras and named
 * placements. set_time brings objects, camera and fog up to date and remembers the time, so that
 * repeated calls cost nothing. play_time and is_repeating share one walk over the controllers and
 * differ only in the visitor they pass. The placement queries evaluate a controller at the asked
 * time and send the result through to_screen, which uses the current camera as it was last
 * updated.
 */
#include "a3d/Animation.h"

#include "orvel/Profiler.h"

#include <functional>

namespace orvel::kiln::a3d {

using math::Matrix4;

void Animation::set_time(float time)
{
    ProfileScope scope("a3d::Animation::set_time");
    // The comparison is exact. To force an update for the same time, last_time has to be reset, as
    // reset_render_caches does.
    if (time == last_time)
        return;
    for (const auto& object : objects) {
        if (!object)
            continue;
        object->update(time);
        // Visibility is fresh from the update above. A hidden object skips the rest, so its
        // material, transformation and morph keep the values of an earlier time.
        if (!(object->visibility > 0))
            continue;
        Material& material = object->material();
        material.update(time);
        if (material.alpha() > 0 && material.map().image()) {
            object->transformation().update(time);
            object->morph().update(time);
        }
    }
    if (camera_switcher) {
        const std::string name = camera_switcher->value(time);
        // Cameras are looked up only when the name changes. An unknown name leaves no current
        // camera, and is remembered as well, so it is not searched again.
        if (name != current_camera_name) {
            auto it = cameras.find(name);
            current_camera = it != cameras.end() ? it->second.get() : nullptr;
            current_camera_name = name;
        }
    }
    // Runs after the switch, so a newly chosen camera has its matrices for this time.
    if (current_camera)
        current_camera->update(time);
    if (fog.is_enabled())
        fog.update(time);
    last_time = time;
}

namespace {

// Visits the controllers whose key ranges make the play time, in order; the
// visitor answers true to stop.
void visit_timed(const Animation& a, const std::function<bool(const g::Controller&)>& visit)
{
    auto list = [&](const g::ControllerList& controllers) {
        for (const auto& c : controllers)
            if (c && visit(*c))
                return true;
        return false;
    };
    for (const auto& object : a.objects) {
        if (!object)
            continue;
        if (visit(object->transformation()) || list(object->material().controllers) ||
            list(object->material().map().controllers) || list(object->material().alpha_map().controllers) ||
            list(object->controllers) || list(object->morph().controllers))
            return;
    }
    if (list(a.fog.controllers))
        return;
    for (const auto& [name, t] : a.named_transformations)
        if (visit(t))
            return;
    if (a.camera_switcher && !a.camera_switcher->keys.empty()) {
        // The switcher counts with its own key range.
        struct Range : g::Controller
        {
            void update(float) override {}
        } range;
        // Spans the first to the last key; its repeat mode of 0 means the switcher never counts as
        // repeating.
        range.begin_time = a.camera_switcher->keys.begin()->time;
        range.end_time = std::prev(a.camera_switcher->keys.end())->time;
        range.repeat_mode = 0;
        if (visit(range))
            return;
        // Of the switcher's cameras, only the one its last key names is counted.
        auto it = a.cameras.find(std::prev(a.camera_switcher->keys.end())->value);
        if (it != a.cameras.end() && it->second)
            if (visit(it->second->transformation()) || list(it->second->controllers))
                return;
    }
}

} // namespace

// Returns the latest end time, not the length of the span: ranges 2 to 5 and 3 to 8 give 8.
// Controllers that begin and end at the same time are ignored. The starting values double as marks
// for nothing found, which gives 0.
float Animation::play_time() const
{
    ProfileScope scope("Animation::play_time()");
    float lowest = g::largest_float, highest = 1.1754944e-38f;
    visit_timed(*this, [&](const g::Controller& c) {
        if (c.begin_time != c.end_time) {
            lowest = std::min(lowest, c.begin_time);
            highest = std::max(highest, c.end_time);
        }
        return false;
    });
    if (highest == 1.1754944e-38f || lowest == g::largest_float)
        return 0;
    return highest;
}

bool Animation::is_repeating() const
{
    bool repeating = false;
    visit_timed(*this, [&](const g::Controller& c) {
        repeating = c.repeat_mode != 0;
        // Stops the walk at the first controller that repeats.
        return repeating;
    });
    return repeating;
}

void Animation::reset_render_caches()
{
    render_chunks.clear();
    render_chunks_ut.clear();
    chunks_ut_built.clear();
    chunks_time = chunks_ut_time = last_time = -1.0f;
}

// An unknown name changes nothing. Dropping the switcher makes the choice last, since set_time
// would otherwise replace it at the next change of name.
void Animation::select_camera(const std::string& name)
{
    auto it = cameras.find(name);
    if (it == cameras.end() || !it->second)
        return;
    current_camera = it->second.get();
    current_camera->update(last_time);
    camera_switcher.reset();
}

// Applies the stored base before the animated part; an unknown name gives the plain identity,
// without the screen conversion.
Matrix4 Animation::named_transformation(const std::string& name, float time)
{
    auto it = named_transformations.find(name);
    if (it == named_transformations.end())
        return Matrix4::identity();
    g::TransformationController& t = it->second;
    return to_screen(t.base * t.evaluate(t.local_time(time)));
}

Matrix4 Animation::object_transformation(const std::string& name, float time)
{
    for (const auto& object : objects)
        if (object && object->name() == name) {
            g::TransformationController& t = object->transformation();
            return to_screen(t.evaluate(t.local_time(time)));
        }
    return Matrix4::identity();
}

// Without a camera only y is flipped: (3, 4, 0) becomes (3, -4, 0). With one, the flip comes
// between view and projection, because viewport_matrix puts y = -1 at the top.
Matrix4 Animation::to_screen(const Matrix4& world) const
{
    if (current_camera)
        return world * current_camera->view() * Matrix4::scale(1, -1, 1) * current_camera->projection() *
               current_camera->viewport_matrix();
    return world * Matrix4::scale(1, -1, 1);
}

// Gives the place where the transformation puts its origin, with depth dropped. A missing name
// also answers (0, 0, 0).
math::Vec3 Animation::named_point(const std::string& name, float time)
{
    if (!has_named_transformation(name))
        return {0, 0, 0};
    const math::Vec3 p = named_transformation(name, time).transform_point({0, 0, 0});
    return {p.x, p.y, 0};
}

// Appends to out without clearing it first.
int Animation::find_objects(const std::string& name, std::vector<boost::shared_ptr<Object>>& out) const
{
    for (const auto& object : objects)
        if (object && object->name() == name)
            out.push_back(object);
    return static_cast<int>(objects.size());
}

} // namespace orvel::kiln::a3d
