// One frame of the sample content's town (level "main", built by the real
// scene builder from the content) at 1280 x 768: the scene updated with the
// hero walking between the home and the arena and every building's
// animation playing, then the game screen's three render layers drawn on the
// software Direct3D device and presented; next to a memcpy of a frame.
//
// The render layers are fed as the game screen feeds them: from the
// session's "add_renderable" actions. The in-game interface's controls are
// left out (interface_draw_1280x768 of bench_sun_vale times them).

#include "BenchCommon.h"
#include "TownBenchLayers.h"
#include "bench/sun_vale_content/SunValeContentBench.h"

#include "DeviceTestHost.h"
#include "sun_vale_content/SampleContentTown.h"

#include "game/core/PacketActionRegistrator.h"
#include "game/gui/renderables/RenderLayerControl.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/screens/GameGuiActions.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/renderer/D3dScreenImage.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/A3dBuildingRenderable.h"

#include <sys/resource.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sun_vale_content_bench {

namespace {

using namespace orvel::kiln_game;

constexpr int town_width = 1280;
constexpr int town_height = 768;
constexpr int town_frames = 20;
constexpr float town_frame_seconds = 1.0f / 60.0f;

using town_bench::TownBenchWindow;
using town_bench::TownLayers;

} // namespace

void bench_town_frame()
{
    Kiln::MemoryImageRegistry* outer = Kiln::MemoryImageRegistry::Get();
    device_test::TextureRegistry registry;
    Kiln::MemoryImageRegistry::Install(&registry);
    TownLayers layers;
    auto town = std::make_unique<sun_vale_test::SampleContentTown>(
        true, [&layers](sun_vale_test::RunningGame& running) { layers.listen(running.session->dispatcher()); });
    TownBenchWindow::size(town->level.app, town_width, town_height);
    auto* hero = town->scene ? dynamic_cast<sun_vale::HeroSceneObject*>(town->scene->hero.get()) : nullptr;
    if (!hero) {
        std::printf("town_frame: the sample content built no town with a hero\n");
        town.reset();
        Kiln::MemoryImageRegistry::Install(outer);
        return;
    }
    town->update(town_frame_seconds);

    int buildings = 0, animated = 0;
    for (const auto& entry : town->scene->objects())
        if (auto* building = dynamic_cast<sun_vale::BuildingSceneObject*>(entry.get())) {
            ++buildings;
            if (auto* a3d = dynamic_cast<sun_vale::A3dBuildingRenderable*>(building->renderable().get())) {
                a3d->playing = true;
                a3d->finishing = false;
                ++animated;
            }
        }
    // Back and forth across the town, so that every frame has the hero
    // walking.
    bool to_arena = true;
    const auto walk = [&] {
        town->custom("move_hero_to_building", {{"building_name", to_arena ? "stadion" : "dom"},
                                               {"instantly", "false"},
                                               {"call_on_arrive", "false"}});
        to_arena = !to_arena;
    };
    walk();
    town->update(town_frame_seconds);

    double ours = 0;
    int walking_frames = 0;
    {
        device_test::FixedHost host(town_width, town_height);
        auto d3d = std::make_unique<Kiln::D3DInterface>(&host);
        if (d3d->Init(nullptr, true)) {
            registry.d3d = d3d.get();
            // The first frame uploads the textures.
            {
                Kiln::Graphics first(d3d->GetScreenImage());
                layers.draw(&first, town_frame_seconds);
            }
            d3d->Present();
            ours = bench::best_seconds([&] {
                for (int frame = 0; frame < town_frames; ++frame) {
                    if (hero->subject_walker().is_stopped())
                        walk();
                    else
                        ++walking_frames;
                    town->update(town_frame_seconds);
                    d3d->GetDevice().clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
                    {
                        Kiln::Graphics graphics(d3d->GetScreenImage());
                        layers.draw(&graphics, town_frame_seconds);
                    }
                    d3d->Present();
                }
            });
        }
        d3d.reset();
        registry.d3d = nullptr;
    }
    layers.registrator.reset();
    town.reset();
    Kiln::MemoryImageRegistry::Install(outer);

    std::vector<std::uint32_t> source(std::size_t(town_width) * town_height, 0xFF336699u);
    std::vector<std::uint32_t> target(source.size());
    const double reference = bench::best_seconds([&] {
        for (int frame = 0; frame < town_frames; ++frame) {
            std::memcpy(target.data(), source.data(), source.size() * sizeof(std::uint32_t));
            bench::keep(target);
        }
    });
    std::printf("town_frame: %d of %d buildings animating, hero walking in %d of %d frames, %d renderables added\n",
                animated, buildings, walking_frames, 5 * town_frames, layers.added);
    bench::report("town_frame_1280x768", ours / town_frames, reference / town_frames);
    rusage self{};
    ::getrusage(RUSAGE_SELF, &self);
    report_peak_rss("town_frame_1280x768", self.ru_maxrss);
}

} // namespace sun_vale_content_bench
