#pragma once
// orvel::kiln::ScreenSystem_Impl_: the private record of the kiln screen
// system: the widget manager, the input processor, the targets of the event
// being dispatched and the tooltip shown.

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <vector>

#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/VitalityInformer.h"

namespace Kiln {
class WidgetManager;
class Widget;
} // namespace Kiln

namespace orvel::kiln {

class Control;
class KilnInputProcessor;
class ScreenSystem;

namespace events {
class Event;
}

class ScreenSystem_Impl_
{
public:
    struct Target
    {
        VitalityToken token;
        Control* control;
    };

    ScreenSystem_Impl_(ScreenSystem& owner, Kiln::WidgetManager* manager);
    ~ScreenSystem_Impl_();

    void collect(Control* control, const events::Event& event);
    // The tooltip of the deepest enabled, visible control containing the
    // point, or empty.
    boost::shared_ptr<Control> find_tooltip(Control* control, const orvel::math::Point2<int>& point);
    void show_tooltip(const boost::shared_ptr<Control>& tooltip, int x, int y);
    void hide_tooltip();
    // The leave test: hides a shown tooltip the point is not inside.
    void leave_test(int x, int y);

    Kiln::WidgetManager* widget_manager;
    boost::shared_ptr<KilnInputProcessor> input_processor;
    std::vector<Target> targets;
    const events::Event* current_event = nullptr;
    boost::weak_ptr<Control> tooltip;
    ScreenSystem& owner;
};

} // namespace orvel::kiln
