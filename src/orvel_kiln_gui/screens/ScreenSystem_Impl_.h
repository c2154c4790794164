#pragma once
// orvel::screens::ScreenSystem_Impl_: the stack (bottom first), the command
// queue and the command execution of a screen system.

#include <deque>

#include "orvel_kiln_gui/screens/ScreenSystem.h"

namespace orvel::screens {

class ScreenSystem_Impl_
{
public:
    enum class Kind
    {
        push,
        pop,
        pop_all
    };
    struct Command
    {
        Kind kind;
        ScreenSystem::ScreenPtr screen;
        // The pop target, compared with the top only (never dereferenced).
        const Screen* target = nullptr;
    };

    explicit ScreenSystem_Impl_(ScreenSystem& owner) : owner(owner) {}
    ~ScreenSystem_Impl_();

    void execute_commands();
    void execute(const Command& command);
    void push_screen(const ScreenSystem::ScreenPtr& screen);
    // False when nothing was popped.
    bool pop_top(const Screen* target);
    // Opens, shows and activates the top screen; each step is abandoned
    // when a command was queued meanwhile.
    void refresh();

    ScreenSystem& owner;
    ScreenSystem::Stack stack;
    std::deque<Command> queue;
};

} // namespace orvel::screens
