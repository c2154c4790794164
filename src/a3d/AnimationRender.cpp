/*
 * Runs a player's own clock over a shared animation, plays the sounds that clock passes, and draws
 * or hit-tests the animation in the player's placement. `update` moves the time forward and starts
 * what falls inside the step, while `set_time` jumps and rebuilds the list of playing sounds from
 * nothing. Both keep their handles in `playing_sounds_`, which stopping empties. `render`,
 * `out_box` and `pick` share the matrix of `get_transformation`, `pick` through its inverse.
 */
#include "a3d/AnimationRender.h"

#include "a3d/AnimationSounds.h"
#include "kiln/base/RandomNumbers.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_sound/Sound.h"

#include <algorithm>
#include <cmath>

namespace orvel::kiln::a3d {

using math::Matrix4;

AnimationRender::~AnimationRender()
{
    stop_sounds(true);
}

// `info->sounds` must not be empty, since its size is the divisor; `update` checks that before
// calling. A null variant is still played, as id -1.
void AnimationRender::start(const boost::shared_ptr<Animation::SoundInfo>& info, bool fade_in)
{
    const AnimationSounds& sounds = animation_sounds();
    // The framework's generator, which demos record, so that a replay picks
    // the same variants.
    const auto& variant = info->sounds[static_cast<std::size_t>(Kiln::RandomNumber()) % info->sounds.size()];
    const int handle = sounds.play(variant ? variant->id : -1, info->looping);
    if (fade_in)
        sounds.fade_in(handle, 0.008);
    playing_sounds_.push_back({info, handle});
}

void AnimationRender::update(float dt)
{
    ProfileScope scope("AnimationRender::update()");
    const float old = time_;
    time_ = old + dt;
    if (!animation_)
        return;
    // A sound is due when its time lies in either half-open window, so one exactly at a step's end
    // belongs to the next step. Until the time passes the play time, both windows are the same
    // step.
    float a_lo = old, a_hi = time_, b_lo = old, b_hi = time_;
    const float play = animation_->play_time();
    if (animation_->repeat_sounds && play < time_ && play > 0) {
        // A repeating step may run over the end, so one window is laid forward from the old
        // position and one back from the new. With a play time of 2, a step from 3.9 to 4.1 gives
        // 1.9 to 2.1 and -0.1 to 0.1, which catches sounds at 1.95 and at 0.
        const float o = std::fmod(old, play), n = std::fmod(time_, play);
        a_lo = o;
        a_hi = o + dt;
        b_lo = n - dt;
        b_hi = n;
    }
    auto due = [&](float s) { return (a_lo <= s && s < a_hi) || (b_lo <= s && s < b_hi); };
    const AnimationSounds& sounds = animation_sounds();
    // Finished one-shot sounds leave the list, so that a long-running
    // repeating player does not collect them without end.
    playing_sounds_.erase(std::remove_if(playing_sounds_.begin(), playing_sounds_.end(),
                                         [&](const Playing& p) { return !sounds.is_playing(p.handle); }),
                          playing_sounds_.end());
    for (const auto& e : animation_->sounds) {
        if (!e || !due(e->start_time))
            continue;
        // A looping sound of an earlier round may still be playing when its start comes round
        // again; starting it anew would stack a second copy.
        bool running = false;
        for (const Playing& p : playing_sounds_)
            if (auto info = p.info.lock())
                running =
                    running || (info->name == e->name && info->start_time == e->start_time && info->looping);
        if (running || e->sounds.empty())
            continue;
        start(e, e->fade_in);
    }
    // Runs after the starts, so a sound whose start and stop fall in one step is stopped at once.
    // A stop time of 0 means that none is set.
    for (const Playing& p : playing_sounds_)
        if (auto info = p.info.lock())
            if (info->stop_time != 0 && due(info->stop_time))
                sounds.stop(p.handle);
}

void AnimationRender::set_time(float t)
{
    time_ = t;
    stop_sounds_with_step(0);
    if (!animation_ || !sounds_enabled_)
        return;
    const AnimationSounds& sounds = animation_sounds();
    for (const auto& e : animation_->sounds) {
        // Strictly later: a sound that starts exactly at `t` is left to the next `update`, whose
        // window includes its lower end.
        if (!e || !(t > e->start_time) || e->sounds.empty())
            continue;
        const auto& variant = e->sounds[static_cast<std::size_t>(Kiln::RandomNumber()) % e->sounds.size()];
        const int id = variant ? variant->id : -1;
        const float length = sounds.length(id);
        if (t < e->start_time + length || e->looping) {
            const int handle = sounds.play(id, e->looping);
            sounds.set_position(handle, t - e->start_time);
            sounds.fade_in(handle, 0.008);
            playing_sounds_.push_back({e, handle});
        }
    }
}

float AnimationRender::play_time() const
{
    return animation_ ? animation_->play_time() : 0.0f;
}

bool AnimationRender::finished() const
{
    return !animation_ || animation_->play_time() < time_;
}

bool AnimationRender::is_repeating() const
{
    return animation_ && animation_->is_repeating();
}

void AnimationRender::stop_sounds(bool fade)
{
    stop_sounds_with_step(fade ? 0.008 : 0);
}

void AnimationRender::enable_sounds()
{
    // The flag has to be set first, because `set_time` starts nothing while it is off.
    sounds_enabled_ = true;
    set_time(time_);
}

void AnimationRender::disable_sounds()
{
    sounds_enabled_ = false;
    stop_sounds_with_step(0.008);
}

void AnimationRender::stop_sounds_with_step(double step)
{
    const AnimationSounds& sounds = animation_sounds();
    for (const Playing& p : playing_sounds_) {
        // The handles are forgotten below, so a fading sound is told to stop by itself once
        // silent.
        if (step > 0)
            sounds.fade_out(p.handle, true, step);
        else
            sounds.stop(p.handle);
    }
    playing_sounds_.clear();
}

Matrix4 AnimationRender::get_transformation() const
{
    ProfileScope scope("AnimationRender::get_transformation");
    // Factors apply from left to right: scale and mirroring about the animation's origin, rotation
    // about a pivot in scaled units, then position. With scale 2 and position 5, x 10 lands at 25,
    // or at -15 when mirrored.
    Matrix4 a = Matrix4::scale(mirrored_ ? -scale_ : scale_, scale_, scale_);
    if (rotation_ != 0)
        a = a * Matrix4::translation(-pivot_.first, -pivot_.second, 0) * Matrix4::rotation_z(rotation_) *
            Matrix4::translation(pivot_.first, pivot_.second, 0);
    return a * Matrix4::translation(position_.first, position_.second, 0);
}

void AnimationRender::render(Kiln::Graphics& g)
{
    if (!animation_)
        return;
    for (const auto& [name, image] : texture_overrides_)
        animation_->set_texture(name, image);
    animation_->render(g, get_transformation(), time_, colour_.mRed, colour_.mGreen, colour_.mBlue,
                       colour_.mAlpha, draw_mode_override_, draw_mode_filter_);
}

FloatRect AnimationRender::out_box() const
{
    ProfileScope scope("a3d::AnimationRender::out_box()");
    if (!animation_)
        return {};
    const Animation::Rect r = animation_->dimensions(time_);
    const Matrix4 t = get_transformation();
    // The inverted start lets the first corner set all four sides. Every corner is tried, since
    // rotation or mirroring can make another one the outermost.
    FloatRect box{g::largest_float, g::largest_float, -g::largest_float, -g::largest_float};
    for (const auto& [x, y] :
         {std::pair{r.left, r.top}, {r.left, r.bottom}, {r.right, r.top}, {r.right, r.bottom}}) {
        const math::Vec3 p = t.transform_point({x, y, 0});
        box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
               std::max(box.bottom, p.y)};
    }
    return box;
}

std::uint32_t AnimationRender::get_pixel(int x, int y) const
{
    if (!animation_)
        return 0;
    return animation_->get_pixel(static_cast<float>(mirrored_ ? -x : x), static_cast<float>(y), time_, true,
                                 1.0f);
}

const Object* AnimationRender::pick(float x, float y, const Animation::PickCallback& accept) const
{
    if (!animation_)
        return nullptr;
    const math::Vec3 p = get_transformation().inverse().transform_point({x, y, 0});
    math::Vec3 start{p.x, p.y, -10000}, end{p.x, p.y, 10000};
    if (const Camera* camera = animation_->current_camera) {
        const auto [s, second] = camera_ray(*camera, p.x, p.y);
        start = s;
        end = s + (second - s) * 10000.0f;
    }
    return animation_->pick(time_, start, end, accept);
}

// Returns the ray's start and a second point along it. Perspective rays leave from the camera's
// position, the last row of the inverse view; orthographic ones are parallel and start at the
// unprojected screen point.
std::pair<math::Vec3, math::Vec3> camera_ray(const Camera& camera, float x, float y)
{
    const Matrix4 inverse = camera.view().inverse();
    const Viewport& vp = camera.viewport();
    const float w = vp.right - vp.left, h = vp.bottom - vp.top;
    const Matrix4& j = camera.projection();
    float dx = 0, dy = 0;
    math::Vec3 start;
    if (camera.is_orthographic()) {
        Matrix4 g;
        g(0, 0) = w / 2;
        g(1, 1) = -h / 2;
        g(2, 2) = 1;
        g(3, 0) = w / 2 + vp.left;
        g(3, 1) = h / 2 + vp.top;
        g(3, 3) = 1;
        start = (camera.view() * j * g).inverse().transform_point({x, y, 0});
        start.y = -start.y;
    } else {
        // Slope of the ray per unit of view depth: with a width of 800, x 400 gives 0 and x 600
        // gives 0.5 divided by `j(0, 0)`.
        dx = (2 * x / w - 1) / j(0, 0);
        dy = -((2 * y / h - 1) / j(1, 1));
        start = {inverse(3, 0), -inverse(3, 1), inverse(3, 2)};
    }
    math::Vec3 d{dx * inverse(0, 0) + dy * inverse(1, 0) + inverse(2, 0),
                 dx * inverse(0, 1) + dy * inverse(1, 1) + inverse(2, 1),
                 dx * inverse(0, 2) + dy * inverse(1, 2) + inverse(2, 2)};
    d.y = -d.y;
    return {start, start + d};
}

} // namespace orvel::kiln::a3d
