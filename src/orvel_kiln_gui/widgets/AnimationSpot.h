#pragma once
// orvel::kiln::AnimationSpot: a spot that plays a frame animation cut from
// one image (the skin's frame table for it: "_anim.dat" or the image's
// grid). A millisecond clock advances with update, picks the frame for the
// current time, and the frame is drawn at the spot's position, optionally
// mirrored, tinted, additive, rotated, scaled, at a sub-pixel position or
// through a 4 x 4 matrix. It plays once or in a loop, forwards or
// backwards, and can be paused. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "a3d/Math3D.h"
#include "kiln/base/Rect.h"
#include "kiln/fonts/BasicSpot.h"

namespace Kiln {
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln {

class AnimationData;

class AnimationSpot : public BasicSpot
{
public:
    AnimationSpot();
    ~AnimationSpot() override;
    // Copies the settings, not the play state (see the assignment).
    AnimationSpot& operator=(const AnimationSpot& other);

    void on_draw(Kiln::Graphics& graphics) override;
    bool update(float seconds) override;
    // A whole-pixel move clears the sub-pixel offset.
    void on_position_changed() override;
    virtual std::unique_ptr<AnimationSpot> clone() const;

    void set_image(const boost::shared_ptr<Kiln::MemoryImage>& image);
    const boost::shared_ptr<Kiln::MemoryImage>& image() const;
    const boost::shared_ptr<AnimationData>& frames() const;
    bool has_image() const;
    int frame_count() const;
    orvel::math::Dimensions2<int> frame_size() const;
    const Kiln::Rect& source_rectangle() const;
    int frame_index() const;

    void set_play_time(float seconds);
    float play_time() const;
    float time() const;
    void set_time(float seconds);
    int frame_duration_ms() const;
    void play();
    void stop();
    void pause();
    void resume();
    bool is_playing() const;
    bool is_stopped() const;

    void set_loop(bool loop);
    bool loop() const;
    void set_mirror(bool mirror);
    bool mirror() const;
    void set_additive(bool additive);
    bool additive() const;
    void set_hide_when_stopped(bool hide);
    // 0 forwards, 1 backwards; others fail on the next clock step.
    void set_direction(int direction);
    int direction() const;
    void set_color(int red, int green, int blue, int alpha);
    // (red, green, blue, alpha).
    std::array<int, 4> color() const;
    void set_alpha(float alpha);
    float alpha() const;
    void set_rotation(float radians);
    float rotation() const;
    void set_scale(float scale);
    float scale() const;
    void set_exact_position(float x, float y);
    std::pair<float, float> exact_position() const;
    void set_transform(const orvel::math::Matrix4& transform);
    const orvel::math::Matrix4& transform() const;
    // Encloses the current frame's corners after the full transformation.
    Kiln::Rect bounding_box() const;

    // The skin's image of the path, then "position", "play_time", "loop" and
    // "additive" from the common property manager.
    void read_properties(const std::string& path);

private:
    bool choose_frame_();
    orvel::math::Matrix4 full_transform_() const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln
