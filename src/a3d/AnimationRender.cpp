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
    float a_lo = old, a_hi = time_, b_lo = old, b_hi = time_;
    const float play = animation_->play_time();
    if (animation_->repeat_sounds && play < time_ && play > 0) {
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
        bool running = false;
        for (const Playing& p : playing_sounds_)
            if (auto info = p.info.lock())
                running = running || (info->name == e->name && info->start_time == e->start_time && info->looping);
        if (running || e->sounds.empty())
            continue;
        start(e, e->fade_in);
    }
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
    animation_->render(g, get_transformation(), time_, colour_.mRed, colour_.mGreen, colour_.mBlue, colour_.mAlpha,
                       draw_mode_override_, draw_mode_filter_);
}

} // namespace orvel::kiln::a3d
