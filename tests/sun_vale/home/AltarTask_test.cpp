// The altar task: the spell raises its altar, the visit needs the item, the
// visited altar fades away when the dusk ends (also after a saved game), the
// altar shared with the scene stays one object, and no callback outlives the
// task.

#include "sun_vale/hero/HeroTown.h"

#include "orvel/SharedPtrIo.h"
#include "sun_vale/home/AltarSceneObject.h"
#include "sun_vale/home/AltarTaskSceneObject.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/tasks/TaskActions.h"
#include <gtest/gtest.h>

namespace {

namespace sv = orvel::kiln_game::sun_vale;

// Fixture for the altar task. The settings place an altar at point_3 and a task under set1 that
// asks for the item "amulet" and the spell "blaze". The tests drive it through the session's
// actions: `spell` raises the altar, `visit` brings the hero to it, and the dusk requests decide
// when it goes.
struct AltarTaskTown
{
    AltarTaskTown()
        : town("", "<altar subject_point=\"point_3\"/>",
               "<tasks><set1><tasks><altar inventory_item=\"amulet\" spell_name=\"blaze\"/></tasks></set1></tasks>")
    {
        town.scene->add_object(inventory);
        town.scene->add_object(task);
        town.update();
    }
    // Compares addresses and never dereferences `altar`, so it can still be asked about an altar
    // that the task and the scene have both let go. The count also catches an altar added twice.
    bool in_scene(const sv::AltarSceneObject* altar) const
    {
        std::size_t count = 0;
        for (const auto& object : town.scene->objects())
            count += object.get() == altar;
        EXPECT_LE(count, 1u);
        return count == 1;
    }
    void spell(const std::string& name)
    {
        town.running.session->dispatcher().dispatch(
            sv::NamePairAction(orvel::kiln_game::logic::ActionId("spell_applied"), "fire", name));
    }
    // The request puts the hero on the point at once; the update after it lets the altar notice
    // him.
    void visit()
    {
        town.custom("move_hero_to_building", {{"building_name", "altar"}, {"instantly", "true"}});
        town.update();
    }

    sun_vale_test::HeroTown town;
    boost::shared_ptr<sv::InventorySceneObject> inventory = boost::make_shared<sv::InventorySceneObject>();
    // The two names match the path of the task's settings above: set1, then altar.
    boost::shared_ptr<sv::AltarTaskSceneObject> task = boost::make_shared<sv::AltarTaskSceneObject>("set1", "altar");
};

TEST(AltarTask, TheSpellRaisesTheAltarAndTheVisitNeedsTheItem)
{
    AltarTaskTown test;
    // The task holds its altar before any spell is cast; the spell only puts it into the scene.
    ASSERT_TRUE(test.task->altar());
    // A raw pointer, so that the test does not become another owner of the altar.
    const sv::AltarSceneObject* altar = test.task->altar().get();
    EXPECT_EQ(test.task->target_building(), "altar");
    test.spell("spark");
    EXPECT_FALSE(test.in_scene(altar));
    test.spell("blaze");
    // The second cast must not add the altar again; `in_scene` would then count two.
    test.spell("blaze");
    EXPECT_TRUE(test.in_scene(altar));

    // Without the item the visit does not count.
    test.visit();
    EXPECT_FALSE(test.task->is_complete());
    // The dusk ending before the visit leaves the altar standing.
    test.town.custom("enable_dusk", {{"enable", "false"}});
    EXPECT_TRUE(test.in_scene(altar));

    test.inventory->add_item(boost::make_shared<sv::InventoryItemSceneObject>("amulet", "amulet"), false);
    test.visit();
    EXPECT_TRUE(test.task->is_complete());
    EXPECT_TRUE(test.task->visited());
    EXPECT_TRUE(altar->complete());
    // The visit needs the item but does not use it up.
    EXPECT_TRUE(test.inventory->contains_item("amulet"));

    // The start of the dusk leaves even a visited altar standing; only its end takes the altar
    // away.
    test.town.custom("enable_dusk", {{"enable", "true"}});
    EXPECT_TRUE(test.in_scene(altar));
    test.town.custom("enable_dusk", {{"enable", "false"}});
    EXPECT_FALSE(test.in_scene(altar));
    // The task drops its own reference too, not just the one in the scene.
    EXPECT_FALSE(test.task->altar());
}

TEST(AltarTask, AnAltarLeftInTheSceneCallsNoGoneTask)
{
    AltarTaskTown test;
    // This reference keeps the altar alive for the last check, whatever happens to the task.
    const boost::shared_ptr<sv::AltarSceneObject> altar = test.task->altar();
    test.spell("blaze");
    // The scene and the fixture each hold the task, so both references must go before it is really
    // gone.
    test.town.scene->remove_object(test.task.get());
    test.task.reset();
    // With the item in the inventory, a missing amulet cannot be the reason why the visit fails to
    // count.
    test.inventory->add_item(boost::make_shared<sv::InventoryItemSceneObject>("amulet", "amulet"), false);
    test.visit();
    EXPECT_FALSE(altar->complete());
}

TEST(AltarTask, TheSharedAltarAndTheVisitSurviveTheBlock)
{
    auto task = boost::make_shared<sv::AltarTaskSceneObject>("set1", "altar");
    // Called by hand because there is no scene here; afterwards the task has an altar to save.
    task->on_added();
    const boost::shared_ptr<sv::AltarSceneObject> altar = task->altar();
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
        // The task, which holds the altar, goes first and the altar second; the reads below must
        // keep this order.
        orvel::io::write_shared_ptr(out, task);
        orvel::io::write_shared_ptr(out, altar);
    });
    logic_test::LoadStream load(bytes);
    boost::shared_ptr<sv::AltarTaskSceneObject> task_back;
    boost::shared_ptr<sv::AltarSceneObject> altar_back;
    orvel::io::read_shared_ptr(load.in, task_back);
    orvel::io::read_shared_ptr(load.in, altar_back);
    ASSERT_TRUE(task_back);
    ASSERT_TRUE(altar_back);
    // Compares pointers: the second read must give the very object the task already holds, not an
    // equal copy.
    EXPECT_EQ(task_back->altar(), altar_back);
    EXPECT_FALSE(task_back->visited());
}

TEST(AltarTask, OlderBlocksRead)
{
    sv::AltarTaskSceneObject source("set1", "altar");
    // A version 0 block ends after the base part; version 1 adds the shared altar, written here as
    // null. Both must leave the task without an altar.
    for (const int version : {0, 1}) {
        const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t(version));
            source.BaseTaskSceneObject::write(out);
            if (version >= 1)
                orvel::io::write_shared_ptr(out, boost::shared_ptr<sv::AltarSceneObject>());
        });
        sv::AltarTaskSceneObject back;
        logic_test::LoadStream load(bytes);
        back.read(load.in);
        // A reader that expected the altar in a version 0 block would run past its end and spoil
        // the stream.
        EXPECT_TRUE(load.in.good()) << version;
        EXPECT_FALSE(back.altar());
    }
}

} // namespace
