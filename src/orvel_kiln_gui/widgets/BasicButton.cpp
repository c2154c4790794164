/*
 * Cursor events enter through handle, which tests them against inside and keeps the hover and
 * press flags in Impl. Each change of a flag there calls a virtual notification, whose base
 * version plays the event sound or runs a stored callback. The same flags feed state, tooltip and
 * the setters, so code can drive the button without a cursor. The hand cursor is either left to
 * the widget or switched by handle itself; in the second case hand_shown records that a reset is
 * owed, and hiding, disabling or destroying the button pays it.
 */
#include "orvel_kiln_gui/widgets/BasicButton.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_sound/SoundFunctions.h"

namespace orvel::kiln {

namespace {

constexpr int kNormalCursor = 0;
constexpr int kHandCursor = 1;

void set_cursor_kind(int kind)
{
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        app->SetCursorKind(kind);
}

// Answers the normal cursor when there is no application, so the check in handle then sees a
// mismatch with the hand.
int cursor_kind()
{
    Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? app->GetCursorKind() : kNormalCursor;
}

} // namespace

struct BasicButton::Impl
{
    Callback press_callback;
    Callback alternate_callback;
    ActivationCallback activation_callback;
    bool selected = false;
    bool active = false;
    // Null means the hit area is whatever Control::inside accepts.
    boost::shared_ptr<Kiln::MemoryImage> input_mask;
    // Kept with "%state%" unreplaced; empty means there is no sound file to play.
    std::string sound_path;
    SoundFunction sound_function;
    // True when handle switches the cursor itself; false leaves the cursor to the widget.
    bool own_hand_cursor = false;
    // Set when this button has put up the hand, so it resets a cursor it changed and not somebody
    // else's.
    bool hand_shown = false;
    // Set by a hover or a press and cleared when the hover ends; owners may overwrite it through
    // set_touched.
    bool touched = false;
};

BasicButton::BasicButton() : impl_(std::make_unique<Impl>())
{
    set_hand_cursor(true);
}

BasicButton::BasicButton(Control* parent, const std::string& property_path, const std::string& property_manager_id)
    : Control(parent, property_path, property_manager_id), impl_(std::make_unique<Impl>())
{
    load_skin_(property_path);
    set_hand_cursor(true);
}

BasicButton::~BasicButton()
{
    // Nobody would send this button a leaving move any more, so a hand it still shows is taken
    // down here.
    if (impl_->own_hand_cursor && impl_->hand_shown)
        set_cursor_kind(kNormalCursor);
}

// Without a skin the button keeps no mask and no sound path.
void BasicButton::load_skin_(const std::string& path)
{
    Skin* skin = Skin::instance();
    if (!skin)
        return;
    if (boost::shared_ptr<Kiln::Image> image = skin->find_image(path + "/input_mask")) {
        // A memory copy, so the hit test can read pixels whatever kind of
        // image the skin holds.
        auto mask = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage);
        mask->Create(image->GetWidth(), image->GetHeight());
        {
            // The inner block ends the drawing object before the finished mask is stored.
            Kiln::Graphics graphics(mask.get());
            graphics.DrawImage(image.get(), 0, 0);
        }
        impl_->input_mask = mask;
    }
    // Asked first, so that a skin without a sound leaves the path empty, which play_event_sound
    // treats as a case of its own.
    if (skin->value_exist(path + "/sound", "path"))
        impl_->sound_path = skin->path(path + "/sound");
}

bool BasicButton::inside(const orvel::math::Point2<int>& point)
{
    if (!impl_->input_mask)
        return Control::inside(point);
    if (!Control::inside(point))
        return false;
    // The mask is indexed from the control's top left corner: with the origin at (100, 50), the
    // point (112, 58) reads mask pixel (12, 8).
    const orvel::math::Point2<int> origin = absolute_position();
    const int x = point.x - origin.x;
    const int y = point.y - origin.y;
    // The mask may be smaller than the control; the part it does not cover counts as outside, and
    // GetPixel is not asked for it.
    if (x < 0 || y < 0 || x >= impl_->input_mask->GetWidth() || y >= impl_->input_mask->GetHeight())
        return false;
    // Any alpha above zero is a hit, so a faint edge pixel with alpha 1 still reacts.
    return impl_->input_mask->GetPixel(x, y).GetAlpha() != 0;
}

boost::shared_ptr<Control> BasicButton::tooltip()
{
    if (!impl_->active)
        return {};
    return Control::tooltip();
}

AcceptResult BasicButton::accepts(const events::Event& event)
{
    return AcceptResult().set(dynamic_cast<const orvel::kiln::CursorEvent*>(&event) != nullptr);
}

// An event that was already handled cannot start a hover or a press here, but it still ends them:
// a handled move drops the hover and a handled release clears the selection. The flags change
// before the notification, except on release.
HandleResult BasicButton::handle(const events::Event& event)
{
    Impl& d = *impl_;
    HandleResult result(false);
    const bool handled = event.handled() != 0;
    if (const auto* moved = dynamic_cast<const PositionEvent*>(&event)) {
        const bool in = inside(moved->position());
        if (in && !handled) {
            if (!d.active) {
                d.touched = true;
                d.active = true;
                on_activated();
            }
            // Set for every unhandled move inside, not just the one that starts the hover.
            result.set(true);
        } else if (d.active) {
            d.touched = false;
            d.active = false;
            on_deactivated();
        }
        if (d.own_hand_cursor) {
            if (!handled && in) {
                // The cursor kind is read back because other code may have changed it since; the
                // hand is then set again although hand_shown is already true.
                if (!(d.hand_shown && cursor_kind() == kHandCursor)) {
                    set_cursor_kind(kHandCursor);
                    d.hand_shown = true;
                }
            } else if (d.hand_shown) {
                set_cursor_kind(kNormalCursor);
                d.hand_shown = false;
            }
        }
        return result;
    }
    if (const auto* press = dynamic_cast<const SelectPressEvent*>(&event)) {
        if (handled || !inside(press->position()))
            return result;
        d.touched = true;
        // A press is a toggle: if the button is still selected from before, for example through
        // set_selected(true), this press deselects it.
        const bool was_selected = d.selected;
        d.selected = !was_selected;
        if (was_selected)
            on_deselected();
        else
            on_selected();
        return result.set(true);
    }
    if (const auto* release = dynamic_cast<const SelectReleaseEvent*>(&event)) {
        // A release counts when the button is selected, so one whose press began elsewhere passes
        // through untouched.
        if (!d.selected)
            return result;
        if (!handled) {
            // Press on the button, drag off and release: on_press is skipped, yet the release is
            // consumed and the button deselected. When released inside, on_press runs first and
            // still sees selected() true.
            if (inside(release->position()))
                on_press();
            result.set(true);
        }
        // selected() still answers true inside on_deselected.
        on_deselected();
        d.selected = false;
        return result;
    }
    // The alternate press stands alone: it neither needs nor changes the selected flag.
    if (const auto* open = dynamic_cast<const OpenEventA*>(&event)) {
        if (!handled && inside(open->position())) {
            on_alternate_press();
            result.set(true);
        }
        return result;
    }
    return result;
}

void BasicButton::restore_pointer_()
{
    if (impl_->own_hand_cursor && impl_->hand_shown) {
        set_cursor_kind(kNormalCursor);
        impl_->hand_shown = false;
    }
}

void BasicButton::on_enabled_changed()
{
    Control::on_enabled_changed();
    if (enabled())
        return;
    // Disabling ends a hover aloud, with sound and activation callback, unlike hiding.
    if (impl_->active) {
        impl_->touched = false;
        impl_->active = false;
        on_deactivated();
    }
    restore_pointer_();
}

void BasicButton::on_visibility_changed()
{
    Control::on_visibility_changed();
    if (visible())
        return;
    // Must come before the flags are cleared, since it relies on hand_shown to know that a reset
    // is owed.
    restore_pointer_();
    if (impl_->active) {
        // Quietly: a hidden button tells nobody.
        impl_->active = false;
        impl_->selected = false;
        impl_->hand_shown = false;
        impl_->touched = false;
    }
}

void BasicButton::on_selected()
{
    play_event_sound("selected");
}

void BasicButton::on_deselected()
{
    play_event_sound("deselected");
}

// The sound comes before the callback. An override that does not call this version loses both.
void BasicButton::on_activated()
{
    play_event_sound("activated");
    if (impl_->activation_callback)
        impl_->activation_callback(true);
}

void BasicButton::on_deactivated()
{
    play_event_sound("deactivated");
    if (impl_->activation_callback)
        impl_->activation_callback(false);
}

void BasicButton::on_press()
{
    if (impl_->press_callback)
        impl_->press_callback();
}

void BasicButton::on_alternate_press()
{
    if (impl_->alternate_callback)
        impl_->alternate_callback();
}

void BasicButton::play_event_sound(const std::string& event_name)
{
    // Without a path the sound function gets the bare event name, such as "selected"; without a
    // function either, the button is silent.
    if (impl_->sound_path.empty()) {
        if (impl_->sound_function)
            impl_->sound_function(event_name);
        return;
    }
    // A copy, because the replacement is made in place and the stored path must keep its marker
    // for the next event. "ui/%state%.ogg" becomes "ui/activated.ogg" for "activated".
    std::string path = impl_->sound_path;
    orvel::NarrowTextParams params;
    params.set_text("%state%", event_name);
    params.apply(path);
    if (impl_->sound_function) {
        impl_->sound_function(path);
        return;
    }
    // Looked up only: the path comes from skin content, so a missing sound
    // must never make the service write a placeholder file for it.
    sound::play_sound_file(path, false, false);
}

void BasicButton::set_callback(const Callback& callback)
{
    impl_->press_callback = callback;
}

void BasicButton::set_alternate_callback(const Callback& callback)
{
    impl_->alternate_callback = callback;
}

void BasicButton::set_activation_callback(const ActivationCallback& callback)
{
    impl_->activation_callback = callback;
}

void BasicButton::set_sound_function(const SoundFunction& function)
{
    impl_->sound_function = function;
}

// Returned by reference, so assigning to it replaces the callback. Test it before calling: an
// empty boost::function throws when called.
BasicButton::Callback& BasicButton::callback()
{
    return impl_->press_callback;
}

void BasicButton::set_sound(const std::string& path)
{
    impl_->sound_path = path;
}

const std::string& BasicButton::sound() const
{
    return impl_->sound_path;
}

void BasicButton::set_input_mask(const boost::shared_ptr<Kiln::MemoryImage>& mask)
{
    impl_->input_mask = mask;
    if (mask) {
        // With its own cursor the button shows the hand through inside, hence over the mask's
        // visible pixels and not its whole rectangle.
        clear_hand_cursor();
        impl_->own_hand_cursor = true;
    } else {
        set_hand_cursor(true);
    }
}

const boost::shared_ptr<Kiln::MemoryImage>& BasicButton::input_mask() const
{
    return impl_->input_mask;
}

void BasicButton::enable_hand_cursor()
{
    clear_hand_cursor();
    impl_->own_hand_cursor = true;
}

void BasicButton::use_widget_hand_cursor()
{
    set_hand_cursor(true);
    // From here on handle leaves the cursor alone.
    impl_->own_hand_cursor = false;
}

bool BasicButton::selected() const
{
    return impl_->selected;
}

bool BasicButton::active() const
{
    return impl_->active;
}

// The first match wins: disabled, then selected, then active. A hovered button that is held down
// therefore reports selected.
BasicButton::State BasicButton::state() const
{
    if (!enabled())
        return State::disabled;
    if (impl_->selected)
        return State::selected;
    if (impl_->active)
        return State::active;
    return State::normal;
}

void BasicButton::set_selected(bool select)
{
    if (impl_->selected == select)
        return;
    // Stored before the notifications, so on_deselected sees selected() false here, while on a
    // release in handle it still sees true.
    impl_->selected = select;
    if (select) {
        on_selected();
        on_press();
    } else {
        on_deselected();
    }
}

void BasicButton::deselect()
{
    if (!impl_->selected)
        return;
    impl_->selected = false;
    on_deselected();
}

void BasicButton::set_touched(bool touched)
{
    impl_->touched = touched;
}

bool BasicButton::touched() const
{
    return impl_->touched;
}

// These are not the event names used for sounds: a hover is "active" here but "activated" there.
std::string BasicButton::state_name(State state)
{
    switch (state) {
    case State::normal:
        return "normal";
    case State::active:
        return "active";
    case State::selected:
        return "selected";
    case State::disabled:
        return "disabled";
    }
    // Reached for a value outside the enumeration.
    return std::string();
}

} // namespace orvel::kiln
