// The town's buildings as the packed archives serve them: every building of
// level "main" (and the home at each upgrade level) is an ".a3d" animation
// of several frames; idle it stands still, hovered it loops, and its drawn
// picture changes as the game screen's layers play it; left, it plays its
// cycle to the end and stands still again.

#include "sun_vale_content/SampleContentPackages.h"
#include "sun_vale_content/SampleContentTown.h"

#include "a3d/Animation.h"
#include "a3d/Map.h"
#include "a3d/Material.h"
#include "a3d/Object.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/renderables/RenderLayerControl.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/screens/GameGuiActions.h"
#include "kiln/base/PakFile.h"
#include "kiln/base/PakInterface.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/scene/A3dBuildingRenderable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace sv = orvel::kiln_game::sun_vale;

// The game screen's three render layers, fed from the session's
// "add_renderable" actions as the game screen feeds them.
struct BuildingsTownLayers
{
    std::array<orvel::kiln_game::gui::RenderLayerControl, 3> layers;
    std::unique_ptr<orvel::kiln_game::logic::PacketActionRegistrator> registrator;

    void listen(orvel::kiln_game::logic::ActionDispatcher& dispatcher)
    {
        registrator = std::make_unique<orvel::kiln_game::logic::PacketActionRegistrator>(&dispatcher);
        registrator->register_action(orvel::kiln_game::gui::add_renderable_action,
                                     [this](const orvel::kiln_game::logic::BaseAction& action) {
                                         const auto& add =
                                             static_cast<const orvel::kiln_game::AddRenderableEvent&>(action);
                                         if (add.group >= 0 && add.group < int(layers.size()))
                                             layers[std::size_t(add.group)].add_renderable(add.renderable,
                                                                                           add.layer);
                                     });
    }
    // One frame of the game screen: the layers play the time and draw.
    void frame(float seconds)
    {
        Kiln::MemoryImage screen;
        screen.Create(1280, 768);
        Kiln::Graphics graphics(&screen);
        for (auto& layer : layers) {
            layer.add_time(seconds);
            layer.on_draw(&graphics);
        }
    }
};

// The animation drawn alone at the time, its position at the origin: the
// picture the building shows at that time.
std::vector<std::uint32_t> buildings_picture(orvel::kiln::a3d::Animation& animation, float time)
{
    const orvel::kiln::a3d::Animation::Rect box = animation.dimensions(time);
    const int width = int(box.right + 0.5f), height = int(box.bottom + 0.5f);
    if (width <= 0 || height <= 0)
        return {};
    Kiln::MemoryImage image;
    image.Create(width, height);
    {
        Kiln::Graphics graphics(&image);
        animation.render_at(graphics, 0, 0, time, 1, 255, 255, 255, 255, -1);
    }
    const std::uint32_t* bits = image.GetBits();
    return std::vector<std::uint32_t>(bits, bits + std::size_t(width) * std::size_t(height));
}

// The most frames any map of the animation shows.
std::size_t buildings_frame_count(const orvel::kiln::a3d::Animation& animation)
{
    std::size_t most = 0;
    for (const auto& object : animation.objects)
        if (object)
            most = std::max(most, object->material().map().frames().size());
    return most;
}

class SampleContentBuildingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sun_vale_test::pack_content(folder), "");
        ASSERT_EQ(sun_vale_test::mount_content(folder, own, pak), "");
        ASSERT_EQ(Kiln::find_pak_interface(), pak);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A folder outside the checkout, so nothing is read from the disk.
    const fs::path folder =
        fs::temp_directory_path() / ("sun_vale_content_buildings_" + std::to_string(::getpid()));
    std::unique_ptr<paklib::PakInterface> own;
    paklib::PakInterface* pak = nullptr;
};

TEST_F(SampleContentBuildingsTest, EveryBuildingIsAnAnimationThatPlaysWhileHovered)
{
    BuildingsTownLayers screen;
    sun_vale_test::SampleContentTown town(false, [&screen](sun_vale_test::RunningGame& running) {
        screen.listen(running.session->dispatcher());
    });
    // The layers stop listening before the town's bus goes.
    struct Unlisten
    {
        BuildingsTownLayers& screen;
        ~Unlisten() { screen.registrator.reset(); }
    } unlisten{screen};
    ASSERT_FALSE(fs::exists("xml")) << "the working folder holds loose content";
    ASSERT_TRUE(town.scene);
    town.update(0.1f);
    screen.frame(0.1f);

    struct Seen
    {
        std::string name;
        sv::BuildingSceneObject* building;
        sv::A3dBuildingRenderable* renderable;
        std::vector<std::uint32_t> still;
    };
    std::vector<Seen> seen;
    for (const sun_vale_test::ContentBuilding& expected : sun_vale_test::content_buildings()) {
        SCOPED_TRACE(expected.name);
        sv::BuildingSceneObject* building = nullptr;
        for (const auto& entry : town.scene->objects())
            if (auto* found = dynamic_cast<sv::BuildingSceneObject*>(entry.get()))
                if (found->name() == expected.name)
                    building = found;
        ASSERT_NE(building, nullptr);
        auto* renderable = dynamic_cast<sv::A3dBuildingRenderable*>(building->renderable().get());
        ASSERT_NE(renderable, nullptr) << "the building is not drawn by its animation";
        const auto& animation = renderable->render().animation();
        ASSERT_TRUE(animation) << "the animation did not load";
        EXPECT_GT(buildings_frame_count(*animation), 1u);
        EXPECT_GT(animation->play_time(), 0.0f);
        // Idle until hovered: a frame of the screen leaves it at its start.
        EXPECT_FALSE(renderable->playing);
        EXPECT_EQ(renderable->render().time(), 0.0f);
        std::vector<std::uint32_t> still = buildings_picture(*animation, 0.0f);
        ASSERT_FALSE(still.empty());
        seen.push_back({expected.name, building, renderable, std::move(still)});
    }

    for (const Seen& one : seen) {
        one.building->on_over();
        EXPECT_TRUE(one.renderable->playing) << one.name;
    }
    // A quarter of a second later every building shows another frame.
    for (int step = 0; step < 5; ++step) {
        town.update(0.05f);
        screen.frame(0.05f);
    }
    for (const Seen& one : seen) {
        SCOPED_TRACE(one.name);
        const float time = one.renderable->render().time();
        EXPECT_GT(time, 0.2f);
        EXPECT_LT(time, one.renderable->render().play_time());
        EXPECT_TRUE(buildings_picture(*one.renderable->render().animation(), time) != one.still)
            << "the drawn picture did not change at " << time << " s";
    }

    // Left, each plays its cycle to the end and stands still at its start.
    for (const Seen& one : seen)
        one.building->on_leave();
    for (int step = 0; step < 10; ++step) {
        town.update(0.1f);
        screen.frame(0.1f);
    }
    for (const Seen& one : seen) {
        EXPECT_FALSE(one.renderable->playing) << one.name;
        EXPECT_EQ(one.renderable->render().time(), 0.0f) << one.name;
    }
    town.update(0.1f);
    screen.frame(0.1f);
    for (const Seen& one : seen)
        EXPECT_EQ(one.renderable->render().time(), 0.0f) << one.name;
}

TEST_F(SampleContentBuildingsTest, TheHomeIsAnimatedAtEveryUpgradeLevel)
{
    sun_vale_test::SampleContentTown town(false);
    ASSERT_TRUE(town.scene);
    for (const char* name : {"home_upgrades/dom_1", "home_upgrades/dom_2", "home_upgrades/dom_3"}) {
        SCOPED_TRACE(name);
        const auto animation = town.scene->scene_resources->animation(name);
        ASSERT_TRUE(animation);
        EXPECT_GT(buildings_frame_count(*animation), 1u);
        const float frame = animation->play_time() / float(buildings_frame_count(*animation));
        EXPECT_TRUE(buildings_picture(*animation, 0.0f) != buildings_picture(*animation, frame * 1.5f));
    }
}

} // namespace
