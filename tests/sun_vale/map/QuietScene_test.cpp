// The quiet-scene gate of the map tasks: a dialog on show, the tasks object
// presenting a result and the hero's sleep screen each keep the scene busy.

#include "sun_vale/map/MapTown.h"

#include "sun_vale/map/QuietScene.h"

#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

const char* const quiet_scene_dialogs = R"(<dialogs><hello pages_count="1">
    <page_1 duration="10" spots="baloon_1"><baloon_1 text="hi"/></page_1>
</hello></dialogs>)";

TEST(QuietScene, EachBusyPartKeepsTheSceneBusy)
{
    struct Case
    {
        bool dialog;
        bool presenting;
        bool sleeping;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                          Case{false, false, true}, Case{true, true, true}}) {
        sun_vale_test::MapTown map("", quiet_scene_dialogs);
        auto tasks = boost::make_shared<sun_vale_test::MapTownTasks>();
        map.town.scene->add_object(tasks);
        map.update();
        if (c.dialog) {
            map.town.custom("show_dialog", {{"name", "hello"}});
            map.update();
            ASSERT_TRUE(map.town.scene->dialogs().has_dialog());
        }
        tasks->busy = c.presenting;
        if (c.sleeping)
            map.town.hero->sleep_screen = boost::make_shared<sun_vale_test::FakeSleepScreen>(sv::SleepValues{});
        const bool quiet = !c.dialog && !c.presenting && !c.sleeping;
        EXPECT_EQ(sv::scene_is_quiet(*map.town.scene), quiet) << c.dialog << c.presenting << c.sleeping;
    }
}

} // namespace
