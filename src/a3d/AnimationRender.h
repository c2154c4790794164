#pragma once
// One playing instance of a shared Animation: its own clock, position,
// scale, mirroring, rotation, colour, texture replacements and the sounds it
// started. Main thread only.

#include "a3d/Animation.h"

#include <boost/function.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <utility>
#include <vector>

namespace orvel::kiln::a3d {

struct FloatRect
{
    float left = 0, top = 0, right = 0, bottom = 0;
};

class AnimationRender
{
public:
    AnimationRender() = default;
    ~AnimationRender();
    AnimationRender(const AnimationRender&) = delete;
    AnimationRender& operator=(const AnimationRender&) = delete;

    void set_animation(const boost::shared_ptr<Animation>& animation) { animation_ = animation; }
    const boost::shared_ptr<Animation>& animation() const { return animation_; }
    bool has_animation() const { return static_cast<bool>(animation_); }
    void set_position(float x, float y) { position_ = {x, y}; }
    std::pair<float, float> position() const { return position_; }
    void set_scale(float s) { scale_ = s; }
    float scale() const { return scale_; }
    void set_mirrored(bool on) { mirrored_ = on; }
    bool mirrored() const { return mirrored_; }
    void set_color(int r, int g, int b, int a) { colour_ = Kiln::Color(r, g, b, a); }
    const Kiln::Color& color() const { return colour_; }
    void set_rotation(float angle, float pivot_x, float pivot_y)
    {
        rotation_ = angle;
        pivot_ = {pivot_x, pivot_y};
    }
    int& draw_mode_override() { return draw_mode_override_; }
    int& draw_mode_filter() { return draw_mode_filter_; }
    void set_texture_override(const std::string& name, const boost::shared_ptr<Kiln::Image>& image)
    {
        texture_overrides_[name] = image;
    }

    float time() const { return time_; }
    // Advances the time and starts and stops the sounds due in the step.
    void update(float elapsed);
    // Jumps to a time and restarts the sounds that would be playing then.
    void set_time(float time);
    float play_time() const;
    bool finished() const;
    bool is_repeating() const;
    void stop_sounds(bool fade);
    void enable_sounds();
    void disable_sounds();
    std::size_t playing_sound_count() const { return playing_sounds_.size(); }

    math::Matrix4 get_transformation() const;
    void render(Kiln::Graphics& g);
    // The screen rectangle of the animation at the player's time.
    FloatRect out_box() const;
    // The pixel at a point in animation coordinates (mirrored when the
    // player is), drawn in software; 0 without animation.
    std::uint32_t get_pixel(int x, int y) const;
    // The object under a screen point, through the current camera's ray or
    // straight along z without a camera.
    const Object* pick(float x, float y, const Animation::PickCallback& accept = {}) const;

private:
    struct Playing
    {
        boost::weak_ptr<Animation::SoundInfo> info;
        int handle = 0;
    };
    void stop_sounds_with_step(double step);
    void start(const boost::shared_ptr<Animation::SoundInfo>& info, bool fade_in);

    float time_ = 0;
    std::pair<float, float> position_{0, 0};
    float scale_ = 1.0f;
    Kiln::Color colour_{255, 255, 255, 255};
    bool mirrored_ = false;
    bool sounds_enabled_ = true;
    boost::shared_ptr<Animation> animation_;
    int draw_mode_override_ = -1;
    int draw_mode_filter_ = -1;
    float rotation_ = 0;
    std::pair<float, float> pivot_{0, 0};
    std::vector<Playing> playing_sounds_;
    std::map<std::string, boost::shared_ptr<Kiln::Image>> texture_overrides_;
};

} // namespace orvel::kiln::a3d
