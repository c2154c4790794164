/*
 * Joins the screen stack to the widget manager. Pushing a basic screen adds its root widget to the
 * manager and popping removes it, and dispatch finds the receivers of an event by walking those
 * widgets. Dispatch works in two passes: it first collects the accepting controls, then calls
 * them, so handlers may change the trees. Tooltips follow their own path: a cursor move runs the
 * leave test and asks the window for a hover report, and that report searches the trees for a
 * tooltip to show. The tooltip is held by a weak pointer, so its control may vanish at any time.
 */
#include "orvel_kiln_gui/screens/KilnScreenSystem.h"

#include <algorithm>
#include <vector>

#include "kiln/app/KilnAppBase.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/controls/Event.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/screens/KilnInputProcessor.h"
#include "orvel_kiln_gui/screens/KilnScreenSystem_Impl_.h"
#include "orvel_kiln_gui/screens/ScreenControl.h"
#include "orvel_kiln_gui/widgets/TooltipHidden.h"
#include "properties/KilnVisualHoldersManager.h"

namespace orvel::kiln {

using orvel::math::Point2;

ScreenSystem_Impl_::ScreenSystem_Impl_(ScreenSystem& owner_system, Kiln::WidgetManager* manager)
    : widget_manager(manager), owner(owner_system)
{
}

ScreenSystem_Impl_::~ScreenSystem_Impl_()
{
    if (orvel::LogMessage m = orvel::default_info_log().message(); m.stream)
        *m.stream << "kiln::~ScreenSystem_Impl_" << std::endl;
}

// Adds the accepting controls of one tree to targets, children before their parent and the last
// child first. For a parent P with children A and B, the order is B, A, P. A disabled or hidden
// control cuts off its whole subtree.
void ScreenSystem_Impl_::collect(Control* control, const events::Event& event)
{
    if (!control->enabled() || !control->visible())
        return;
    // Asking controls changes no tree, so the child list is walked in place.
    const Kiln::WidgetContainer::WidgetList& children = control->widget()->mChildren;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Control* child_control = Control::control_of(*it))
            collect(child_control, event);
    if (control->accepts_event(event))
        targets.push_back({VitalityToken(*control), control});
}

// Goes down into the children under the point, the last one first, and falls back to the control's
// own tooltip when none of them yields one. A child without a tooltip thus shows its parent's.
// Parts of a child that stick out of the parent are not found, because the parent's area is tested
// first.
boost::shared_ptr<Control> ScreenSystem_Impl_::find_tooltip(Control* control, const Point2<int>& point)
{
    if (!control->enabled() || !control->visible() || !control->inside(point))
        return {};
    const Kiln::WidgetContainer::WidgetList& children = control->widget()->mChildren;
    const std::vector<Kiln::Widget*> copy(children.rbegin(), children.rend());
    for (Kiln::Widget* child : copy)
        if (Control* child_control = Control::control_of(child))
            if (boost::shared_ptr<Control> found = find_tooltip(child_control, point))
                return found;
    return control->tooltip();
}

void ScreenSystem_Impl_::show_tooltip(const boost::shared_ptr<Control>& shown, int x, int y)
{
    // Showing the same tooltip again does not count as hiding it, so its listener is told only
    // when another control takes over.
    if (boost::shared_ptr<Control> previous = tooltip.lock(); previous && previous != shown)
        if (auto* listener = dynamic_cast<TooltipHidden*>(previous.get()))
            listener->on_hidden();
    tooltip = shown;
    if (widget_manager) {
        widget_manager->RemoveTooltipWidget();
        widget_manager->SetTooltipWidget(shown->widget());
    }
    const orvel::math::Dimensions2<int> size = shown->dimensions();
    int left = x - size.width / 2;
    // Centres the tooltip on the cursor and keeps it within the application. With x = 790, width
    // 100 and application width 800, 740 becomes 700. The right bound is applied last, so a
    // tooltip wider than the application gets a negative left.
    left = std::min(std::max(left, 0), app_width() - size.width);
    // The bottom edge lies 2 below the cursor, so the cursor starts inside the tooltip; otherwise
    // the next leave test would hide it. With y = 300 and height 40 it spans 262 to 302.
    int top = std::max(y + 2 - size.height, 0);
    if (Control* parent = shown->parent()) {
        // left and top are absolute so far, while a control's position is relative to its parent.
        const Point2<int> origin = parent->absolute_position();
        left -= origin.x;
        top -= origin.y;
    }
    shown->set_position({left, top});
}

void ScreenSystem_Impl_::hide_tooltip()
{
    boost::shared_ptr<Control> shown = tooltip.lock();
    // The pointer is cleared before the listener runs, so a listener that asks for the shown
    // tooltip gets null and a nested hide does not notify it twice.
    tooltip.reset();
    if (shown)
        if (auto* listener = dynamic_cast<TooltipHidden*>(shown.get()))
            listener->on_hidden();
    if (widget_manager)
        widget_manager->RemoveTooltipWidget();
}

void ScreenSystem_Impl_::leave_test(int x, int y)
{
    boost::shared_ptr<Control> shown = tooltip.lock();
    if (!shown || shown->inside({x, y}))
        return;
    hide_tooltip();
}

ScreenSystem::ScreenSystem(Kiln::WidgetManager* widget_manager)
    : m_kiln(std::make_unique<ScreenSystem_Impl_>(*this, widget_manager))
{
    m_kiln->input_processor = boost::shared_ptr<KilnInputProcessor>(new KilnInputProcessor(*this));
    if (widget_manager)
        widget_manager->SetInputProcessor(m_kiln->input_processor);
}

ScreenSystem::~ScreenSystem()
{
    // The processor refers to this system, so it must not stay installed once the system is gone.
    // A processor that someone else installed meanwhile is left in place.
    if (m_kiln->widget_manager && m_kiln->widget_manager->mInputProcessor == m_kiln->input_processor)
        m_kiln->widget_manager->SetInputProcessor({});
}

void ScreenSystem::on_commands_done()
{
    // Releases that arrived while the commands were queued.
    m_kiln->input_processor->flush_deferred();
}

void ScreenSystem::on_screen_pushed(const ScreenPtr& screen)
{
    auto* basic = dynamic_cast<BasicScreen*>(screen.get());
    if (!basic)
        return;
    // The order matters to the screen: on_install runs before its widget is in the manager,
    // install_effect after.
    basic->on_install();
    if (m_kiln->widget_manager)
        m_kiln->widget_manager->AddChild(basic->control().widget());
    basic->install_effect();
}

void ScreenSystem::on_screen_changed(const ScreenPtr& screen)
{
    on_screen_pushed(screen);
}

void ScreenSystem::on_screen_popped()
{
    // Relies on being called while the screen being popped is still the top of the stack. An empty
    // top, or one that is no BasicScreen, is passed over.
    auto* basic = dynamic_cast<BasicScreen*>(top().get());
    if (!basic)
        return;
    if (m_kiln->widget_manager)
        m_kiln->widget_manager->RemoveChild(basic->control().widget());
    basic->on_uninstall();
}

void ScreenSystem::update()
{
    // Commands postponed by an effect leave releases waiting; deliver them
    // as soon as nothing is queued.
    m_kiln->input_processor->flush_deferred();
}

bool ScreenSystem::effect_finished()
{
    return true;
}

void ScreenSystem::place_screens()
{
    // The copy shares ownership of the screens, so place_control may change the stack without
    // disturbing the loop.
    const Stack copy = stack();
    for (const ScreenPtr& screen : copy)
        if (auto* basic = dynamic_cast<BasicScreen*>(screen.get()))
            basic->place_control();
}

void ScreenSystem::on_window_message(UINT, WPARAM, LPARAM) {}

Kiln::WidgetManager* ScreenSystem::widget_manager() const
{
    return m_kiln->widget_manager;
}

const boost::shared_ptr<KilnInputProcessor>& ScreenSystem::input_processor() const
{
    return m_kiln->input_processor;
}

Input& ScreenSystem::input() const
{
    if (m_kiln->input_processor)
        return m_kiln->input_processor->input();
    static Input fallback;
    return fallback;
}

void ScreenSystem::set_cursor(int cursor)
{
    if (app_cursor_kind() != cursor)
        set_app_cursor_kind(cursor);
}

bool ScreenSystem::dispatch(const events::Event& event)
{
    if (commands_pending())
        return false;
    ScreenSystem_Impl_& impl = *m_kiln;
    // A handler may dispatch again (a nested event); keep the outer walk's
    // targets apart.
    std::vector<ScreenSystem_Impl_::Target> outer;
    outer.swap(impl.targets);
    impl.targets.reserve(outer.capacity());
    const events::Event* outer_event = impl.current_event;
    impl.current_event = &event;
    if (impl.widget_manager) {
        const Kiln::WidgetContainer::WidgetList& tops = impl.widget_manager->mChildren;
        const std::vector<Kiln::Widget*> copy(tops.rbegin(), tops.rend());
        for (Kiln::Widget* widget : copy)
            if (Control* control = Control::control_of(widget))
                impl.collect(control, event);
    }
    // Zero means that no control has handled the event; a mark left by an earlier dispatch of the
    // same event is wiped here.
    event.set_handled(0);
    std::vector<ScreenSystem_Impl_::Target> targets;
    // The collected list moves to a local, so a nested dispatch from a handler fills a buffer of
    // its own.
    targets.swap(impl.targets);
    for (const ScreenSystem_Impl_::Target& target : targets) {
        // An earlier handler may have destroyed this control, so the token is asked before the
        // pointer is used.
        if (!target.token.alive())
            continue;
        // handle_event stands first so that every living target gets the event, even after one has
        // handled it. If B and C both answer true, in that order, the mark keeps the id of B.
        if (target.control->handle_event(event) && event.handled() == 0)
            event.set_handled(control_id(target.control));
    }
    // The outer walk's targets come back; this walk's buffer is kept for the
    // next dispatch when there is no outer walk.
    targets.clear();
    if (outer.empty() && outer.capacity() < targets.capacity())
        outer.swap(targets);
    impl.targets.swap(outer);
    impl.current_event = outer_event;
    return true;
}

void ScreenSystem::track_hover()
{
    Kiln::KilnAppBase* app = gui_app();
    if (!app || !app->mMainWindow)
        return;
    const int configured = startup_config::mouse_hover_time.get();
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_HOVER;
    track.hwndTrack = app->mMainWindow;
    // The time is in milliseconds. A negative setting selects the system's own hover time, and 400
    // asks for 400. Windows drops the request once it has reported the hover, so it has to be
    // renewed.
    track.dwHoverTime = configured < 0 ? HOVER_DEFAULT : DWORD(configured);
    TrackMouseEvent(&track);
}

void ScreenSystem::on_cursor_moved(int x, int y)
{
    m_kiln->leave_test(x, y);
    track_hover();
}

void ScreenSystem::on_cursor_hover(int x, int y)
{
    if (visual_holders_manager_active())
        return;
    ScreenSystem_Impl_& impl = *m_kiln;
    // The manager may have dropped the tooltip widget by itself. Without forgetting the control
    // here, the next test could take it for shown and return with nothing on display.
    if (!impl.tooltip.expired() && impl.widget_manager && !impl.widget_manager->TooltipWidget())
        impl.tooltip.reset();
    const Point2<int> point(x, y);
    if (boost::shared_ptr<Control> shown = impl.tooltip.lock(); shown && shown->inside(point))
        return;
    boost::shared_ptr<Control> found;
    if (impl.widget_manager) {
        const Kiln::WidgetContainer::WidgetList& tops = impl.widget_manager->mChildren;
        const std::vector<Kiln::Widget*> copy(tops.rbegin(), tops.rend());
        for (Kiln::Widget* widget : copy) {
            Control* control = Control::control_of(widget);
            if (!control)
                continue;
            found = impl.find_tooltip(control, point);
            // The search ends at the frontmost screen even if it has no tooltip there, so covered
            // screens show none. Other top-level controls without a tooltip let it go on behind
            // them.
            if (found || dynamic_cast<ScreenControl*>(control))
                break;
        }
    }
    if (found)
        impl.show_tooltip(found, x, y);
    else if (!impl.tooltip.expired())
        impl.hide_tooltip();
}

void ScreenSystem::window_message(UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!commands_pending() && message == WM_NCMOUSEMOVE) {
        // Both halves are signed: 0xFFF6 means -10, as on a monitor left of the main one, and
        // would read as 65526 without the int16_t cast.
        int x = int(int16_t(LOWORD(lparam)));
        int y = int(int16_t(HIWORD(lparam)));
        if (m_kiln->widget_manager)
            m_kiln->widget_manager->MapMousePoint(x, y);
        m_kiln->leave_test(x, y);
    }
    on_window_message(message, wparam, lparam);
}

Control* ScreenSystem::shown_tooltip() const
{
    // The lock is released on return, so the pointer does not keep the control alive and should
    // not be stored.
    return m_kiln->tooltip.lock().get();
}

} // namespace orvel::kiln
