#pragma once
// The engine application's private record; one per App.

#include <cstdint>
#include <memory>
#include <string>

#include "orvel/Timer.h"

#include <boost/shared_ptr.hpp>

#include "windows.h"

namespace Kiln {
class Widget;
}

namespace orvel::kiln {

class App;
class DemoLink;
class KilnVisualHoldersManager;
class ResourceManager;
class ScreenSystem;

class App_Impl_
{
public:
    // Pins the calling thread to the first processor and starts the
    // inactivity timer.
    explicit App_Impl_(App& app);
    // Unregisters the property managers registered by Init and uninstalls
    // the visual holders manager.
    ~App_Impl_();
    App_Impl_(const App_Impl_&) = delete;
    App_Impl_& operator=(const App_Impl_&) = delete;

    // The per-update step the widget update runs through the dummy widget.
    void update();

    App& app;
    std::unique_ptr<ScreenSystem> screen_system;
    std::unique_ptr<KilnVisualHoldersManager> visual_holders;
    // The engine's manifest manager, owned by the framework's slot.
    ResourceManager* resource_manager = nullptr;
    orvel::Timer inactive_timer;
    int64_t step_ms = 10;
    float elapsed_seconds = 0.0f;
    bool dt_fixed = true;
    bool config_loaded = false;
    bool managers_registered = false;
    WNDPROC previous_window_procedure = nullptr;
    std::string config_name = "config";
    std::string common_properties_file = "xml/properties.xml";
    std::string language_properties_file;
    std::string publisher;
    std::unique_ptr<Kiln::Widget> dummy_widget;
    // Joins the application's demo to the demo input streams and the
    // demo-synchronised configuration values while the App lives.
    boost::shared_ptr<DemoLink> demo_link;
};

} // namespace orvel::kiln
