/*
 * Draws a resizable frame around a content control by cutting one image into nine parts, each a
 * textured rectangle in an animation. Skin values fill the borders, which cut the image, and the
 * padding, which places the content. Changes mostly set dirty flags; on_draw() calls
 * update_layout(), which rebuilds the parts, fits the tooltip to its content and places the parts
 * as needed before rendering. Flips swap the padding at once and mirror the finished frame through
 * a matrix.
 */
#include "orvel_kiln_gui/widgets/Tooltip.h"

#include <algorithm>
#include <cstdlib>

#include "a3d/Animation.h"
#include "a3d/Object.h"
#include "kiln/graphics/Image.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/KilnPropertyHolder.h"

namespace orvel::kiln {

using orvel::math::Matrix4;

namespace {

// Rounds values from zero upwards to the nearest integer, halves up: 2.4 gives 2 and 2.5 gives 3.
int round_half(float v)
{
    return int(v + 0.5f);
}

// Indexed by PartIndex, so the order must match that enum. The names also serve as keys:
// update_layout() finds each object again by the name given here.
const char* const kPartNames[Tooltip::part_count] = {"left",     "top",       "right",       "bottom",      "left_top",
                                                     "right_top", "left_bottom", "right_bottom", "center"};

// The parts in the order their objects are added.
const Tooltip::PartIndex kObjectOrder[Tooltip::part_count] = {
    Tooltip::left,      Tooltip::top,       Tooltip::right,       Tooltip::bottom,      Tooltip::center,
    Tooltip::left_top,  Tooltip::right_top, Tooltip::left_bottom, Tooltip::right_bottom};

} // namespace

struct Tooltip::Impl
{
    Impl(const std::string& p, const std::string& manager_id)
        : path(p), border_holder(p + "/border", manager_id), padding_holder(p + "/padding", manager_id)
    {
    }

    // Both arrays run left, top, right, bottom. Borders are measured in pixels of the frame image.
    float border[4] = {0, 0, 0, 0};
    int padding[4] = {0, 0, 0, 0};
    boost::shared_ptr<Kiln::Image> frame_image;
    boost::shared_ptr<Control> content;
    std::string path;
    bool mirrored_h = false;
    bool mirrored_v = false;
    Matrix4 mirror = Matrix4::identity();
    // The rectangles cut from the frame image, in its own pixels; they do not change when the
    // tooltip is resized.
    Part parts[part_count];
    // frame_dirty asks for new parts, content_dirty for a new fit to the content, and layout_dirty
    // for placing the parts again.
    bool layout_dirty = true;
    bool frame_dirty = true;
    bool content_dirty = true;
    boost::shared_ptr<a3d::Animation> frame;
    KilnPropertyHolder border_holder;
    KilnPropertyHolder padding_holder;
};

Tooltip::Tooltip(const std::string& property_path, const std::string& property_manager_id)
{
    widget()->mHasAlpha = true;
    // Must exist before the updaters below are made, because they write through impl_.
    impl_ = std::make_unique<Impl>(property_path, property_manager_id);
    Impl& d = *impl_;
    static const char* const kSides[4] = {"left", "top", "right", "bottom"};
    // All borders are read before any padding, since each rounded border is the default for the
    // padding on its side: a border of 7.5 gives a default padding of 8.
    for (int side = 0; side < 4; ++side) {
        const auto set_border = [this, side](const std::string& text) {
            impl_->border[side] = std::strtof(text.c_str(), nullptr);
            impl_->frame_dirty = true;
        };
        d.border_holder.float_value(kSides[side], 0.0f, TextPropertyUpdater::make(set_border));
    }
    for (int side = 0; side < 4; ++side) {
        const auto set_padding = [this, side](const std::string& text) {
            Impl& i = *impl_;
            i.content_dirty = true;
            // 2 - side exchanges 0 and 2, and 4 - side exchanges 1 and 3, the same pairs that the
            // flip methods swap in the stored padding.
            int target = side;
            // While mirrored the sides swap, so the value lands where it shows.
            if (i.mirrored_h && (side == 0 || side == 2))
                target = 2 - side;
            if (i.mirrored_v && (side == 1 || side == 3))
                target = 4 - side;
            i.padding[target] = int(std::strtol(text.c_str(), nullptr, 10));
        };
        d.padding_holder.int_value(kSides[side], round_half(d.border[side]), TextPropertyUpdater::make(set_padding));
    }
    if (Skin* skin = Skin::common_instance())
        if (boost::shared_ptr<Kiln::Image> image = skin->find_image(property_path)) {
            auto view = boost::shared_ptr<Kiln::Image>(new Kiln::Image);
            view->SetParentRect(image, Kiln::Rect(0, 0, image->GetWidth(), image->GetHeight()));
            d.frame_image = view;
        }
    if (d.frame_dirty)
        build_parts_();
}

Tooltip::Tooltip(const std::string& property_path, const boost::shared_ptr<Control>& content,
                 const std::string& property_manager_id)
    : Tooltip(property_path, property_manager_id)
{
    set_content(content);
}

Tooltip::~Tooltip()
{
    // Another control's tooltip may be the one shown; it stays up.
    if (Kiln::WidgetManager* manager = widget()->Manager())
        if (manager->TooltipWidget() == widget())
            manager->RemoveTooltipWidget();
    impl_.reset();
}

void Tooltip::on_hidden() {}

void Tooltip::set_content(const boost::shared_ptr<Control>& content)
{
    if (content)
        attach(content.get());
    // Empty content is accepted; fit_to_content_() then sizes the tooltip from padding and borders
    // alone.
    impl_->content = content;
    fit_to_content_();
}

Control* Tooltip::content() const
{
    return impl_->content.get();
}

void Tooltip::set_frame_image(const boost::shared_ptr<Kiln::Image>& image)
{
    impl_->frame_image = image;
    build_parts_();
}

void Tooltip::flip_horizontally()
{
    Impl& d = *impl_;
    // Swapping the padding moves the content along with the mirrored frame: with 4 on the left and
    // 20 on the right, the content goes from x = 4 to x = 20 and the width stays the same. The
    // borders are not swapped, as the matrix mirrors the whole frame. A second call restores the
    // first state.
    std::swap(d.padding[0], d.padding[2]);
    d.mirrored_h = !d.mirrored_h;
    d.layout_dirty = true;
    if (d.content)
        fit_to_content_();
}

void Tooltip::correct_position(orvel::math::Point2<int>& position)
{
    position.x += offset_.x;
    position.y += offset_.y;
}

void Tooltip::flip_vertically()
{
    Impl& d = *impl_;
    std::swap(d.padding[1], d.padding[3]);
    d.mirrored_v = !d.mirrored_v;
    d.layout_dirty = true;
    if (d.content)
        fit_to_content_();
}

// Counts padding and content but not the minimum set by the borders. With padding 2 + 2, content
// 10 wide and borders 8 + 8 this gives 14, while fit_to_content_() makes the tooltip 16 wide.
orvel::math::Dimensions2<int> Tooltip::needed_dimensions() const
{
    const Impl& d = *impl_;
    const int w = round_half(float(d.padding[0] + d.padding[2]));
    const int h = round_half(float(d.padding[1] + d.padding[3]));
    if (!d.content)
        return {w, h};
    const orvel::math::Dimensions2<int> size = d.content->dimensions();
    return {w + size.width, h + size.height};
}

void Tooltip::fit_to_content_()
{
    Impl& d = *impl_;
    orvel::math::Dimensions2<int> size(0, 0);
    if (d.content) {
        d.content->set_position({round_half(float(d.padding[0])), round_half(float(d.padding[1]))});
        size = d.content->dimensions();
    }
    // The tooltip is at least as large as its two opposite borders together, so the stretched
    // middle parts cannot get a negative size.
    const int w = std::max(round_half(float(d.padding[0] + d.padding[2])) + size.width,
                           round_half(d.border[0] + d.border[2]));
    const int h = std::max(round_half(float(d.padding[1] + d.padding[3])) + size.height,
                           round_half(d.border[1] + d.border[3]));
    set_dimensions({w, h});
    d.layout_dirty = true;
    d.content_dirty = true;
}

void Tooltip::build_parts_()
{
    Impl& d = *impl_;
    // No image means no frame, and on_draw() then draws nothing. frame_dirty is left as it is, so
    // it is not cleared by a build that did not happen.
    if (!d.frame_image) {
        d.frame.reset();
        return;
    }
    const float W = float(d.frame_image->GetWidth()), H = float(d.frame_image->GetHeight());
    const float L = d.border[0], T = d.border[1], R = d.border[2], B = d.border[3];
    // Corners take their size from two borders, edges from one, and the centre gets the rest. For
    // a 32 x 32 image with borders of 8, right is {24, 8, 8, 16} and center is {8, 8, 16, 16}.
    d.parts[left] = {0, T, L, H - T - B};
    d.parts[top] = {L, 0, W - L - R, T};
    d.parts[right] = {W - R, T, R, H - T - B};
    d.parts[bottom] = {L, H - B, W - L - R, B};
    d.parts[center] = {L, T, W - L - R, H - T - B};
    d.parts[left_top] = {0, 0, L, T};
    d.parts[right_top] = {W - R, 0, R, T};
    d.parts[left_bottom] = {0, H - B, L, B};
    d.parts[right_bottom] = {W - R, H - B, R, B};

    auto animation = boost::shared_ptr<a3d::Animation>(new a3d::Animation);
    for (PartIndex index : kObjectOrder) {
        const Part& p = d.parts[index];
        auto object = boost::shared_ptr<a3d::Object>(new a3d::Object);
        object->set_name(kPartNames[index]);
        object->set_kind(0);
        // The mesh is centred on the origin, so an object's position is the centre of its part and
        // scaling grows it evenly to both sides.
        const float x0 = -p.width / 2, x1 = p.width / 2, y0 = -p.height / 2, y1 = p.height / 2;
        // Texture coordinates are fractions of the whole image: a part at x = 24, 8 wide, in an
        // image 32 wide runs from 0.75 to 1.
        const float s0 = p.x / W, t0 = p.y / H, s1 = s0 + p.width / W, t1 = t0 + p.height / H;
        const std::uint32_t white = 0xFFFFFFFFu;
        // The last two vertices repeat two corners, so each of the two triangles has three
        // vertices of its own.
        object->mesh().vertices = {{{x0, y0, 0}, s0, t0, white}, {{x0, y1, 0}, s0, t1, white},
                                   {{x1, y0, 0}, s1, t0, white}, {{x1, y1, 0}, s1, t1, white},
                                   {{x1, y0, 0}, s1, t0, white}, {{x0, y1, 0}, s0, t1, white}};
        object->mesh().indices = {0, 2, 1, 3, 5, 4};
        a3d::Material& material = object->material();
        material.set_alpha(1.0f);
        material.set_draw_mode(0);
        material.set_two_sided(true);
        material.set_diffuse_color(a3d::RgbaF{1.0f, 1.0f, 1.0f, 1.0f});
        material.map().set_image(d.frame_image);
        material.map().set_texture_matrix(Matrix4::identity());
        g::TransformationController& t = object->transformation();
        t.set_rotation(math::Quaternion<float>(0, 0, 0, 0));
        // Part rectangles count y downwards, while the frame's objects have it negated in both
        // scale and position. A part at y = 8 with height 16 therefore spans -8 to -24.
        t.set_scale(math::Vector3<float>(1, -1, 1));
        t.set_base(Matrix4::identity());
        t.set_position(math::Vector3<float>(p.x + p.width / 2, -(p.y + p.height / 2), 0));
        animation->objects.push_back(object);
    }
    d.frame = animation;
    d.layout_dirty = true;
    d.frame_dirty = false;
}

// The order matters: parts first, then the fit to the content, which can change the tooltip's
// size, and last the mirror and the placing, which use that size.
void Tooltip::update_layout()
{
    Impl& d = *impl_;
    if (d.frame_dirty)
        build_parts_();
    if (!d.frame)
        return;
    if (d.content) {
        const orvel::math::Point2<int> position = d.content->position();
        const orvel::math::Dimensions2<int> size = d.content->dimensions();
        // Compares with the values seen last, so content that was resized or moved by other code
        // is noticed without a notification. The fit then puts it back at the padding.
        if (!(size == content_dimensions_) || !(position == content_position_)) {
            content_dimensions_ = size;
            content_position_ = position;
            d.layout_dirty = true;
            d.content_dirty = true;
        }
    }
    if (d.content_dirty && d.content) {
        fit_to_content_();
        // Cleared after the call because fit_to_content_() sets the flag itself.
        d.content_dirty = false;
    }
    const float w = float(dimensions().width), h = float(dimensions().height);
    // Built anew on each pass, since it depends on the current size. The half-size translations
    // around the scale are there to flip about the middle instead of the origin, and one pair
    // serves both directions.
    d.mirror = Matrix4::identity();
    if (d.mirrored_h || d.mirrored_v) {
        d.mirror = d.mirror * Matrix4::translation(-w / 2, -h / 2, 0);
        if (d.mirrored_h)
            d.mirror = d.mirror * Matrix4::scale(-1, 1, 1);
        if (d.mirrored_v)
            d.mirror = d.mirror * Matrix4::scale(1, -1, 1);
        d.mirror = d.mirror * Matrix4::translation(w / 2, h / 2, 0);
    }
    if (d.layout_dirty) {
        const float L = d.border[0], T = d.border[1], R = d.border[2], B = d.border[3];
        // Takes a part's scale and its centre in tooltip pixels, with y downwards, and negates y
        // as build_parts_() does. A name that is not found is skipped.
        const auto place = [&](PartIndex index, float sx, float sy, float cx, float cy) {
            std::vector<boost::shared_ptr<a3d::Object>> found;
            if (d.frame->find_objects(kPartNames[index], found) == 0 || found.empty())
                return;
            g::TransformationController& t = found.front()->transformation();
            t.set_position(math::Vector3<float>(cx, -cy, 0));
            t.set_scale(math::Vector3<float>(sx, -sy, 1));
        };
        const auto pw = [&](PartIndex i) { return d.parts[i].width; };
        const auto ph = [&](PartIndex i) { return d.parts[i].height; };
        // Corners keep scale 1, so they are never stretched; only their distance from each other
        // follows the tooltip's size.
        place(left_top, 1, 1, pw(left_top) / 2, ph(left_top) / 2);
        place(right_top, 1, 1, w - pw(right_top) + pw(right_top) / 2, ph(right_top) / 2);
        place(left_bottom, 1, 1, pw(left_bottom) / 2, h - ph(left_bottom) + ph(left_bottom) / 2);
        // Borrowing the width of right_top and the height of left_bottom is exact, because
        // build_parts_() gives them the same right and bottom borders.
        place(right_bottom, 1, 1, w - pw(right_top) + pw(right_bottom) / 2,
              h - ph(left_bottom) + ph(right_bottom) / 2);
        // Edges stretch along their own side only. In a 100 x 50 tooltip with the 32 x 32 image
        // and borders of 8, left gets sy = 34 / 16 = 2.125 and its centre at y = 8 + 17 = 25.
        const float sx_left = L / pw(left), sy_left = (h - B - T) / ph(left);
        place(left, sx_left, sy_left, pw(left) * sx_left / 2, T + ph(left) * sy_left / 2);
        const float sx_top = (w - R - L) / pw(top), sy_top = T / ph(top);
        place(top, sx_top, sy_top, L + pw(top) * sx_top / 2, ph(top) * sy_top / 2);
        const float sx_right = R / pw(right), sy_right = (h - B - T) / ph(right);
        place(right, sx_right, sy_right, w - R + pw(right) * sx_right / 2, T + ph(right) * sy_right / 2);
        const float sx_bottom = (w - R - L) / pw(bottom), sy_bottom = B / ph(bottom);
        place(bottom, sx_bottom, sy_bottom, L + pw(bottom) * sx_bottom / 2, h - B + ph(bottom) * sy_bottom / 2);
        // The centre stretches both ways: in the same example sx = 84 / 16 = 5.25, with its middle
        // at x = 8 + 42 = 50.
        const float sx_center = (w - R - L) / pw(center), sy_center = (h - B - T) / ph(center);
        place(center, sx_center, sy_center, L + pw(center) * sx_center / 2, T + ph(center) * sy_center / 2);
    }
    d.layout_dirty = false;
    d.frame->reset_render_caches();
}

void Tooltip::on_draw(Kiln::Graphics* graphics)
{
    ProfileScope scope("Tooltip::on_draw");
    if (!impl_->frame || !graphics)
        return;
    // Brings the layout up to date just before rendering, which is why the flips and property
    // updaters need only set flags for the frame.
    update_layout();
    impl_->frame->render(*graphics, impl_->mirror, 0.0f, 255, 255, 255, 255, -1, -1);
}

const Tooltip::Part& Tooltip::part(PartIndex index) const
{
    return impl_->parts[index];
}

const boost::shared_ptr<a3d::Animation>& Tooltip::frame() const
{
    return impl_->frame;
}

const Matrix4& Tooltip::mirror_matrix() const
{
    // Recomputed by update_layout(), so after a flip it holds the earlier matrix until the next
    // layout pass.
    return impl_->mirror;
}

std::array<int, 4> Tooltip::padding() const
{
    // While the tooltip is flipped these are the swapped values, as the content is placed;
    // border() keeps the unflipped order of the image.
    return {impl_->padding[0], impl_->padding[1], impl_->padding[2], impl_->padding[3]};
}

std::array<float, 4> Tooltip::border() const
{
    return {impl_->border[0], impl_->border[1], impl_->border[2], impl_->border[3]};
}

} // namespace orvel::kiln
