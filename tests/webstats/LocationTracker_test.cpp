/*
 * Checks, through the events queued by the process-wide WebStatistics instance, that pushing a
 * location posts its name and that popping posts the name uncovered beneath it, or nothing once
 * the stack is empty. The instance and the location stack both outlive a test, so a case reads
 * only the events added after its own starting count. Each test also leaves the stack empty for
 * the next.
 */
#include "webstats/LocationTracker.h"
#include "webstats/WebStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The location values the process's service received since `from` events.
std::vector<std::string> locations_since(size_t from)
{
    const std::vector<std::string> events = WebStatistics::instance().queued_events();
    std::vector<std::string> names;
    for (size_t i = from; i < events.size(); ++i) {
        const size_t at = events[i].find("&value=location&name=");
        EXPECT_NE(at, std::string::npos) << events[i];
        // 21 is the length of "&value=location&name=". The name runs to the end of the event,
        // which is why "a&b=c d" comes back whole.
        names.push_back(events[i].substr(at + 21));
    }
    return names;
}

TEST(LocationTracker, PostsEveryChangeOfTheCurrentLocation)
{
    const struct
    {
        const char* name;
        std::vector<const char*> steps; // a name pushes it, null pops
        std::vector<std::string> posted;
    } cases[] = {
        {"push push pop", {"shop", "options", nullptr}, {"shop", "options", "shop"}},
        {"push pop", {"shop", nullptr}, {"shop"}},
        {"pop empty", {nullptr, nullptr}, {}},
        {"same name twice", {"map", "map", nullptr, nullptr}, {"map", "map", "map"}},
        {"odd characters", {"a&b=c d", nullptr}, {"a&b=c d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = WebStatistics::instance().queued_events().size();
        for (const char* step : c.steps) {
            if (step)
                orvel::web_location_push(step);
            else
                orvel::web_location_pop();
        }
        EXPECT_EQ(locations_since(before), c.posted);
        // The first case ends with "shop" still pushed, which would otherwise surface in the next
        // case's pop.
        orvel::web_location_stack().clear();
    }
}

TEST(LocationTracker, TopIsAtTheFront)
{
    orvel::web_location_push("a");
    orvel::web_location_push("b");
    EXPECT_EQ(orvel::web_location_stack().front(), "b");
    orvel::web_location_pop();
    EXPECT_EQ(orvel::web_location_stack().front(), "a");
    orvel::web_location_pop();
    EXPECT_TRUE(orvel::web_location_stack().empty());
}

} // namespace
