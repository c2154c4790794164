/*
 * Queues stack changes and carries them out in batches from calculate, telling the owner and the
 * affected screens through hooks. A push or pop only alters the stack and takes the old top out of
 * use; refresh then opens, shows and activates whatever ended on top. Hooks may queue further
 * commands, which form the next batch. Between batches calculate steps the shown screens, working
 * on a copy of the stack.
 */
#include "orvel_kiln_gui/screens/ScreenSystem.h"

#include <algorithm>
#include <set>

#include "orvel/Profiler.h"
#include "orvel_kiln_gui/common/GuiLog.h"
#include "orvel_kiln_gui/screens/Screen.h"
#include "orvel_kiln_gui/screens/ScreenSystem_Impl_.h"
#include "orvel_kiln_gui/screens/Screen_Impl_.h"

namespace orvel::screens {
ScreenSystem_Impl_::~ScreenSystem_Impl_()
{
    if (orvel::LogMessage m = orvel::kiln::screen_system_log().message(); m.stream)
        *m.stream << "screens::~ScreenSystem_Impl_" << std::endl;
}

void ScreenSystem_Impl_::execute_commands()
{
    if (queue.empty() || !owner.effect_finished())
        return;
    while (!queue.empty() && owner.effect_finished()) {
        std::deque<Command> batch;
        // Taking the queue away first lets hooks queue commands without disturbing this loop; they
        // run in the next round.
        batch.swap(queue);
        for (const Command& command : batch)
            execute(command);
        // Once per batch, not per command: when A and B are pushed together, both load their
        // resources but only B is opened and shown.
        refresh();
    }
    owner.on_commands_done();
}

void ScreenSystem_Impl_::execute(const Command& command)
{
    switch (command.kind) {
    case Kind::push:
        push_screen(command.screen);
        break;
    case Kind::pop:
        pop_top(command.target);
        break;
    case Kind::pop_all:
        while (!stack.empty()) {
            // Called for each screen as it goes, whereas pop calls it at the time of the request.
            owner.on_pop_requested();
            if (!pop_top(nullptr))
                break;
        }
        break;
    }
}

void ScreenSystem_Impl_::push_screen(const ScreenSystem::ScreenPtr& screen)
{
    // The old top is taken out of use before the new screen loads its resources.
    if (!stack.empty() && stack.back()) {
        Screen_Impl_& top = stack.back()->impl();
        top.deactivate();
        top.set_shown(false);
    }
    if (!screen)
        return;
    // A screen is held once: pushing A onto [A, B] moves it up and gives [B, A].
    stack.erase(std::remove(stack.begin(), stack.end(), screen), stack.end());
    stack.push_back(screen);
    // Set again although push already did so, because a pop executed in between clears it.
    screen->impl().m_system = &owner;
    owner.on_screen_pushed(screen);
    screen->load_resources();
}

bool ScreenSystem_Impl_::pop_top(const Screen* target)
{
    if (stack.empty())
        return false;
    // A pop aimed at a screen that is no longer on top does nothing.
    if (target && stack.back().get() != target)
        return false;
    // This copy keeps the screen alive through its own hooks and the owner's.
    const ScreenSystem::ScreenPtr popped = stack.back();
    if (popped) {
        Screen_Impl_& impl = popped->impl();
        impl.deactivate();
        impl.set_shown(false);
        popped->unload_resources();
        impl.m_system = nullptr;
    }
    owner.on_screen_popped();
    // A hook may have changed the stack; remove the popped entry itself.
    auto found = std::find(stack.rbegin(), stack.rend(), popped);
    // The search runs from the top down. A reverse iterator's base lies one element after the one
    // it denotes, so it is advanced by one first to erase the found entry itself.
    if (found != stack.rend())
        stack.erase(std::next(found).base());
    while (!stack.empty() && !stack.back())
        stack.pop_back();
    return true;
}

void ScreenSystem_Impl_::refresh()
{
    if (stack.empty() || !stack.back() || !queue.empty())
        return;
    // Holds the screen for the three steps below, even if one of its hooks drops it from the
    // stack.
    const ScreenSystem::ScreenPtr top = stack.back();
    top->impl().open();
    if (!queue.empty())
        return;
    top->impl().set_shown(true);
    if (!queue.empty())
        return;
    top->impl().activate();
}

ScreenSystem::ScreenSystem() : m_impl(std::make_unique<ScreenSystem_Impl_>(*this)) {}

// Defaulted here because unique_ptr needs the complete ScreenSystem_Impl_ type to delete it.
ScreenSystem::~ScreenSystem() = default;

void ScreenSystem::on_push_requested(const ScreenPtr&) {}
void ScreenSystem::reserved_hook2(const ScreenPtr&, int) {}
void ScreenSystem::on_pop_requested() {}
void ScreenSystem::on_commands_done() {}
void ScreenSystem::on_screen_pushed(const ScreenPtr&) {}
void ScreenSystem::on_screen_changed(const ScreenPtr&) {}
void ScreenSystem::on_screen_popped() {}
void ScreenSystem::update() {}
void ScreenSystem::reserved_hook10() {}

bool ScreenSystem::effect_finished()
{
    // Commands are not held back unless a derived class overrides this.
    return true;
}

void ScreenSystem::on_cleared() {}

void ScreenSystem::push(const ScreenPtr& screen)
{
    if (screen)
        screen->impl().m_system = this;
    on_push_requested(screen);
    m_impl->queue.push_back({ScreenSystem_Impl_::Kind::push, screen, nullptr});
}

void ScreenSystem::pop(Screen* screen)
{
    // Runs at once, before the command is queued and even if the pop later finds nothing to
    // remove.
    on_pop_requested();
    m_impl->queue.push_back({ScreenSystem_Impl_::Kind::pop, ScreenPtr(), screen});
}

void ScreenSystem::pop_all()
{
    m_impl->queue.push_back({ScreenSystem_Impl_::Kind::pop_all, ScreenPtr(), nullptr});
}

void ScreenSystem::calculate()
{
    ProfileScope scope("screens::ScreenSystem::calculate()");
    // Shared by all passes of the loop below, so a screen stepped before a stack change is not
    // stepped again after it.
    std::set<Screen*> stepped;
    do {
        m_impl->execute_commands();
        // A copy, because a screen's step may call clear(), which empties the real stack
        // immediately.
        const Stack copy = m_impl->stack;
        for (const ScreenPtr& screen : copy) {
            if (screen && screen->shown() && stepped.insert(screen.get()).second)
                screen->impl().calculate();
            // Stops the walk so that new commands run first; the next pass reaches the screens
            // left over. If the effect is not finished, they wait for the next calculate.
            if (!m_impl->queue.empty())
                break;
        }
        update();
    } while (!m_impl->queue.empty() && effect_finished());
}

void ScreenSystem::clear()
{
    m_impl->stack.clear();
    m_impl->queue.clear();
    on_cleared();
}

ScreenSystem::ScreenPtr ScreenSystem::top() const
{
    return m_impl->stack.empty() ? ScreenPtr() : m_impl->stack.back();
}

bool ScreenSystem::empty() const
{
    return m_impl->stack.empty();
}

bool ScreenSystem::commands_pending() const
{
    return !m_impl->queue.empty();
}

ScreenSystem::Stack ScreenSystem::screens() const
{
    // Replays the queue on a copy, so no hooks run and the real stack stays as it is. With [A, B]
    // and a queued pop followed by a push of C, the result is [A, C].
    Stack result = m_impl->stack;
    for (const ScreenSystem_Impl_::Command& command : m_impl->queue) {
        switch (command.kind) {
        case ScreenSystem_Impl_::Kind::push:
            result.erase(std::remove(result.begin(), result.end(), command.screen), result.end());
            result.push_back(command.screen);
            break;
        case ScreenSystem_Impl_::Kind::pop:
            if (!result.empty() && (!command.target || result.back().get() == command.target))
                result.pop_back();
            break;
        case ScreenSystem_Impl_::Kind::pop_all:
            result.clear();
            break;
        }
    }
    return result;
}

const ScreenSystem::Stack& ScreenSystem::stack() const
{
    return m_impl->stack;
}

} // namespace orvel::screens
