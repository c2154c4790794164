/*
 * Keeps the content position held by the ScrollCallback, the thumb's place between the two arrows
 * and the user's input in step. Content positions run from 0 at the start down to view minus
 * content, so scrolling forward makes them more negative. Scrolling writes the position to the
 * callback and then lets relayout derive the thumb from it; dragging the thumb goes the other way
 * and derives the position from the thumb. on_update polls the arrows for auto-repeat and corrects
 * the position after size changes. Without a callback, handle ignores events.
 */
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"

#include <algorithm>

#include "kiln/fonts/BasicSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/widgets/ImagePushButton.h"
#include "orvel_kiln_gui/controls/InputEvents.h"

namespace orvel::kiln {

using orvel::math::Dimensions2;
using orvel::math::Point2;

struct ScrollBarControl::Impl
{
    explicit Impl(int o) : orientation(o) {}

    int orientation;
    boost::shared_ptr<Kiln::Image> background;
    // Not owned: whoever passes it to set_scrollable must keep it alive or replace it with null
    // first.
    ScrollCallback* callback = nullptr;
    bool laid_out = false;
    // Both delays are in seconds, the unit on_update counts down in; step below is in pixels of
    // content.
    float first_repeat_delay = 0.5f;
    float repeat_interval = 0.1f;
    int step = 20;
    // Above zero while a held arrow waits for its next scroll; exactly zero when no wait is
    // running.
    float repeat_countdown = 0.0f;
    int repeat_x = 0;
    int repeat_y = 0;
    bool thumb_dragging = false;
    // Distance from the thumb's origin to the cursor at the press, so the thumb does not jump
    // under the cursor.
    Point2<int> grab_offset{0, 0};
    ImagePushButton first;
    ImagePushButton second;
    ImagePushButton thumb;
    bool content_dragging = false;
    int last_drag_y = 0;

    // The constructor stores whatever int it gets; with an unknown value layout and thumb handling
    // do nothing, while along and across would treat it as horizontal.
    bool known() const { return orientation == horizontal || orientation == vertical; }
    int along(const Point2<int>& p) const { return orientation == vertical ? p.y : p.x; }
    int across(const Point2<int>& p) const { return orientation == vertical ? p.x : p.y; }
    int along(const Dimensions2<int>& d) const { return orientation == vertical ? d.height : d.width; }
    Point2<int> make(int along_value, int across_value) const
    {
        return orientation == vertical ? Point2<int>(across_value, along_value) : Point2<int>(along_value, across_value);
    }
    // First free pixel after the first arrow, relative to the bar.
    int start() const { return along(first.position()) + along(first.dimensions()); }
    // Pixels the thumb can travel. With a bar of 116 and arrows and thumb of 16, the second arrow
    // sits at 100 and the track is 100 - 16 - 16 = 68.
    int track() const { return along(second.position()) - along(thumb.dimensions()) - start(); }
    // Pixels the content can travel, zero or less when it fits the view. Dereferences callback, so
    // callers check it first.
    int range() const { return along(callback->content_dimensions()) - along(callback->view_dimensions()); }
};

ScrollBarControl::ScrollBarControl(int orientation) : impl_(std::make_unique<Impl>(orientation))
{
    // The buttons are members of Impl, so these pointers stay good only as long as impl_ lives.
    attach(&impl_->first);
    attach(&impl_->second);
    attach(&impl_->thumb);
}

ScrollBarControl::~ScrollBarControl() = default;

namespace {

void layout(ScrollBarControl::ScrollCallback*, ImagePushButton& first, ImagePushButton& second, int orientation,
            const Dimensions2<int>& bar)
{
    // The arrows go to the two ends of the bar, the second one flush with the far edge by its own
    // size, so their dimensions must be set before this is useful.
    first.set_position({0, 0});
    if (orientation == ScrollBarControl::vertical)
        second.set_position({0, bar.height - second.dimensions().height});
    else if (orientation == ScrollBarControl::horizontal)
        second.set_position({bar.width - second.dimensions().width, 0});
}

// Places the thumb from the content position.
void place_thumb(ScrollBarControl::ScrollCallback* callback, int start, int track, int range, int content_along,
                 int across, bool vertical, ImagePushButton& thumb)
{
    if (!callback)
        return;
    // Content that fits puts the thumb at the start and avoids a division by zero.
    const float frac = range > 0 ? float(double(-content_along) / double(range)) : 0.0f;
    // The half rounds to the nearest pixel. With start 16, track 68, range 200 and content at -50,
    // the fraction is 0.25 and the thumb goes to 16 + 17 = 33.
    const int along = start + int(float(track) * frac + 0.5f);
    thumb.set_position(vertical ? Point2<int>(across, along) : Point2<int>(along, across));
}

} // namespace

void ScrollBarControl::relayout()
{
    Impl& d = *impl_;
    if (!d.known())
        return;
    // Arrows first: start() and track() below read their new positions.
    layout(d.callback, d.first, d.second, d.orientation, dimensions());
    // The check is needed here, since range() and content_position() are evaluated before
    // place_thumb can test the pointer.
    if (d.callback)
        place_thumb(d.callback, d.start(), d.track(), d.range(), d.along(d.callback->content_position()),
                    d.across(d.first.position()), d.orientation == vertical, d.thumb);
}

namespace {

// The content follows the thumb.
void follow_thumb(ScrollBarControl::ScrollCallback* callback, int start, int track, int range, int thumb_along,
                  bool vertical)
{
    // A zero track would divide by zero below, and without a range there is nothing to scroll.
    if (!callback || range <= 0 || track == 0)
        return;
    const float frac = float(thumb_along - start) / float(track);
    // Inverse of place_thumb: a thumb at 33 with start 16, track 68 and range 200 gives 0.25 and
    // so -50.
    const int along = -int(frac * float(range) + 0.5f);
    // Only the coordinate along the bar is replaced; the other one keeps its value.
    Point2<int> p = callback->content_position();
    (vertical ? p.y : p.x) = along;
    callback->set_content_position(p);
}

} // namespace

void ScrollBarControl::set_scrollable(ScrollCallback* callback)
{
    impl_->callback = callback;
    relayout();
}

void ScrollBarControl::set_background_image(const boost::shared_ptr<Kiln::Image>& image)
{
    impl_->background = image;
}

namespace {

// Stores the image for one state and sizes the button to it, so the last non-null image decides
// the size. An unknown state changes nothing. The bar is not laid out again here; new sizes count
// from the next relayout.
void set_state_image(ImagePushButton& button, const boost::shared_ptr<Kiln::Image>& image, int state)
{
    switch (state) {
    case 0:
        button.set_normal_image(image);
        break;
    case 1:
        button.set_active_image(image);
        break;
    case 2:
        button.set_selected_image(image);
        break;
    case 3:
        button.set_disabled_image(image);
        break;
    default:
        return;
    }
    if (image)
        button.set_dimensions({image->GetWidth(), image->GetHeight()});
}

} // namespace

void ScrollBarControl::set_arrow_image(const boost::shared_ptr<Kiln::Image>& image, int arrow, int state)
{
    if (arrow == 0)
        set_state_image(impl_->first, image, state);
    else if (arrow == 1)
        set_state_image(impl_->second, image, state);
}

void ScrollBarControl::set_thumb_image(const boost::shared_ptr<Kiln::Image>& image, int state)
{
    set_state_image(impl_->thumb, image, state);
}

namespace {

boost::shared_ptr<Kiln::MemoryImage> blank_face()
{
    auto image = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage);
    image->Create(16, 16);
    image->ClearBits();
    Kiln::Graphics g(image.get());
    g.SetColor(Kiln::Color(212, 208, 200));
    g.FillRect(0, 0, 16, 16);
    return image;
}

void raised_border(Kiln::Graphics& g)
{
    // Light lines along the top and left, grey and then darker ones along the bottom and right,
    // give the raised look.
    g.SetColor(Kiln::Color(255, 255, 255));
    g.DrawLine(1, 1, 14, 1);
    g.DrawLine(1, 1, 1, 14);
    g.SetColor(Kiln::Color(128, 128, 128));
    g.DrawLine(14, 14, 1, 14);
    g.DrawLine(14, 14, 14, 1);
    g.SetColor(Kiln::Color(64, 64, 64));
    g.DrawLine(15, 15, 0, 15);
    g.DrawLine(15, 15, 15, 0);
}

boost::shared_ptr<Kiln::Image> default_thumb()
{
    auto image = blank_face();
    Kiln::Graphics g(image.get());
    raised_border(g);
    return image;
}

// Three lines and a tip point, from the arrow glyph table.
struct Glyph
{
    // Each line is x1, y1, x2, y2 within the 16 by 16 face. For the up arrow the rows span 4 to
    // 10, 5 to 9 and 6 to 8, narrowing to the tip at 7.
    int lines[3][4];
    int tip[2];
};

const Glyph kGlyphs[2][2] = {
    // horizontal: left, right
    {{{{8, 4, 8, 10}, {7, 5, 7, 9}, {6, 6, 6, 8}}, {5, 7}}, {{{6, 4, 6, 10}, {7, 5, 7, 9}, {8, 6, 8, 8}}, {9, 7}}},
    // vertical: up, down
    {{{{4, 9, 10, 9}, {5, 8, 9, 8}, {6, 7, 8, 7}}, {7, 6}}, {{{4, 6, 10, 6}, {5, 7, 9, 7}, {6, 8, 8, 8}}, {7, 9}}},
};

// Builds the face for one arrow and state. States 0 and 1 look the same, state 2 has a flat frame,
// and state 3 has no border. arrow indexes the glyph table directly, so it must be 0 or 1.
boost::shared_ptr<Kiln::Image> default_arrow(int orientation, int arrow, int state)
{
    auto image = blank_face();
    Kiln::Graphics g(image.get());
    if (state == 0 || state == 1) {
        raised_border(g);
    } else if (state == 2) {
        g.SetColor(Kiln::Color(128, 128, 128));
        g.DrawRect(0, 0, 15, 15);
    }
    // Moves the glyph one pixel right and down in state 2, so the arrow looks pushed in.
    const int s = state == 2 ? 1 : 0;
    const Glyph& glyph = kGlyphs[orientation == ScrollBarControl::vertical ? 1 : 0][arrow];
    g.SetColor(Kiln::Color(0, 0, 0));
    for (const auto& line : glyph.lines)
        g.DrawLine(line[0] + s, line[1] + s, line[2] + s, line[3] + s);
    g.FillRect(glyph.tip[0] + s, glyph.tip[1] + s, 1, 1);
    return image;
}

} // namespace

void ScrollBarControl::set_default_images()
{
    // Every image is 16 by 16, so the arrows and the thumb end up that size too.
    for (int state = 0; state < 4; ++state) {
        set_arrow_image(default_arrow(impl_->orientation, 0, state), 0, state);
        set_arrow_image(default_arrow(impl_->orientation, 1, state), 1, state);
        set_thumb_image(default_thumb(), state);
    }
}

// Sums the parts along the bar and takes the largest across it. With the default images a vertical
// bar gets 16 by 48, which leaves a track of zero; the thumb needs a longer bar to move.
Dimensions2<int> ScrollBarControl::preferred_dimensions() const
{
    const Impl& d = *impl_;
    const Dimensions2<int> a = d.first.dimensions(), b = d.second.dimensions(), t = d.thumb.dimensions();
    if (d.orientation == horizontal)
        return {a.width + b.width + t.width, std::max({a.height, b.height, t.height})};
    if (d.orientation == vertical)
        return {std::max({a.width, b.width, t.width}), a.height + b.height + t.height};
    return {0, 0};
}

int ScrollBarControl::orientation() const
{
    return impl_->orientation;
}

// Takes a distance from the content's start and stores it negated and clamped. With view 100 and
// content 200, offset 150 becomes -150, which would leave a gap at the end, so -100 is used. A
// negative offset counts as 0.
void ScrollBarControl::scroll_to(int offset)
{
    Impl& d = *impl_;
    if (!d.callback || !d.known())
        return;
    const int view = d.along(d.callback->view_dimensions());
    const int content = d.along(d.callback->content_dimensions());
    int along = offset >= 0 ? -offset : 0;
    if (view >= content)
        along = 0;
    else if (along + content < view)
        along = view - content;
    const Point2<int> now = d.callback->content_position();
    d.callback->set_content_position(d.make(along, d.across(now)));
    relayout();
}

bool ScrollBarControl::is_offset_visible(int offset)
{
    const Impl& d = *impl_;
    if (!d.callback || !d.known())
        return false;
    // Converts the content offset to view coordinates: offset 150 with content at -100 lies at 50.
    // The view's far edge itself counts as outside.
    const int at = offset + d.along(d.callback->content_position());
    return at >= 0 && at < d.along(d.callback->view_dimensions());
}

// Positive steps move the content back towards its start. Both axes are moved and clamped whatever
// the bar's orientation, and the position is written even when both steps are zero.
void ScrollBarControl::scroll_by(int steps_x, int steps_y, bool update_thumb)
{
    Impl& d = *impl_;
    if (!d.callback)
        return;
    const Point2<int> now = d.callback->content_position();
    const Dimensions2<int> content = d.callback->content_dimensions();
    const Dimensions2<int> view = d.callback->view_dimensions();
    const auto clamp = [](int value, int content_size, int view_size) {
        if (value > 0)
            return 0;
        // Stops the end of the content at the end of the view: with view 100 and content 200, one
        // step of -20 from -90 gives -110 and is held at -100. Content that fits stays at 0.
        if (value + content_size < view_size)
            return content_size > view_size ? view_size - content_size : 0;
        return value;
    };
    const Point2<int> next(clamp(now.x + steps_x * d.step, content.width, view.width),
                           clamp(now.y + steps_y * d.step, content.height, view.height));
    d.callback->set_content_position(next);
    if (update_thumb && (steps_x != 0 || steps_y != 0))
        relayout();
}

AcceptResult ScrollBarControl::accepts(const events::Event& event)
{
    return AcceptResult().set(dynamic_cast<const orvel::kiln::CursorEvent*>(&event) != nullptr);
}

HandleResult ScrollBarControl::handle(const events::Event& event)
{
    Impl& d = *impl_;
    if (!d.callback)
        return false;
    if (const auto* moved = dynamic_cast<const PositionEvent*>(&event)) {
        const Point2<int> cursor = moved->position();
        if (d.thumb_dragging && d.known()) {
            // Turns the cursor into a thumb position relative to the bar by removing the grab
            // offset and the bar's own position.
            int value = d.along(cursor) - d.along(d.grab_offset) - d.along(absolute_position());
            const int end = d.along(d.second.position());
            const int thumb_size = d.along(d.thumb.dimensions());
            // Keeps the thumb between the arrows.
            if (value < d.start())
                value = d.start();
            else if (value + thumb_size > end)
                value = end - thumb_size;
            d.thumb.set_position(d.make(value, d.across(d.thumb.position())));
            // Writes the content position without a relayout, so the thumb stays where the cursor
            // put it and is not moved by rounding.
            follow_thumb(d.callback, d.start(), d.track(), d.range(), value, d.orientation == vertical);
        }
        if (d.content_dragging) {
            // One step per full 5 pixels of movement: 12 pixels down gives 2 steps, which
            // scroll_by turns into 40 pixels.
            const int steps = int(double(cursor.y - d.last_drag_y) / 5.0);
            scroll_by(0, steps, true);
            d.last_drag_y = cursor.y;
        }
        return false;
    }
    if (const auto* press = dynamic_cast<const SelectPressEvent*>(&event)) {
        const Point2<int> cursor = press->position();
        if (d.thumb.inside(cursor)) {
            d.thumb_dragging = true;
            const Point2<int> origin = d.thumb.absolute_position();
            d.grab_offset = Point2<int>(cursor.x - origin.x, cursor.y - origin.y);
        }
        // Pressing inside the scrolled content also starts a drag, for vertical bars only.
        if (d.callback->inside(cursor) && d.orientation == vertical) {
            d.content_dragging = true;
            d.last_drag_y = cursor.y;
        }
        return false;
    }
    // Ends both kinds of drag wherever the cursor is.
    if (dynamic_cast<const SelectReleaseEvent*>(&event)) {
        d.thumb_dragging = false;
        d.content_dragging = false;
        return false;
    }
    // Works over the content as well as over the bar. A delta of 240 gives 2 steps; one below 120
    // gives none, yet the event still counts as handled. This is the only case that returns true.
    if (const auto* wheel = dynamic_cast<const WheelEvent*>(&event)) {
        const Point2<int> cursor = wheel->position();
        if (d.callback->inside(cursor) || inside(cursor)) {
            // Always along y, also for a horizontal bar.
            scroll_by(0, wheel->delta() / 120, true);
            return true;
        }
        return false;
    }
    return false;
}

void ScrollBarControl::on_update(float seconds)
{
    ProfileScope scope("ScrollBarControl::on_update");
    Impl& d = *impl_;
    // The first update does a layout, which picks up images and sizes set since construction.
    if (!d.laid_out) {
        d.laid_out = true;
        relayout();
    }
    const bool first_held = d.first.state() == BasicButton::State::selected;
    const bool second_held = d.second.state() == BasicButton::State::selected;
    bool first_repeat = true;
    bool cancelled = false;
    // While an arrow is held the wait runs down by the frame time. When it expires, the zero set
    // here lets the block below start the next wait, with the shorter interval because
    // first_repeat is false.
    if (d.repeat_countdown > 0.0f) {
        if (first_held || second_held) {
            d.repeat_countdown -= seconds;
            if (d.repeat_countdown <= 0.0f) {
                d.repeat_countdown = 0.0f;
                first_repeat = false;
                scroll_by(d.repeat_x, d.repeat_y, true);
                d.repeat_x = 0;
                d.repeat_y = 0;
            }
        } else {
            // Letting go drops the wait, so the next press scrolls at once and gets the longer
            // first delay again.
            d.repeat_countdown = 0.0f;
            d.repeat_x = 0;
            d.repeat_y = 0;
            cancelled = true;
        }
    }
    // The exact comparison works because expiry and release both assign zero. A new hold enters
    // here directly: it scrolls at once and then waits 0.5 seconds.
    if (!cancelled && d.repeat_countdown == 0.0f && d.known()) {
        // The first arrow wins if both are held.
        const int step = first_held ? 1 : (second_held ? -1 : 0);
        if (step != 0) {
            (d.orientation == vertical ? d.repeat_y : d.repeat_x) = step;
            d.repeat_countdown = first_repeat ? d.first_repeat_delay : d.repeat_interval;
            scroll_by(d.repeat_x, d.repeat_y, true);
        }
    }
    // The rest corrects the position when content or view changed size without any input. If
    // content shrinks from 200 to 150 with view 100 at position -100, a gap would show, so the
    // position becomes -50.
    if (!d.callback || !d.known())
        return;
    const int content = d.along(d.callback->content_dimensions());
    const int view = d.along(d.callback->view_dimensions());
    const Point2<int> now = d.callback->content_position();
    int along = d.along(now);
    if (content < view && along != 0)
        along = 0;
    else if (content >= view && along + content < view)
        along = view - content;
    else
        return;
    d.callback->set_content_position(d.make(along, d.across(now)));
    relayout();
}

void ScrollBarControl::on_draw(Kiln::Graphics* graphics)
{
    draw_image(impl_->background.get(), graphics, 0, 0);
}

void ScrollBarControl::on_dimensions_changed()
{
    Control::on_dimensions_changed();
    // relayout dereferences impl_ without a check, so it is tested here.
    if (impl_)
        relayout();
}

void ScrollBarControl::on_enabled_changed()
{
    relayout();
    const bool on = enabled();
    // The buttons hold their own enabled state, so the bar's value is passed on to each of them.
    impl_->thumb.set_enabled(on);
    impl_->first.set_enabled(on);
    impl_->second.set_enabled(on);
}

ImagePushButton& ScrollBarControl::first_arrow()
{
    return impl_->first;
}

ImagePushButton& ScrollBarControl::second_arrow()
{
    return impl_->second;
}

ImagePushButton& ScrollBarControl::thumb()
{
    return impl_->thumb;
}

} // namespace orvel::kiln
