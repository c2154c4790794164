#pragma once
// orvel::screens::ScreenSystem: the stack of screens and the queue of stack
// commands. push, pop and pop_all only queue; the commands run inside the
// per-frame step calculate, so screens and controls may ask for changes from
// any handler without disturbing a walk in progress. After each batch the
// top screen is opened (once), shown and activated; covered and popped
// screens leave the top and are hidden. Shown screens are stepped at most
// once per calculate. This layer knows nothing of drawing or input
// (orvel::kiln::ScreenSystem adds them). Main thread only.

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace orvel::screens {

class Screen;
class ScreenSystem_Impl_;

class ScreenSystem
{
public:
    using ScreenPtr = boost::shared_ptr<Screen>;
    using Stack = std::vector<ScreenPtr>;

    ScreenSystem();
    ScreenSystem(const ScreenSystem&) = delete;
    ScreenSystem& operator=(const ScreenSystem&) = delete;
    // Writes "screens::~ScreenSystem_Impl_" to the "ScreenSystem" log.
    virtual ~ScreenSystem();

    // Hooks, empty here.
    virtual void on_push_requested(const ScreenPtr& screen);
    virtual void reserved_hook2(const ScreenPtr& screen, int value);
    virtual void on_pop_requested();
    virtual void on_commands_done();
    virtual void on_screen_pushed(const ScreenPtr& screen);
    virtual void on_screen_changed(const ScreenPtr& screen);
    // The popped screen is still the top entry.
    virtual void on_screen_popped();
    // Once per pass of calculate, after the screens.
    virtual void update();
    virtual void reserved_hook10();
    // Asked before commands run; false postpones them.
    virtual bool effect_finished();
    virtual void on_cleared();

    // Sets the screen's system at once and queues the push.
    void push(const ScreenPtr& screen);
    // Queues a pop aimed at the screen (null: whatever is on top then).
    void pop(Screen* screen = nullptr);
    void pop(const ScreenPtr& screen) { pop(screen.get()); }
    void pop(std::nullptr_t) { pop(static_cast<Screen*>(nullptr)); }
    void pop_all();
    // The per-frame step.
    void calculate();
    // Drops every entry and command at once, calling no screen hook.
    void clear();

    ScreenPtr top() const;
    bool empty() const;
    bool commands_pending() const;
    // The stack as it will be after the queued commands.
    Stack screens() const;
    const Stack& stack() const;

private:
    friend class ScreenSystem_Impl_;
    std::unique_ptr<ScreenSystem_Impl_> m_impl;
};

} // namespace orvel::screens
