// Every count of the scene block is checked against the bytes that follow:
// a block cut after a huge count fails the stream and takes no memory for it.

#include "sun_vale/SunValeTestSupport.h"

#include "game/core/BaseInputHandler.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"
#include "sun_vale/hero/InventorySceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"
#include "sun_vale/tasks/TutorialSceneObject.h"

#include <gtest/gtest.h>

namespace {

using namespace orvel::kiln_game;
using sun_vale::Scene;

// The counted fields of the block, in their order.
enum class Counted
{
    materials,
    building_names,
    buildings,
    delayed_actions,
    generator_sets,
    task_characters,
    marks,
    scroll_items,
    none, // the whole block, every count 0
};

// An empty scene's block up to the counted field, whose count is huge and
// followed by nothing.
std::string block_counts_cut_at(Counted field)
{
    Scene scene("town");
    const std::int32_t huge = 0x7fffffff;
    return logic_test::saved([&](orvel::io::OStream& out) {
        out.write_raw32(std::int32_t{11});
        scene.logic::BaseScene::write(out);
        out.write_raw32(std::int32_t{0}); // days
        scene.write_kinds(out);
        auto count = [&](Counted at) {
            out.write_raw32(field == at ? huge : std::int32_t{0});
            return field != at;
        };
        if (!count(Counted::materials) || !count(Counted::building_names) || !count(Counted::buildings))
            return;
        orvel::io::write_shared_ptr(out, scene.input_handler);
        if (!count(Counted::delayed_actions))
            return;
        out.write_raw32(std::int32_t{1}); // generator version
        if (!count(Counted::generator_sets))
            return;
        out.write_raw32(std::int32_t{0}); // generated characters
        out.write_raw32(std::int32_t{0}); // name pools
        out.write_raw32(std::int32_t{0}); // task characters' block version
        if (!count(Counted::task_characters))
            return;
        orvel::io::write_shared_ptr(out, scene.tutorial);
        out.write_raw32(std::int32_t{0});  // hunger alarm's block version
        out.write_raw32(std::int32_t{-1}); // its day
        if (!count(Counted::marks))
            return;
        orvel::io::write_shared_ptr(out, scene.quests);
        orvel::io::write_shared_ptr(out, scene.inventory);
        orvel::io::write_shared_ptr(out, scene.requirements_helper);
        out.write_raw32(std::int32_t{0}); // scroll items' block version
        if (!count(Counted::scroll_items))
            return;
        out.write_bool(false); // teleport shown
        out.write_bool(false); // dusk
    });
}

TEST(SceneBlockCounts, AHugeCountOfAnyFieldFailsTheStream)
{
    {
        // The hand-made block reads as a whole when no count is damaged.
        Scene target("town");
        logic_test::LoadStream load(block_counts_cut_at(Counted::none));
        target.read(load.in);
        EXPECT_TRUE(load.in.good());
    }
    for (Counted field :
         {Counted::materials, Counted::building_names, Counted::buildings, Counted::delayed_actions,
          Counted::generator_sets, Counted::task_characters, Counted::marks, Counted::scroll_items}) {
        const std::string bytes = block_counts_cut_at(field);
        Scene target("town");
        logic_test::LoadStream load(bytes);
        load.in.set_exceptions(0);
        target.read(load.in);
        EXPECT_FALSE(load.in.good()) << static_cast<int>(field);
        EXPECT_TRUE(target.materials.empty()) << static_cast<int>(field);
        EXPECT_TRUE(target.marks.empty()) << static_cast<int>(field);
    }
}

} // namespace
