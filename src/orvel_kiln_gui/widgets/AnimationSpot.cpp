/*
 * Plays a sprite sheet: a millisecond clock is turned into a frame index, the index into a source
 * rectangle, and on_draw paints that rectangle at the spot's position. set_image finds the frame
 * layout, set_play_time divides the time over its frames, and play, stop, set_time and update move
 * the clock and call choose_frame_. Set the image before the play time, then call update with the
 * elapsed seconds. Drawing off the pixel grid and bounding_box both take their placement from
 * full_transform_.
 */
#include "orvel_kiln_gui/widgets/AnimationSpot.h"

#include <algorithm>
#include <cmath>

#include "a3d/AnimationData.h"
#include "kiln/base/Transform2D.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Exception.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {

using orvel::math::Matrix4;

namespace {

// Rounds to the nearest millisecond for times from 0 up: 0.0166 s becomes 16.6 + 0.5, cut to 17.
// The half also keeps a time stored as a float from losing a millisecond when it is converted
// back.
int to_ms(float seconds)
{
    return int(seconds * 1000.0f + 0.5f);
}

// Milliseconds per frame when the play time gives none, so that choose_frame_ can still step
// through the frames.
constexpr int kDefaultFrameDuration = 100;
constexpr int kAdditiveDrawMode = 1;

} // namespace

// Times are held in milliseconds, while the public methods take and return seconds.
struct AnimationSpot::Impl
{
    boost::shared_ptr<Kiln::MemoryImage> image;
    // The layout of image; set_image replaces the two together.
    boost::shared_ptr<AnimationData> frames;
    int time = 0;
    int play_time = 0;
    int frame_duration = 0;
    Kiln::Rect source;
    // -1 until a frame is chosen, which keeps on_draw and bounding_box from using source.
    int frame_index = -1;
    // pause leaves playing set, so a paused spot stays visible. With playing and stopped both
    // false the spot is waiting to be started and is not drawn.
    bool playing = false;
    bool stopped = false;
    bool paused = false;
    bool loop = false;
    bool mirror = false;
    bool additive = false;
    bool hide_when_stopped = true;
    // 0 runs the clock forwards, 1 backwards; update throws on other values while playing.
    int direction = 0;
    int red = 255, green = 255, blue = 255, alpha = 255;
    float rotation = 0.0f;
    float scale = 1.0f;
    // The part of the position that the base class's whole pixels cannot hold.
    float sub_x = 0.0f, sub_y = 0.0f;
    Matrix4 transform = Matrix4::identity();
    bool transform_is_identity = true;
};

AnimationSpot::AnimationSpot() : impl_(std::make_unique<Impl>()) {}

AnimationSpot::~AnimationSpot() = default;

AnimationSpot& AnimationSpot::operator=(const AnimationSpot& other)
{
    if (this == &other)
        return *this;
    Impl& d = *impl_;
    const Impl& o = *other.impl_;
    // Playback is not copied. Clearing the flags before set_image also keeps it from choosing a
    // frame, so the copy waits for play.
    d.playing = d.stopped = d.paused = false;
    d.time = 0;
    d.play_time = 0;
    if (o.image) {
        set_image(o.image);
        // Must follow set_image, because the time per frame depends on the new frame count.
        set_play_time(float(o.play_time) / 1000.0f);
    }
    d.loop = o.loop;
    d.hide_when_stopped = o.hide_when_stopped;
    d.direction = o.direction;
    if (o.additive)
        d.additive = true;
    d.alpha = o.alpha;
    // set_image has just set the size to that of a frame, so the other spot's own size is restored
    // after it.
    set_dimensions(other.dimensions());
    const auto [x, y] = other.exact_position();
    set_exact_position(x, y);
    d.rotation = o.rotation;
    d.scale = o.scale;
    set_transform(o.transform);
    return *this;
}

std::unique_ptr<AnimationSpot> AnimationSpot::clone() const
{
    auto copy = std::make_unique<AnimationSpot>();
    *copy = *this;
    return copy;
}

void AnimationSpot::on_position_changed()
{
    impl_->sub_x = 0.0f;
    impl_->sub_y = 0.0f;
}

void AnimationSpot::set_image(const boost::shared_ptr<Kiln::MemoryImage>& image)
{
    Impl& d = *impl_;
    d.image = image;
    d.frames.reset();
    if (image) {
        if (Skin* skin = Skin::instance())
            d.frames = skin->animation_data(*image);
        else // no skin yet: the image's own grid, as the skin would give
            d.frames = boost::shared_ptr<AnimationData>(new AnimationRegularData(*image));
    }
    // Forgetting the old index makes choose_frame_ accept even the same number as a change and
    // read its rectangle from the new layout.
    d.frame_index = -1;
    d.source = Kiln::Rect();
    if (d.frames) {
        const auto size = d.frames->frame_size();
        set_dimensions({size.first, size.second});
    }
    // A running spot shows the new image at its present time at once; otherwise no frame is chosen
    // until play, stop or set_time.
    if (d.playing && !d.paused)
        choose_frame_();
}

const boost::shared_ptr<Kiln::MemoryImage>& AnimationSpot::image() const
{
    return impl_->image;
}

const boost::shared_ptr<AnimationData>& AnimationSpot::frames() const
{
    return impl_->frames;
}

bool AnimationSpot::has_image() const
{
    return bool(impl_->image);
}

int AnimationSpot::frame_count() const
{
    return impl_->frames ? impl_->frames->frame_count() : 0;
}

orvel::math::Dimensions2<int> AnimationSpot::frame_size() const
{
    if (!impl_->frames)
        return {0, 0};
    const auto size = impl_->frames->frame_size();
    return {size.first, size.second};
}

const Kiln::Rect& AnimationSpot::source_rectangle() const
{
    return impl_->source;
}

int AnimationSpot::frame_index() const
{
    return impl_->frame_index;
}

// Divides the time evenly: 0.25 s over 3 frames is 83 ms each. With no frames or a play time of 0
// the default duration is used. The frame count is read here only, so call this again after a new
// image.
void AnimationSpot::set_play_time(float seconds)
{
    Impl& d = *impl_;
    d.play_time = to_ms(seconds);
    const int count = frame_count();
    d.frame_duration = count > 0 ? int(double(d.play_time) / double(count) + 0.5) : 0;
    if (d.frame_duration == 0)
        d.frame_duration = kDefaultFrameDuration;
}

float AnimationSpot::play_time() const
{
    return float(impl_->play_time) / 1000.0f;
}

float AnimationSpot::time() const
{
    return float(impl_->time) / 1000.0f;
}

int AnimationSpot::frame_duration_ms() const
{
    return impl_->frame_duration;
}

// Returns true only when the frame changed. The index is capped at the last frame: with 4 frames
// in 1000 ms, 600 ms gives frame 2, but the end at 1000 ms divides to 4 and is cut to 3. With no
// frames the source stays as it was.
bool AnimationSpot::choose_frame_()
{
    Impl& d = *impl_;
    const int count = frame_count();
    int index = d.frame_duration != 0 ? d.time / d.frame_duration : 0;
    index = std::min(index, count - 1);
    if (count <= 0 || index == d.frame_index)
        return false;
    d.frame_index = index;
    const AnimationData::Frame& f = d.frames->frame(index);
    d.source = Kiln::Rect(f.left, f.top, f.right - f.left, f.bottom - f.top);
    return true;
}

void AnimationSpot::set_time(float seconds)
{
    impl_->time = to_ms(seconds);
    choose_frame_();
    update(0.0f);
}

// Starts again from time 0 even when already playing, and ends a pause. Without an image the flags
// stay untouched.
void AnimationSpot::play()
{
    if (!impl_->image)
        return;
    impl_->time = 0;
    choose_frame_();
    update(0.0f);
    impl_->playing = true;
    impl_->stopped = false;
    impl_->paused = false;
}

void AnimationSpot::stop()
{
    // Cleared first, so the update below returns at once; this also ends the recursion when update
    // itself calls stop.
    impl_->playing = false;
    impl_->stopped = true;
    impl_->time = 0;
    // Back at time 0, so a spot that stays visible after stopping rests on its first frame.
    choose_frame_();
    update(0.0f);
}

void AnimationSpot::pause()
{
    impl_->paused = true;
}

void AnimationSpot::resume()
{
    impl_->paused = false;
}

bool AnimationSpot::is_playing() const
{
    return impl_->playing && !impl_->paused;
}

bool AnimationSpot::is_stopped() const
{
    return impl_->stopped;
}

// Returns true when the frame changed or a play without loop came to its end; false while paused,
// not playing or without an image.
bool AnimationSpot::update(float seconds)
{
    Impl& d = *impl_;
    if (!d.image || !d.playing || d.paused)
        return false;
    const int ms = to_ms(seconds);
    if (d.direction == 0) {
        d.time += ms;
        if (d.time > d.play_time) {
            if (d.loop) {
                // The overshoot is dropped: at 990 of 1000 ms, a step of 17 ms restarts at 0, not
                // at 7.
                d.time = 0;
            } else {
                // Set exactly to the end, which does not count as past it, so the nested update
                // cannot enter this branch again. stop then rewinds to 0.
                d.time = d.play_time;
                choose_frame_();
                update(0.0f);
                stop();
                return true;
            }
        }
    } else if (d.direction == 1) {
        d.time -= ms;
        if (d.time < 0) {
            if (d.loop) {
                d.time = d.play_time;
            } else {
                set_time(0.0f);
                stop();
                return true;
            }
        }
    } else {
        throw orvel::Exception("NOT IMPLEMENTED");
    }
    return choose_frame_();
}

void AnimationSpot::set_loop(bool loop)
{
    impl_->loop = loop;
}

bool AnimationSpot::loop() const
{
    return impl_->loop;
}

void AnimationSpot::set_mirror(bool mirror)
{
    impl_->mirror = mirror;
}

bool AnimationSpot::mirror() const
{
    return impl_->mirror;
}

void AnimationSpot::set_additive(bool additive)
{
    impl_->additive = additive;
}

bool AnimationSpot::additive() const
{
    return impl_->additive;
}

void AnimationSpot::set_hide_when_stopped(bool hide)
{
    impl_->hide_when_stopped = hide;
}

void AnimationSpot::set_direction(int direction)
{
    impl_->direction = direction;
}

int AnimationSpot::direction() const
{
    return impl_->direction;
}

void AnimationSpot::set_color(int red, int green, int blue, int alpha)
{
    impl_->red = red;
    impl_->green = green;
    impl_->blue = blue;
    impl_->alpha = alpha;
}

std::array<int, 4> AnimationSpot::color() const
{
    return {impl_->red, impl_->green, impl_->blue, impl_->alpha};
}

void AnimationSpot::set_alpha(float alpha)
{
    // Rounded, then clamped: 0.5 becomes 128, and 1.2 becomes 306 before it is cut to 255.
    impl_->alpha = std::clamp(int(alpha * 255.0f + 0.5f), 0, 255);
}

float AnimationSpot::alpha() const
{
    return impl_->alpha == 255 ? 1.0f : float(impl_->alpha) / 255.0f;
}

void AnimationSpot::set_rotation(float radians)
{
    impl_->rotation = radians;
}

float AnimationSpot::rotation() const
{
    return impl_->rotation;
}

void AnimationSpot::set_scale(float scale)
{
    impl_->scale = scale;
}

float AnimationSpot::scale() const
{
    return impl_->scale;
}

void AnimationSpot::set_exact_position(float x, float y)
{
    const int whole_x = int(x), whole_y = int(y);
    // Comes before the fractions are written, because on_position_changed zeroes them. For x =
    // 10.75 the base gets 10 and sub_x 0.75; for -1.25 they are -1 and -0.25.
    set_position({whole_x, whole_y});
    impl_->sub_x = x - float(whole_x);
    impl_->sub_y = y - float(whole_y);
}

std::pair<float, float> AnimationSpot::exact_position() const
{
    return {float(position().x) + impl_->sub_x, float(position().y) + impl_->sub_y};
}

void AnimationSpot::set_transform(const Matrix4& transform)
{
    impl_->transform = transform;
    // Remembered so that on_draw can choose its route without comparing matrices.
    impl_->transform_is_identity = transform == Matrix4::identity();
}

const Matrix4& AnimationSpot::transform() const
{
    return impl_->transform;
}

// Maps the source rectangle's own coordinates to the screen; the caller must make sure a frame is
// chosen. Steps apply from left to right: the cell's centre moves to the origin, is scaled,
// mirrored and turned there, and moves back before the extra transform. Mirrored in a cell 40
// wide, a source 20 wide at offset 4 has its edges at -16 and 4, flipped to 16 and -4, so it
// covers 16 to 36 from the spot's x.
Matrix4 AnimationSpot::full_transform_() const
{
    const Impl& d = *impl_;
    const orvel::math::Dimensions2<int> cell = frame_size();
    const AnimationData::Frame& f = d.frames->frame(d.frame_index);
    const auto [x, y] = exact_position();
    Matrix4 m = Matrix4::translation(float(f.offset_x) - float(cell.width) / 2.0f,
                                     float(f.offset_y) - float(cell.height) / 2.0f, 0.0f);
    m = m * Matrix4::scale(d.mirror ? -d.scale : d.scale, d.scale, 1.0f);
    // A rotation about (0, 0, -1) is the negative rotation about z.
    m = m * Matrix4::rotation_z(-d.rotation);
    m = m * Matrix4::translation(x + float(cell.width) / 2.0f, y + float(cell.height) / 2.0f, 0.0f);
    return m * d.transform;
}

Kiln::Rect AnimationSpot::bounding_box() const
{
    const Impl& d = *impl_;
    // No frame chosen means no source to measure, and full_transform_ would ask for frame -1.
    if (!d.frames || d.frame_index < 0 || d.frame_index >= frame_count())
        return Kiln::Rect();
    const Matrix4 m = full_transform_();
    const float w = float(d.source.mWidth), h = float(d.source.mHeight);
    const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    // Starts inside out, so the first corner replaces all four limits. All corners are needed
    // because a rotation can make any of them the outermost.
    float min_x = 1e30f, min_y = 1e30f, max_x = -1e30f, max_y = -1e30f;
    for (const auto& c : corners) {
        float out[4];
        m.transform(c[0], c[1], 0.0f, out);
        min_x = std::min(min_x, out[0]);
        max_x = std::max(max_x, out[0]);
        min_y = std::min(min_y, out[1]);
        max_y = std::max(max_y, out[1]);
    }
    // Edges are cut to whole pixels before subtracting: 10.6 to 30.2 gives left 10 and width 20.
    return Kiln::Rect(int(min_x), int(min_y), int(max_x) - int(min_x), int(max_y) - int(min_y));
}

void AnimationSpot::on_draw(Kiln::Graphics& g)
{
    ProfileScope scope("AnimationSpot::on_draw()");
    Impl& d = *impl_;
    if (!visible() || !d.image || !d.frames || d.frame_index < 0)
        return;
    // Tests playing rather than is_playing(), so a pause freezes the picture instead of hiding it.
    if (!(d.playing || (d.stopped && !d.hide_when_stopped)))
        return;
    // Saved because the graphics object is shared with whatever draws next; the end of the method
    // restores what was changed.
    const int old_mode = g.GetDrawMode();
    const Kiln::Color old_color = g.GetColor();
    const bool old_colorize = g.GetColorizeImages();
    if (d.additive)
        g.SetDrawMode(kAdditiveDrawMode);
    const bool tint = !(d.red == 255 && d.green == 255 && d.blue == 255 && d.alpha == 255);
    if (tint) {
        g.SetColor(Kiln::Color(d.red, d.green, d.blue, d.alpha));
        g.SetColorizeImages(true);
    }
    const AnimationData::Frame& f = d.frames->frame(d.frame_index);
    // A general matrix needs the transformed route. Rotation, scale or a fractional position can
    // use Transform2D, and the last route draws at whole pixels.
    if (!d.transform_is_identity) {
        draw_image_transformed(&g, d.image.get(), d.source, full_transform_());
    } else if (d.rotation != 0.0f || d.scale != 1.0f || d.sub_x != 0.0f || d.sub_y != 0.0f) {
        float centre[4];
        // The transform below turns and scales about the source's centre, so only that point is
        // taken from the full matrix.
        full_transform_().transform(float(d.source.mWidth) / 2.0f, float(d.source.mHeight) / 2.0f, 0.0f, centre);
        Kiln::Transform2D transform;
        transform.Scale(d.mirror ? -d.scale : d.scale, d.scale);
        // Takes the angle unnegated, while full_transform_ negates it for rotation_z.
        transform.Rotate(d.rotation);
        transform.Translate(centre[0], centre[1]);
        g.DrawImageTransform_src(d.image.get(), transform, d.source, 0.0f, 0.0f, true);
    } else {
        int offset_x = f.offset_x;
        // Mirroring swaps the margins of the cell: with a cell of 40, a source of 20 and an offset
        // of 4, the left margin becomes 16, as in full_transform_.
        if (d.mirror)
            offset_x = frame_size().width - d.source.mWidth - f.offset_x;
        g.DrawImageMirror_src(d.image.get(), position().x + offset_x, position().y + f.offset_y, d.source, d.mirror);
    }
    if (d.additive)
        g.SetDrawMode(old_mode);
    if (tint) {
        g.SetColor(old_color);
        g.SetColorizeImages(old_colorize);
    }
}

void AnimationSpot::read_properties(const std::string& path)
{
    Skin* skin = Skin::instance();
    if (skin) {
        // Skin::image throws "Image resource not found" for a missing image.
        boost::shared_ptr<Kiln::Image> image = skin->image(path);
        // An image that is not a MemoryImage casts to null and clears the spot's image. Without a
        // skin this step is skipped and the present image stays.
        set_image(boost::dynamic_pointer_cast<Kiln::MemoryImage>(image));
    }
    // Local to this call, so the properties are read once here.
    KilnPropertyHolder holder(path, std::string(kCommonPropertyManagerId));
    set_position(holder.value(std::string("position"), orvel::math::Point2<int>(0, 0)));
    // After set_image, so that the time is divided over the loaded frames.
    set_play_time(holder.float_value("play_time", 0.0f));
    set_loop(holder.bool_value("loop", false));
    if (holder.bool_value("additive", false))
        set_additive(true);
}

} // namespace orvel::kiln
