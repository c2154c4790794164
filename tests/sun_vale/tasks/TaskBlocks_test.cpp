// Every task kind's block inside a saved town: the scene built by the real
// builder holds one task of each kind, some of them with progress; after
// loading, the scene's object list and the tasks object's list share each
// task, and names, flags and progress are back.

#include "sun_vale/tasks/TaskTestHarness.h"

#include "sun_vale/tasks/kinds/ApplySpellTaskSceneObject.h"
#include "sun_vale/tasks/kinds/DuelWinTaskSceneObject.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"
#include "sun_vale/tasks/kinds/RelaxTaskSceneObject.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace sun_vale_test {

namespace {

const char* const blocks_xml = R"(<tasks><chapter><tasks>
    <relax_1 place="banket" count="5"/>
    <duel_win_1 need_win="5"/>
    <apply_spell_1 count="5"/>
    <hos_1 items="a; b; c"/>
</tasks></chapter></tasks>)";

TEST(TaskBlocks, EveryKindRoundTripsInsideASavedTown)
{
    TaskHarness town(blocks_xml);
    std::vector<std::string> names;
    for (const std::string& word : sv::task_kind_words()) {
        const std::string name = word + "_1";
        if (town.add_task(name, "chapter"))
            names.push_back(name);
    }
    ASSERT_EQ(names.size(), 43u);
    auto& list = town.tasks().tasks;
    // Progress of the kinds that save it, and completed flags of two others.
    town.send("relaxed", "banket");
    town.send("relaxed", "banket");
    town.send("duel_win");
    town.send("spell_applied", "fire", "blaze");
    for (const auto& task : list) {
        if (auto hos = boost::dynamic_pointer_cast<sv::HOSTaskSceneObject>(task))
            hos->item_found("b");
        if (task->task_name() == "have_fun_1" || task->task_name() == "repair_home_1")
            task->set_complete(true);
    }
    std::vector<std::pair<std::string, bool>> before;
    std::vector<const std::type_info*> kinds;
    for (const auto& task : list) {
        before.emplace_back(task->task_name(), task->is_complete());
        const sv::BaseTaskSceneObject& made = *task;
        kinds.push_back(&typeid(made));
    }

    town.log.clear();
    town.round_trip();
    ASSERT_TRUE(town.loaded_good);
    auto& loaded = town.tasks().tasks;
    ASSERT_EQ(loaded.size(), before.size());
    const auto& objects = town.scene->objects();
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        ASSERT_TRUE(loaded[i]);
        const sv::BaseTaskSceneObject& read = *loaded[i];
        EXPECT_EQ(typeid(read), *kinds[i]) << before[i].first;
        EXPECT_EQ(loaded[i]->task_name(), before[i].first);
        EXPECT_EQ(loaded[i]->task_set_name(), "chapter");
        EXPECT_EQ(loaded[i]->is_complete(), before[i].second) << before[i].first;
        EXPECT_EQ(loaded[i]->completion_handled(), before[i].second) << before[i].first;
        EXPECT_EQ(std::count(objects.begin(), objects.end(), loaded[i]), 1) << before[i].first;
        EXPECT_EQ(loaded[i]->scene(), town.scene.get());
    }
    for (const auto& task : loaded) {
        if (auto relax = boost::dynamic_pointer_cast<sv::RelaxTaskSceneObject>(task)) {
            EXPECT_EQ(relax->times(), 2);
        }
        if (auto duel = boost::dynamic_pointer_cast<sv::DuelWinTaskSceneObject>(task)) {
            EXPECT_EQ(duel->wins(), 1);
        }
        if (auto apply = boost::dynamic_pointer_cast<sv::ApplySpellTaskSceneObject>(task)) {
            EXPECT_EQ(apply->applied(), 1u);
        }
        if (auto hos = boost::dynamic_pointer_cast<sv::HOSTaskSceneObject>(task)) {
            EXPECT_EQ(hos->found_items(), (std::set<std::string>{"b"}));
        }
    }
    // The loaded tasks are activated again and nothing announced anew.
    EXPECT_TRUE(town.log.empty());
    town.send("home_repaired");
    EXPECT_TRUE(town.log.empty());
    town.send("character_modified");
    EXPECT_EQ(town.log, (std::vector<std::string>{"task_complete:modify_character_1"}));
}

} // namespace

} // namespace sun_vale_test
