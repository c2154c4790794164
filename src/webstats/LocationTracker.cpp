#include "webstats/LocationTracker.h"

#include "webstats/WebStatistics.h"

namespace orvel {

namespace {

void post_location(const std::string& name)
{
    WebStatistics::instance().post_event("location&name=" + name);
}

} // namespace

std::list<std::string>& web_location_stack()
{
    // Never destroyed, so that screens closing during exit can still pop.
    static auto* stack = new std::list<std::string>;
    return *stack;
}

void web_location_push(const std::string& name)
{
    web_location_stack().push_front(name);
    post_location(name);
}

void web_location_pop()
{
    std::list<std::string>& stack = web_location_stack();
    if (stack.empty())
        return;
    stack.pop_front();
    if (!stack.empty())
        post_location(stack.front());
}

} // namespace orvel
