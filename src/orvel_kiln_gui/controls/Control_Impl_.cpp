/*
 * Receives the framework's calls on a control's widget and passes them to the owning control,
 * after the base class has done its own part where it is called. Activation is the exception to
 * this one-way flow: activate_tree and the control's activate call each other, with widget_active_
 * here and active on the control's side stopping the repetition. read_properties builds the holder
 * that feeds stored geometry to the owner.
 */
#include "orvel_kiln_gui/controls/Control_Impl_.h"

#include <vector>

#include "kiln/graphics/Graphics.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {

Control_Impl_::Control_Impl_(Control& owner_control, Control* parent_control, const std::string& path,
                             const std::string& manager_id)
    : owner(&owner_control), property_path(path), parent(parent_control), property_manager_id(manager_id)
{
}

Control_Impl_::~Control_Impl_() = default;

void Control_Impl_::Update()
{
    ProfileScope scope("Control_Impl_::Update()");
    Kiln::Widget::Update();
    // The step is in milliseconds and on_update takes seconds: a step of 10 gives 0.01.
    if (!mDisabled)
        owner->on_update(float(app_step_ms()) / 1000.0f);
}

void Control_Impl_::Draw(Kiln::Graphics& graphics)
{
    ProfileScope scope("Control_Impl_::Draw()");
    owner->on_draw(&graphics);
}

void Control_Impl_::DrawTree(Kiln::TreeFlags& flags, Kiln::Graphics& graphics)
{
    // A control shown on the screen is active by the time it is drawn.
    if (!widget_active_)
        activate_tree();
    Kiln::Widget::DrawTree(flags, graphics);
}

void Control_Impl_::MouseEntered()
{
    Kiln::Widget::MouseEntered();
    owner->on_cursor_enter();
}

void Control_Impl_::MouseLeft()
{
    Kiln::Widget::MouseLeft();
    owner->on_cursor_leave();
}

void Control_Impl_::MouseMoved(int x, int y)
{
    Kiln::Widget::MouseMoved(x, y);
    owner->on_cursor_move(x, y);
}

void Control_Impl_::MousePressed(int x, int y, int button, int clicks)
{
    Kiln::Widget::MousePressed(x, y, button, clicks);
    // A second click arrives as a double press in place of a press, not in addition. Other buttons
    // and higher click counts reach only the base class.
    if (button == 0 && clicks == 1)
        owner->on_button0_press(x, y);
    else if (button == 0 && clicks == 2)
        owner->on_button0_double_press(x, y);
    else if (button == 1 && clicks == 1)
        owner->on_button1_press(x, y);
    else if (button == 1 && clicks == 2)
        owner->on_button1_double_press(x, y);
}

void Control_Impl_::MouseReleased(int x, int y, int button, int clicks)
{
    Kiln::Widget::MouseReleased(x, y, button, clicks);
    if (button == 0 && clicks == 1)
        owner->on_button0_release(x, y);
    else if (button == 1 && clicks == 1)
        owner->on_button1_release(x, y);
}

void Control_Impl_::activation_hook()
{
    owner->activate();
}

void Control_Impl_::deactivation_hook()
{
    owner->deactivate();
}

void Control_Impl_::activate_tree()
{
    // The flag is set before the hook because the owner's on_activate may call this function
    // again; the nested call then skips to the children.
    if (!widget_active_) {
        widget_active_ = true;
        activation_hook();
    }
    // A hook may change the child list; walk a copy.
    const std::vector<Kiln::Widget*> children(mChildren.begin(), mChildren.end());
    // The children are visited even if the flag was already set, which reaches those attached
    // since. Deeper levels follow through each child's own on_activate; a child that is already
    // active returns at once.
    for (Kiln::Widget* child : children)
        if (auto* impl = dynamic_cast<Control_Impl_*>(child))
            impl->activation_hook();
}

void Control_Impl_::deactivate_tree()
{
    // The owner is deactivated before its children, with the flag cleared first for the same
    // reason as in activate_tree.
    if (widget_active_) {
        widget_active_ = false;
        deactivation_hook();
    }
    const std::vector<Kiln::Widget*> children(mChildren.begin(), mChildren.end());
    for (Kiln::Widget* child : children)
        if (auto* impl = dynamic_cast<Control_Impl_*>(child))
            impl->deactivation_hook();
}

void Control_Impl_::read_properties()
{
    // Without a path no holder is made, and the geometry stays under the control of direct calls.
    if (property_path.empty())
        return;
    {
        // Shared instances of a layout are not written back.
        const std::string id =
            property_manager_id == kLangPropertyManagerId ? std::string(kCommonPropertyManagerId) : property_manager_id;
        // The probe lives only in this block, so the mark is set and the probe gone before the
        // real holder is built. Language controls are looked up under the common manager here,
        // though their holder uses the language one.
        KilnPropertyHolder probe(property_path, id);
        if (properties::Properties* node = probe.properties())
            if (properties::Property* multi = node->property("multi_instances"))
                multi->set_transient(true);
    }
    // Drops the old holder first, so that two holders never bind the same control at once.
    property_holder.reset();
    property_holder = std::make_unique<ControlPropertyHolder>(owner, property_path, property_manager_id);
}

} // namespace orvel::kiln
