/*
 * Implements a control as a thin layer over the one widget it owns. Visibility, enabled state and
 * geometry live in the widget; their setters change it first and then run the matching virtual
 * hook, only on a real change. Stored geometry enters through read_properties in the constructors
 * that take a path, whose updaters call the same set_position and set_dimensions. Attaching keeps
 * two links in step, the widget's child list and impl_->parent. Activation passes between
 * activate, on_activate and the widget's activate_tree, where a flag on each side ends the round
 * trip.
 */
#include "orvel_kiln_gui/controls/Control.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "kiln/graphics/Graphics.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/Control_Impl_.h"
#include "orvel_kiln_gui/screens/Screen.h"
#include "orvel_kiln_gui/screens/ScreenControl.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {

using orvel::math::Dimensions2;
using orvel::math::Point2;

ControlId control_id(const Control* control)
{
    return reinterpret_cast<ControlId>(control);
}

Control::Control() : impl_(std::make_unique<Control_Impl_>(*this, nullptr, std::string(), kLangPropertyManagerId)) {}

Control::Control(const std::string& property_path, const std::string& property_manager_id)
    : impl_(std::make_unique<Control_Impl_>(*this, nullptr, property_path, property_manager_id))
{
    // Virtual calls made during construction stop at Control's own versions, so a derived class's
    // correct_position, correct_dimensions and change hooks do not run for the geometry read here.
    impl_->read_properties();
}

Control::Control(Control* parent, const std::string& property_path, const std::string& property_manager_id)
    : impl_(std::make_unique<Control_Impl_>(*this, parent, property_path, property_manager_id))
{
    impl_->read_properties();
    if (parent)
        parent->attach(this);
}

Control::~Control()
{
    detach();
    // The children live on with their owners, parentless.
    const std::vector<Kiln::Widget*> children(impl_->mChildren.begin(), impl_->mChildren.end());
    // The children go while impl_ still exists, because each one's detach calls RemoveChild on it.
    // That call changes mChildren, hence the walk over a copy. Widgets that are not controls are
    // skipped.
    for (Kiln::Widget* child : children)
        if (Control* control = control_of(child))
            control->detach();
    impl_.reset();
}

bool Control::inside(const Point2<int>& point)
{
    const Point2<int> at = absolute_position();
    const Dimensions2<int> size = dimensions();
    // The right and bottom edges are outside: at x 10 with width 50, columns 10 to 59 count and 60
    // does not.
    if (point.x < at.x || point.x >= at.x + size.width || point.y < at.y || point.y >= at.y + size.height)
        return false;
    if (Control* up = parent())
        return up->inside(point);
    return true;
}

boost::shared_ptr<Control> Control::tooltip()
{
    return impl_->tooltip_content;
}

bool Control::draws_content()
{
    return impl_->draws_content;
}

AcceptResult Control::accepts(const events::Event&)
{
    return AcceptResult();
}

HandleResult Control::handle(const events::Event&)
{
    return HandleResult();
}

void Control::on_update(float) {}
void Control::on_draw(Kiln::Graphics*) {}

void Control::on_activate()
{
    // An override should call this version to pass the activation on to the children at once.
    impl_->activate_tree();
}

void Control::on_deactivate()
{
    impl_->deactivate_tree();
}

void Control::on_child_attached() {}
void Control::on_attached() {}
void Control::on_detached() {}
void Control::correct_position(Point2<int>&) {}
void Control::on_position_changed() {}
void Control::correct_dimensions(Dimensions2<int>&) {}
void Control::on_dimensions_changed() {}
void Control::on_visibility_changed() {}
void Control::on_enabled_changed() {}
void Control::on_cursor_move(int, int) {}
void Control::on_cursor_enter() {}
void Control::on_cursor_leave() {}
void Control::on_button0_press(int, int) {}
void Control::on_button0_release(int, int) {}
void Control::on_button0_double_press(int, int) {}
void Control::on_button1_press(int, int) {}
void Control::on_button1_release(int, int) {}
void Control::on_button1_double_press(int, int) {}

void Control::attach(Control* child)
{
    if (!child || child == this)
        return;
    // A widget has one parent at a time, so the old link goes first; attaching again to the same
    // parent therefore runs on_detached too. Both hooks below run once the new links are set, the
    // parent's before the child's.
    child->detach();
    impl_->AddChild(child->impl_.get());
    child->impl_->parent = this;
    on_child_attached();
    child->on_attached();
}

void Control::detach()
{
    Kiln::Widget* own = impl_.get();
    // A widget can also hang directly under the manager. That link is undone here without
    // on_detached, which reports only the loss of a parent control.
    if (Kiln::WidgetManager* manager = own->mManager)
        if (static_cast<Kiln::WidgetContainer*>(own->mParent) == manager)
            manager->RemoveChild(own);
    if (Control* up = impl_->parent) {
        up->impl_->RemoveChild(own);
        // Cleared before the hook, so that on_detached already finds parent() null.
        impl_->parent = nullptr;
        on_detached();
    }
}

Control* Control::parent() const
{
    return impl_->parent;
}

Control* Control::control_of(Kiln::Widget* widget)
{
    // Control_Impl_ is final: comparing the exact type is enough, and much
    // cheaper than a cast search on the dispatch's hot path.
    if (!widget || typeid(*widget) != typeid(Control_Impl_))
        return nullptr;
    return static_cast<Control_Impl_*>(widget)->owner;
}

Kiln::Widget* Control::widget() const
{
    return impl_.get();
}

bool Control::visible() const
{
    return impl_->mVisible;
}

void Control::set_visible(bool show)
{
    // The old value must be read before SetVisible overwrites it; SetVisible is called even when
    // nothing changes, the hook is not.
    const bool was = impl_->mVisible;
    impl_->SetVisible(show);
    if (show != was)
        on_visibility_changed();
}

bool Control::enabled() const
{
    return !impl_->mDisabled;
}

void Control::set_enabled(bool enable)
{
    if (enable == enabled())
        return;
    // While mDisabled is set, the widget's Update no longer calls on_update.
    impl_->SetDisabled(!enable);
    on_enabled_changed();
}

void Control::disable()
{
    if (!enabled())
        return;
    impl_->SetDisabled(true);
    on_enabled_changed();
}

void Control::set_draws_content(bool draws)
{
    impl_->draws_content = draws;
}

void Control::set_hand_cursor(bool hand)
{
    impl_->mShowFinger = hand;
}

void Control::mark_dirty()
{
    impl_->MarkChildDirty(impl_.get());
}

bool Control::is_popup() const
{
    Kiln::WidgetManager* manager = impl_->mManager;
    return manager && manager->mPopupWidget == impl_.get();
}

void Control::remove_popup()
{
    Kiln::WidgetManager* manager = impl_->mManager;
    if (manager && manager->mPopupWidget)
        manager->RemovePopupWidget();
}

Point2<int> Control::position() const
{
    return {impl_->mX, impl_->mY};
}

Point2<int> Control::absolute_position() const
{
    int x = 0;
    int y = 0;
    impl_->AbsolutePosition(x, y);
    return {x, y};
}

Dimensions2<int> Control::dimensions() const
{
    return {impl_->mWidth, impl_->mHeight};
}

void Control::set_position(const Point2<int>& requested)
{
    if (requested == position())
        return;
    Point2<int> corrected = requested;
    correct_position(corrected);
    // Compared again because the correction may lead back to the current place: at (0, 0), a
    // request for (-5, 0) that an override clamps to (0, 0) moves nothing and runs no hook.
    if (corrected == position())
        return;
    impl_->SetPosition(corrected.x, corrected.y);
    on_position_changed();
}

void Control::set_dimensions(const Dimensions2<int>& requested)
{
    // Negative sizes become 0 before the comparison, so (-3, 20) is taken as (0, 20). The result
    // of correct_dimensions is not clamped again; an override must keep it at 0 or more.
    Dimensions2<int> size(std::max(requested.width, 0), std::max(requested.height, 0));
    if (size == dimensions())
        return;
    correct_dimensions(size);
    if (size == dimensions())
        return;
    impl_->SetBounds(impl_->mX, impl_->mY, size.width, size.height);
    on_dimensions_changed();
}

void Control::activate()
{
    if (impl_->active)
        return;
    // Set before the hook, because on_activate comes back here through activate_tree and
    // activation_hook; the nested call then returns at once and on_activate runs once per
    // activation.
    impl_->active = true;
    on_activate();
}

void Control::deactivate()
{
    if (!impl_->active)
        return;
    impl_->active = false;
    on_deactivate();
}

bool Control::active() const
{
    return impl_->active;
}

bool Control::in_current_screen() const
{
    // Walks up from the control itself, passing over containers that are not controls. The nearest
    // ScreenControl decides, even if it has no screen; a control under none is not in the current
    // screen.
    for (Kiln::WidgetContainer* at = impl_.get(); at; at = at->mParent) {
        auto* impl = dynamic_cast<Control_Impl_*>(at);
        if (!impl)
            continue;
        if (auto* screen_control = dynamic_cast<ScreenControl*>(impl->owner)) {
            orvel::screens::Screen* screen = screen_control->screen();
            return screen && screen->is_top();
        }
    }
    return false;
}

void Control::draw_to(Kiln::Graphics* graphics, int x, int y)
{
    if (!graphics)
        return;
    Kiln::TreeFlags flags;
    // A control outside any manager has no tree flags to take over, so a set that permits drawing
    // is made up for it.
    if (Kiln::WidgetManager* manager = impl_->mManager) {
        flags = manager->TreeFlagsFor();
    } else {
        flags.mIsOver = true;
        flags.mOverFlags = flags.mUnderFlags = Kiln::WIDGET_UPDATE | Kiln::WIDGET_DRAW | Kiln::WIDGET_CLIP |
                                               Kiln::WIDGET_ALLOW_MOUSE | Kiln::WIDGET_ALLOW_FOCUS;
    }
    const Kiln::WidgetFlagsMod saved_mod = impl_->mWidgetFlagsMod;
    // Forces drawing for this call even if the modifiers had removed the draw flag. They are put
    // back at the end, so modifier changes made by on_activate or on_draw meanwhile do not last.
    impl_->mWidgetFlagsMod.mAddFlags |= Kiln::WIDGET_DRAW;
    impl_->mWidgetFlagsMod.mRemoveFlags &= ~uint32_t(Kiln::WIDGET_DRAW);
    const bool saved_fast = graphics->mFastStretch;
    const float saved_x = graphics->mTransX;
    const float saved_y = graphics->mTransY;
    // The offset replaces the current translation instead of adding to it: with mTransX at 100, an
    // x of 30 draws from 30, not 130.
    graphics->mTransX = float(x);
    graphics->mTransY = float(y);
    // The same steps as activate(), taken before drawing so that on_draw finds the control active.
    if (!impl_->active) {
        impl_->active = true;
        on_activate();
    }
    impl_->DrawTree(flags, *graphics);
    graphics->mTransX = saved_x;
    graphics->mTransY = saved_y;
    graphics->mFastStretch = saved_fast;
    impl_->mWidgetFlagsMod = saved_mod;
}

const std::string& Control::property_path() const
{
    return impl_->property_path;
}

const std::string& Control::property_manager_id() const
{
    return impl_->property_manager_id;
}

ControlPropertyHolder* Control::property_holder() const
{
    // Null for a control with an empty path, and also while the holder is being built, when the
    // geometry hooks may already run.
    return impl_->property_holder.get();
}

void Control::set_tooltip(const boost::shared_ptr<Control>& tooltip)
{
    impl_->tooltip_content = tooltip;
}

} // namespace orvel::kiln
