// The tasks object's saved block: a round trip inside a saved town (the
// task sharing, the pending start), the older versions 0 to 5 leaving the
// later fields alone, a newer block refused, and damaged counts.

#include "sun_vale/tasks/TasksTown.h"

#include "orvel/Exception.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "game/logic/GameClassFactories.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sun_vale_test {

namespace {

// The last test saves a TasksTownScene and reads it back through a BaseScene pointer, so the
// loader has to find this class by its stored name.
const orvel::kiln_game::logic::GameClassRegistration<TasksTownScene, 2>
    tasks_town_scene_registration("class sun_vale_test::TasksTownScene");

// Two tasks that are open at activation: the second completes once the scene holds the mark
// "bell". The on_start action leaves the mark "a_started", which shows whether the pending start
// has run.
const char* const blocks_chain_xml = R"(
<tasks>
    <set_a>
        <tasks tasks="sleep; wait_for_mark"><wait_for_mark mark="bell"/></tasks>
        <on_start actions="set_mark"><set_mark name="a_started"/></on_start>
    </set_a>
</tasks>)";

// A block of the version with the fields given, as the game wrote it.
std::string tasks_blocks_bytes(std::int32_t version, bool newer_fields = true)
{
    // The fields must be written in exactly the order in which the tasks object reads them, since
    // the block holds no field names. One value too many or too few shifts everything after it.
    std::ostringstream bytes;
    orvel::io::OStream out(bytes.rdbuf());
    out.write_raw32(version);
    out.write_raw32(std::int32_t{0});
    // Two activation records follow, each led by its own version.
    out.write_raw32(std::int32_t{2});
    // An activation record of version 0 has no place.
    out.write_raw32(std::int32_t{0});
    out.write_string(std::string("first"));
    out.write_float(1.5f);
    // This record is of version 1 and so carries a place after its start day, here -1, the value
    // an activation has before a place is known.
    out.write_raw32(std::int32_t{1});
    out.write_string(std::string("second"));
    out.write_float(2.5f);
    out.write_raw32(std::int32_t{-1});
    out.write_raw32(std::int32_t{0});
    out.write_bool(true);
    if (!newer_fields)
        return bytes.str();
    // The conditions add up: a block of version 3 holds the fields of versions 1, 2 and 3, and one
    // of version 7 holds all that version 6 has.
    if (version >= 1)
        out.write_bool(true);
    if (version >= 2) {
        out.write_raw32(std::int32_t{2});
        out.write_float(4.0f);
        out.write_float(5.0f);
    }
    if (version >= 3)
        out.write_bool(true);
    if (version >= 4)
        out.write_bool(true);
    if (version >= 5) {
        out.write_raw32(std::int32_t{0});
        // One trophy follows. Its texts are counted too: the last 2 before the strings stands for
        // "Sleep" and "Wait".
        out.write_raw32(std::int32_t{1});
        out.write_raw32(std::int32_t{0});
        out.write_string(std::string("first"));
        out.write_raw32(std::int32_t{2});
        out.write_raw32(std::int32_t{2});
        out.write_wstring(std::wstring(L"Sleep"));
        out.write_wstring(std::wstring(L"Wait"));
    }
    if (version >= 6)
        out.write_bool(true);
    return bytes.str();
}

// Reports the stream's state after the read, because damaged data shows there and not as an
// exception. When the read throws, good keeps the value the caller gave it.
void tasks_blocks_read(sv::TasksSceneObject& tasks, const std::string& bytes, bool* good = nullptr)
{
    std::istringstream in_bytes(bytes);
    orvel::io::IStream in(in_bytes.rdbuf());
    tasks.read(in);
    if (good)
        *good = in.good();
}

TEST(TasksSceneObjectBlocks, EveryVersionReadsItsFields)
{
    // A new object for each version, so that a field the block lacks shows its default. A field
    // first written at version n must differ from that default from n onwards: opponent_days is
    // empty at 1 and holds two values at 2.
    for (std::int32_t version = 0; version <= 6; ++version) {
        sv::TasksSceneObject tasks;
        bool good = false;
        tasks_blocks_read(tasks, tasks_blocks_bytes(version), &good);
        EXPECT_TRUE(good) << version;
        ASSERT_EQ(tasks.activations().size(), 2u) << version;
        EXPECT_EQ(tasks.activations()[0].name, "first");
        EXPECT_EQ(tasks.activations()[0].place, 0) << "a version 0 record reads place 0";
        EXPECT_FLOAT_EQ(tasks.activations()[1].start_day, 2.5f);
        EXPECT_EQ(tasks.activations()[1].place, -1);
        // The block names no current set at this point of the checks: the name equals that of the
        // last activation record.
        EXPECT_EQ(tasks.current_task_set(), "second");
        EXPECT_TRUE(tasks.set_finished());
        EXPECT_EQ(tasks.tasks_screen_shown(), version >= 1) << version;
        EXPECT_EQ(tasks.opponent_days().size(), version >= 2 ? 2u : 0u) << version;
        EXPECT_EQ(tasks.rewards_given(), version >= 3) << version;
        EXPECT_EQ(tasks.start_pending(), version >= 4) << version;
        EXPECT_EQ(tasks.trophies().size(), version >= 5 ? 1u : 0u) << version;
        EXPECT_EQ(tasks.final_set_reached(), version >= 6) << version;
    }
}

TEST(TasksSceneObjectBlocks, AVersionZeroBlockLeavesTheLaterFieldsAlone)
{
    // The same object reads twice. Version 6 fills every field, then version 0 replaces the early
    // ones and must not reset the rest to defaults.
    sv::TasksSceneObject tasks;
    tasks_blocks_read(tasks, tasks_blocks_bytes(6));
    tasks_blocks_read(tasks, tasks_blocks_bytes(0));
    EXPECT_TRUE(tasks.tasks_screen_shown());
    EXPECT_EQ(tasks.opponent_days(), (std::vector<float>{4.0f, 5.0f}));
    EXPECT_TRUE(tasks.start_pending());
    ASSERT_EQ(tasks.trophies().size(), 1u);
    EXPECT_EQ(tasks.trophies()[0].task_texts, (std::vector<std::wstring>{L"Sleep", L"Wait"}));
    EXPECT_TRUE(tasks.final_set_reached());
}

TEST(TasksSceneObjectBlocks, ANewerBlockIsRefused)
{
    sv::TasksSceneObject tasks;
    // The writer adds nothing for version 7, so these bytes differ from a version 6 block in the
    // version number alone. The empty activations show that the refusal comes before any record is
    // taken over.
    EXPECT_THROW(tasks_blocks_read(tasks, tasks_blocks_bytes(7)), orvel::io::IOVersionException);
    EXPECT_TRUE(tasks.activations().empty());
}

TEST(TasksSceneObjectBlocks, AHugeCountFailsTheStreamWithoutTakingRoom)
{
    // A version 6 block whose trophies claim far more entries than follow.
    std::string bytes = tasks_blocks_bytes(4);
    // Turns the version 4 block into one that claims version 6. This relies on the version being
    // the first value and on its low byte being stored first.
    bytes[0] = 6;
    std::ostringstream tail;
    {
        orvel::io::OStream out(tail.rdbuf());
        out.write_raw32(std::int32_t{0});
        // This count promises 2147483632 trophies while just four bytes follow. The read must end
        // in a failed stream with the list still empty, without reserving room for the count
        // beforehand.
        out.write_raw32(std::int32_t{0x7ffffff0});
        out.write_raw32(std::int32_t{0});
    }
    sv::TasksSceneObject tasks;
    bool good = true;
    tasks_blocks_read(tasks, bytes + tail.str(), &good);
    EXPECT_FALSE(good);
    EXPECT_TRUE(tasks.trophies().empty());
}

TEST(TasksSceneObjectBlocks, ASavedTownKeepsItsChainAndTheTaskSharing)
{
    TasksTown town(blocks_chain_xml);
    // Saved before any update: the start is still pending.
    town.tasks().activate_task_set("set_a");
    ASSERT_EQ(town.tasks().current_tasks().size(), 2u);
    // One task complete and one open, so the load has to restore the state of each task
    // separately.
    town.tasks().current_tasks()[0]->set_complete(true);
    const std::string bytes = logic_test::saved_shared(town.scene);
    // The first scene leaves the game and is released, so whatever the checks below find comes
    // from the loaded copy.
    town.game->remove_object(town.scene.get());
    town.scene.reset();
    logic_test::LoadStream load(bytes);
    auto read = load.read_shared<orvel::kiln_game::logic::BaseScene>();
    ASSERT_TRUE(load.in.good());
    town.scene = boost::dynamic_pointer_cast<TasksTownScene>(read);
    ASSERT_TRUE(town.scene);
    town.game->add_object(town.scene);
    // The loaded scene needs its resources before its first update, as the built scene did in the
    // town's constructor.
    load_all(*town.scene->scene_resources);
    sv::TasksSceneObject& tasks = town.tasks();
    EXPECT_EQ(tasks.current_task_set(), "set_a");
    EXPECT_TRUE(tasks.start_pending());
    const auto list = tasks.current_tasks();
    ASSERT_EQ(list.size(), 2u);
    const auto& objects = town.scene->objects();
    for (const auto& task : list) {
        ASSERT_TRUE(task);
        // The count compares pointers. It is 1 when the tasks object and the scene share one
        // loaded task, and 0 if the tasks object had received a copy of its own.
        EXPECT_EQ(std::count(objects.begin(), objects.end(), task), 1) << task->task_name();
    }
    EXPECT_TRUE(list[0]->is_complete());
    EXPECT_FALSE(list[1]->is_complete());
    EXPECT_EQ(tasks.opponent_days().size(), 4u);
    // The pending start runs after the load.
    town.update();
    EXPECT_TRUE(town.scene->has_mark("a_started"));
    EXPECT_FALSE(tasks.start_pending());
    // The loaded set's tasks still run.
    town.scene->marks.insert("bell");
    // The mark completes the waiting task at the next update, which shows that the loaded task is
    // still run by the scene and still knows its mark.
    town.update();
    EXPECT_TRUE(list[1]->is_complete());
}

} // namespace

} // namespace sun_vale_test
