/*
 * Tests an action bus by recording the order in which it calls named handlers. The tests register
 * closures that append a name to a shared vector, dispatch an action and compare the vector with
 * the expected sequence. Registration returns the number that later removes the handler, while a
 * registrator ties a group of handlers to its own lifetime. Later tests change the handler list
 * from inside a running dispatch, or let a handler throw, then check which handlers ran and that
 * the bus still works.
 */
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"

#include <gtest/gtest.h>

#include <boost/function.hpp>
#include <boost/make_shared.hpp>

#include <string>
#include <vector>

using orvel::kiln_game::logic::ActionDispatcher;
using orvel::kiln_game::logic::ActionId;
using orvel::kiln_game::logic::BaseAction;
using orvel::kiln_game::logic::PacketActionRegistrator;

namespace {

const ActionId ping("test_ping");
const ActionId pong("test_pong");

// Closures from note() capture this, so the object must stay at its address while a dispatch can
// still call them. The name is copied into the closure, so a temporary string may be passed.
struct Calls
{
    std::vector<std::string> seen;
    ActionDispatcher::Handler note(const std::string& name)
    {
        return [this, name](const BaseAction&) { seen.push_back(name); };
    }
};

} // namespace

TEST(ActionDispatcher, CallsHandlersInRegistrationOrderAndIdsKeepGrowing)
{
    ActionDispatcher bus;
    Calls calls;
    const auto h = calls.note("a");
    EXPECT_EQ(bus.register_handler(ping, h), 0);
    EXPECT_EQ(bus.register_handler(ping, calls.note("b")), 1);
    EXPECT_EQ(bus.register_handler(ping, h), 2); // twice: called twice
    bus.register_handler(pong, calls.note("other"));
    bus.dispatch(BaseAction(ping));
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"a", "b", "a"}));

    bus.unregister_handler(0);
    bus.unregister_handler(1);
    bus.unregister_handler(2);
    EXPECT_FALSE(bus.has_handlers(ping));
    // Ids are counted across all action ids and are not reused after removal: ping took 0, 1 and
    // 2, pong took 3, so the next is 4 although ping's list is empty.
    EXPECT_EQ(bus.register_handler(ping, h), 4);
    EXPECT_EQ(bus.handler_count(ping), 1u);
    // Dispatching an id without handlers does nothing.
    bus.dispatch(BaseAction(ActionId("test_nobody")));
}

TEST(ActionDispatcher, RegistratorUndoesItsGroupOnly)
{
    ActionDispatcher bus;
    Calls calls;
    bus.register_handler(ping, calls.note("before"));
    {
        auto group = boost::make_shared<PacketActionRegistrator>(bus);
        group->register_action(ping, calls.note("group1"));
        bus.register_handler(ping, calls.note("between"));
        group->register_action(ping, calls.note("group2"));
        group->register_action(pong, calls.note("group_pong"));
        bus.dispatch(BaseAction(ping));
        EXPECT_EQ(calls.seen, (std::vector<std::string>{"before", "group1", "between", "group2"}));
    }
    // The only owner of the registrator has left its scope, which takes out group1, group2 and
    // group_pong. The handlers registered directly on the bus stay in their order, and pong is
    // left with none.
    calls.seen.clear();
    bus.dispatch(BaseAction(ping));
    bus.dispatch(BaseAction(pong));
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"before", "between"}));
    EXPECT_FALSE(bus.has_handlers(pong));
}

TEST(ActionDispatcher, LiveListWalk)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> expected;
    };
    // Handler "first" changes the list while the dispatch runs.
    for (const std::string mode : {"add", "remove_later", "remove_self", "remove_all", "nested", "add_and_remove"}) {
        SCOPED_TRACE(mode);
        ActionDispatcher bus;
        Calls calls;
        // Both ids are captured by reference, because the first handler is created before either
        // is known. They are filled in before the dispatch below runs it.
        std::int32_t first_id = -1;
        std::int32_t second_id = -1;
        bool once = false;
        first_id = bus.register_handler(ping, [&](const BaseAction&) {
            calls.seen.push_back("first");
            // The change is made on the first call only. Without this guard, "nested" would
            // dispatch from within itself without end.
            if (once)
                return;
            once = true;
            if (mode == "add" || mode == "add_and_remove")
                bus.register_handler(ping, calls.note("added"));
            if (mode == "remove_later" || mode == "add_and_remove")
                bus.unregister_handler(second_id);
            if (mode == "remove_self")
                bus.unregister_handler(first_id);
            if (mode == "remove_all") {
                // The handler removes itself and then still reads its captures for the next
                // removal, so its closure has to outlive its place in the list until the call
                // returns.
                bus.unregister_handler(first_id);
                bus.unregister_handler(second_id);
            }
            // The inner dispatch walks the full list before the outer one goes on: outer first,
            // inner first, inner second, outer second.
            if (mode == "nested")
                bus.dispatch(BaseAction(ping));
        });
        second_id = bus.register_handler(ping, calls.note("second"));
        bus.dispatch(BaseAction(ping));
        std::vector<std::string> expected;
        if (mode == "add")
            expected = {"first", "second", "added"};
        else if (mode == "remove_later" || mode == "remove_all")
            expected = {"first"};
        else if (mode == "remove_self")
            expected = {"first", "second"};
        else if (mode == "nested")
            expected = {"first", "first", "second", "second"};
        else
            expected = {"first", "added"};
        EXPECT_EQ(calls.seen, expected);
        // After the walk the list holds exactly the live handlers.
        const std::size_t live = mode == "add" ? 3 : mode == "remove_all" ? 0 : mode == "add_and_remove" ? 2 : mode == "nested" ? 2 : 1;
        EXPECT_EQ(bus.handler_count(ping), live);
        EXPECT_EQ(bus.has_handlers(ping), live != 0);
        if (live == 0) {
            // A fresh list is made by the next registration.
            calls.seen.clear();
            bus.register_handler(ping, calls.note("fresh"));
            bus.dispatch(BaseAction(ping));
            EXPECT_EQ(calls.seen, (std::vector<std::string>{"fresh"}));
        }
    }
}

TEST(ActionDispatcher, EmptyHandlerThrowsAfterTheOnesBeforeIt)
{
    ActionDispatcher bus;
    Calls calls;
    bus.register_handler(ping, calls.note("a"));
    bus.register_handler(ping, ActionDispatcher::Handler());
    bus.register_handler(ping, calls.note("c"));
    EXPECT_THROW(bus.dispatch(BaseAction(ping)), boost::bad_function_call);
    // The exception leaves the walk at the empty handler, so "c" is not reached and "a" is not
    // undone.
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"a"}));
    // The bus stays usable: removing the empty handler makes the walk whole again.
    bus.unregister_handler(1);
    calls.seen.clear();
    bus.dispatch(BaseAction(ping));
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"a", "c"}));
}
