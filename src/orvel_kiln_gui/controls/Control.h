#pragma once
// orvel::kiln::Control: the base of every GUI control. A control is a node
// of a tree that is the framework's widget tree: each control owns one
// widget (Control_Impl_), and attaching a child adds its widget to the
// parent's, so the widget manager updates, draws, clips and feeds mouse
// notifications to controls through their widgets. A control reads its
// position and size from the property tree and follows later changes of
// them. The tree links do not own: owners hold controls by shared pointer.
// Observers that must learn whether a control still exists use the
// VitalityInformer base. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Event.h"
#include "orvel_kiln_gui/controls/VitalityInformer.h"

namespace Kiln {
class Graphics;
class Widget;
} // namespace Kiln

namespace orvel::kiln {

class ControlPropertyHolder;
class Control_Impl_;

class Control : public orvel::VitalityInformer
{
public:
    // Free-standing, no path, the language manager; nothing is read.
    Control();
    // Reads the position and size from the path's properties.
    Control(const std::string& property_path, const std::string& property_manager_id);
    // As above with a parent known while reading; attaches to it afterwards.
    Control(Control* parent, const std::string& property_path, const std::string& property_manager_id);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    // Detaches itself and its children (which live on), then marks dead.
    virtual ~Control();

    // Screen coordinates; inside only where every ancestor contains it too.
    virtual bool inside(const orvel::math::Point2<int>& point);
    virtual boost::shared_ptr<Control> tooltip();
    virtual bool draws_content();
    virtual AcceptResult accepts(const events::Event& event);
    virtual HandleResult handle(const events::Event& event);
    virtual void on_update(float seconds);
    virtual void on_draw(Kiln::Graphics* graphics);
    // Activate (deactivate) the child controls.
    virtual void on_activate();
    virtual void on_deactivate();
    virtual void on_child_attached();
    virtual void on_attached();
    virtual void on_detached();
    virtual void correct_position(orvel::math::Point2<int>& position);
    virtual void on_position_changed();
    virtual void correct_dimensions(orvel::math::Dimensions2<int>& dimensions);
    virtual void on_dimensions_changed();
    virtual void on_visibility_changed();
    virtual void on_enabled_changed();
    virtual void on_cursor_move(int x, int y);
    virtual void on_cursor_enter();
    virtual void on_cursor_leave();
    virtual void on_button0_press(int x, int y);
    virtual void on_button0_release(int x, int y);
    virtual void on_button0_double_press(int x, int y);
    virtual void on_button1_press(int x, int y);
    virtual void on_button1_release(int x, int y);
    virtual void on_button1_double_press(int x, int y);

    // Tree.
    void attach(Control* child);
    void detach();
    Control* parent() const;
    static Control* control_of(Kiln::Widget* widget);
    Kiln::Widget* widget() const;
    Control_Impl_& impl() const { return *impl_; }

    // State.
    bool visible() const;
    void set_visible(bool show);
    void hide() { set_visible(false); }
    bool enabled() const;
    void set_enabled(bool enable);
    void disable();
    void set_draws_content(bool draws);
    void set_hand_cursor(bool hand);
    void clear_hand_cursor() { set_hand_cursor(false); }
    void mark_dirty();
    bool is_popup() const;
    void remove_popup();

    // Geometry.
    orvel::math::Point2<int> position() const;
    orvel::math::Point2<int> absolute_position() const;
    orvel::math::Dimensions2<int> dimensions() const;
    void set_position(const orvel::math::Point2<int>& position);
    void set_dimensions(const orvel::math::Dimensions2<int>& dimensions);

    // Activation.
    void activate();
    void deactivate();
    bool active() const;
    bool in_current_screen() const;

    // Draws the whole subtree with its top-left at (x, y).
    void draw_to(Kiln::Graphics* graphics, int x, int y);

    // Events, as the screen system asks.
    AcceptResult accepts_event(const events::Event& event) { return accepts(event); }
    HandleResult handle_event(const events::Event& event) { return handle(event); }

    // Properties.
    const std::string& property_path() const;
    const std::string& property_manager_id() const;
    ControlPropertyHolder* property_holder() const;

    void set_tooltip(const boost::shared_ptr<Control>& tooltip);

private:
    std::unique_ptr<Control_Impl_> impl_;
};

} // namespace orvel::kiln
