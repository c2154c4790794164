// A frame of the town with 20 buildings whose highlight loops: each
// building's animation is advanced and drawn with its glow pass (a second,
// additive drawing), next to drawing the same 20 animations once each with
// plain animation renderables.

#include "BenchCommon.h"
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

constexpr int building_count = 20;
constexpr int building_size = 48;

boost::shared_ptr<orvel::kiln::a3d::Animation> building_animation()
{
    auto texture = boost::make_shared<Kiln::MemoryImage>();
    texture->Create(16, 16);
    std::vector<std::uint32_t> bits(256, 0xff8060c0u);
    texture->SetBits(bits.data(), 16, 16, true);
    auto o = boost::shared_ptr<orvel::kiln::a3d::Object>(new orvel::kiln::a3d::Object);
    o->set_kind(0);
    const float h = building_size / 2.0f;
    o->mesh().vertices = {
        {{-h, -h, 0}, 0, 1, 0}, {{h, -h, 0}, 1, 1, 0}, {{h, h, 0}, 1, 0, 0}, {{-h, h, 0}, 0, 0, 0}};
    o->mesh().indices = {0, 2, 1, 0, 3, 2};
    o->material().set_diffuse_color({1, 1, 1, 1});
    o->material().set_two_sided(true);
    o->material().map().set_image(texture);
    auto animation = boost::make_shared<orvel::kiln::a3d::Animation>();
    animation->objects.push_back(o);
    return animation;
}

orvel::math::Point2<int> building_place(int index)
{
    return {(index % 5) * 120 + 60, (index / 5) * 110 + 60};
}

void bench_building_frame()
{
    Kiln::InitTriangleRasterizers();
    const auto animation = building_animation();
    auto target = boost::make_shared<Kiln::MemoryImage>();
    target->Create(640, 480);

    std::vector<boost::shared_ptr<sun_vale::A3dBuildingRenderable>> buildings;
    std::vector<boost::shared_ptr<Animation3DRenderable>> plain;
    for (int i = 0; i < building_count; ++i) {
        auto building = boost::make_shared<sun_vale::A3dBuildingRenderable>(animation);
        building->set_position(building_place(i));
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
