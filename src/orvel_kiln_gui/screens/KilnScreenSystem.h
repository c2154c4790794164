#pragma once
// orvel::kiln::ScreenSystem: the screen stack joined to the framework. The
// root control of every pushed basic screen is a top-level widget of the
// widget manager while the screen is on the stack; input events made by the
// input processor walk the control trees of all stacked screens (topmost
// widget first, children before parents, last child first; disabled and
// hidden subtrees skipped), every accepting control handles them, and the
// first that answers handled is recorded in the event's mark. Tooltips
// appear when the cursor rests and go when it leaves them. Game layers
// derive their screen systems from it. The engine application makes one,
// steps it (calculate), hands it every window message (window_message) and
// re-places its screens after the window changed. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>

#include "orvel_kiln_gui/screens/ScreenSystem.h"

#include "windows.h"

namespace Kiln {
class WidgetManager;
}

namespace orvel::kiln {

class Control;
class Input;
class KilnInputProcessor;
class ScreenSystem_Impl_;

namespace events {
class Event;
}

class ScreenSystem : public orvel::screens::ScreenSystem
{
public:
    // Makes the input processor and installs it in the manager (a null
    // manager: a system without input, as tools and tests use).
    explicit ScreenSystem(Kiln::WidgetManager* widget_manager = nullptr);
    // Writes "kiln::~ScreenSystem_Impl_" to the general log.
    ~ScreenSystem() override;

    void on_commands_done() override;
    void on_screen_pushed(const ScreenPtr& screen) override;
    void on_screen_changed(const ScreenPtr& screen) override;
    void on_screen_popped() override;
    void update() override;
    bool effect_finished() override;

    // Places the root control of every basic screen, bottom first.
    virtual void place_screens();
    // Every window message ends here; empty.
    virtual void on_window_message(UINT message, WPARAM wparam, LPARAM lparam);

    Kiln::WidgetManager* widget_manager() const;
    const boost::shared_ptr<KilnInputProcessor>& input_processor() const;
    // The processor's input state (a shared default one without a processor).
    Input& input() const;
    void set_cursor(int cursor);
    // Routes one event through the control trees. False when it was not
    // delivered because stack commands are queued.
    bool dispatch(const events::Event& event);
    // Asks the window for a hover report after the configured rest time.
    void track_hover();
    void on_cursor_moved(int x, int y);
    void on_cursor_hover(int x, int y);
    // The application's entry for every window message.
    void window_message(UINT message, WPARAM wparam, LPARAM lparam);

    // The tooltip control shown now, or null.
    Control* shown_tooltip() const;

    ScreenSystem_Impl_& kiln_impl() const { return *m_kiln; }

private:
    std::unique_ptr<ScreenSystem_Impl_> m_kiln;
};

} // namespace orvel::kiln
