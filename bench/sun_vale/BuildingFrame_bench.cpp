// A frame of the town with 20 buildings whose highlight loops: each
// building's animation is advanced and drawn with its glow pass (a second,
// additive drawing), next to drawing the same 20 animations once each with
// plain animation renderables.

#include "BenchCommon.h"
#include "bench/sun_vale/SquareAnimation.h"
#include "bench/sun_vale/SunValeBenchCases.h"

#include "a3d/Animation.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "sun_vale/scene/A3dBuildingRenderable.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <vector>

namespace {

using namespace orvel::kiln_game;

// Draws the same 50 frames twice into one 640 x 480 image, first with the building renderables and
// then with the plain ones. All 40 objects share a single animation and stand on the same grid of
// places, so the two timings differ by what a building adds to its update and draw. In each frame
// an object is advanced by a sixtieth of a second before it is drawn.
constexpr int building_count = 20;
constexpr int building_size = 48;

// Lays the buildings out in five columns and four rows. Index 7 falls in column 2 of row 1, at
// (300, 170); the last, index 19, is at (540, 390), which keeps a 48 pixel picture inside the
// target.
orvel::math::Point2<int> building_place(int index)
{
    return {(index % 5) * 120 + 60, (index / 5) * 110 + 60};
}

void bench_building_frame()
{
    Kiln::InitTriangleRasterizers();
    const auto animation = sun_vale_bench::square_animation(building_size, 16, 0xff8060c0u);
    auto target = boost::make_shared<Kiln::MemoryImage>();
    target->Create(640, 480);

    std::vector<boost::shared_ptr<sun_vale::A3dBuildingRenderable>> buildings;
    std::vector<boost::shared_ptr<Animation3DRenderable>> plain;
    for (int i = 0; i < building_count; ++i) {
        auto building = boost::make_shared<sun_vale::A3dBuildingRenderable>(animation);
        building->set_position(building_place(i));
        // The flags are set directly because no scene is here to start the highlight.
        building->playing = true;
        building->finishing = false;
        buildings.push_back(building);
        auto once = boost::make_shared<Animation3DRenderable>();
        once->set_animation(animation);
        set_render_position(once->render(), building_place(i));
        plain.push_back(once);
    }

    const int frames = 50;
    const double ours = bench::best_seconds([&] {
        for (int frame = 0; frame < frames; ++frame) {
            // Both sides make a new Graphics for each frame, so its cost is in both timings. The
            // loops themselves do not clear the target between frames.
            Kiln::Graphics graphics(target.get());
            for (const auto& building : buildings) {
                building->update(1.0f / 60.0f);
                building->draw(&graphics);
            }
        }
    });
    const double reference = bench::best_seconds([&] {
        for (int frame = 0; frame < frames; ++frame) {
            Kiln::Graphics graphics(target.get());
            for (const auto& once : plain) {
                once->update(1.0f / 60.0f);
                once->draw(&graphics);
            }
        }
    });
    bench::keep(target);
    bench::report("building_frame_20_glowing", ours, reference);
}

const sun_vale_bench::SunValeBenchCase building_frame_case("building_frame", bench_building_frame);

} // namespace
