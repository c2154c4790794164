#pragma once
// orvel::kiln::Control_Impl_: the framework widget a control owns, and the
// control's private state. It turns the widget's update, draw and mouse
// notifications into the control's own operations, and keeps the widget's
// activation flag: the framework does not activate widgets, so this widget
// activates its tree the first time it is drawn.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "kiln/widgets/Widget.h"

namespace orvel::kiln {

class Control;
class ControlPropertyHolder;

class Control_Impl_ final : public Kiln::Widget
{
public:
    Control_Impl_(Control& owner, Control* parent, const std::string& property_path,
                  const std::string& property_manager_id);
    ~Control_Impl_() override;

    void Update() override;
    void Draw(Kiln::Graphics& graphics) override;
    void DrawTree(Kiln::TreeFlags& flags, Kiln::Graphics& graphics) override;
    void MouseEntered() override;
    void MouseLeft() override;
    void MouseMoved(int x, int y) override;
    void MousePressed(int x, int y, int button, int clicks) override;
    void MouseReleased(int x, int y, int button, int clicks) override;

    // The widget's activation: sets (clears) the flag once, running its own
    // hook, then runs the hook of every direct child.
    void activate_tree();
    void deactivate_tree();
    bool widget_activated() const { return widget_active_; }
    // The hooks: the owning control's activate / deactivate.
    void activation_hook();
    void deactivation_hook();

    // Binds the position and size to the property path.
    void read_properties();

    Control* owner;
    bool active = false;
    std::string property_path;
    Control* parent;
    bool draws_content = false;
    boost::shared_ptr<Control> tooltip_content;
    std::string property_manager_id;
    std::unique_ptr<ControlPropertyHolder> property_holder;

private:
    bool widget_active_ = false;
};

} // namespace orvel::kiln
