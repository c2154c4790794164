// Hit-testing the town map on a pointer move: 200 clickable objects drawn as
// 3D animations, scanned from the topmost down through the scene's map-input
// view with a pixel test of each animation, next to a plain reverse scan of
// the same boxes with a byte mask per object.

#include "BenchCommon.h"
#include "bench/sun_vale/SquareAnimation.h"
#include "bench/sun_vale/SunValeBenchCases.h"

#include "a3d/Animation.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "sun_vale/scene/A3dSceneObjectRenderable.h"
#include "sun_vale/scene/MaterialSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <string>
#include <vector>

using namespace orvel::kiln_game;

// catalogue_bench.cpp
void bench_catalogue_activation();

namespace {

constexpr int object_count = 200;
constexpr int size = 20;

class AnimatedMaterial : public sun_vale::MaterialSceneObject
{
public:
    AnimatedMaterial(const boost::shared_ptr<orvel::kiln::a3d::Animation>& animation, int index)
        : MaterialSceneObject("m" + std::to_string(index)), animation_(animation)
    {
        set_position({(index % 20) * 30 + size / 2, (index / 20) * 30 + size / 2});
        set_deep_level(index);
    }
    boost::shared_ptr<sun_vale::SceneObjectRenderableInterface> create_renderable() override
    {
        return boost::make_shared<sun_vale::A3dSceneObjectRenderable>(animation_);
    }

private:
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation_;
};

struct Box
{
    int left, top;
    std::vector<std::uint8_t> mask; // size x size, 1 where opaque
};

} // namespace

int main(int argc, char** argv)
{
    // With a case name only that case runs (for profiling one case).
    const std::string only = argc > 1 ? argv[1] : "";
    if (!only.empty()) {
        Kiln::InitTriangleRasterizers();
        if (only == "catalogue_activation")
            bench_catalogue_activation();
        else if (auto found = sun_vale_bench::cases().find(only); found != sun_vale_bench::cases().end())
            found->second();
        return 0;
    }
    Kiln::InitTriangleRasterizers();
    auto animation = sun_vale_bench::square_animation(size, 8, 0xff0000ffu);
    sun_vale::Scene scene("bench");
    scene.add_object(boost::make_shared<sun_vale::SceneResourcesObject>());
    for (int i = 0; i < object_count; ++i)
        scene.add_object(boost::make_shared<AnimatedMaterial>(animation, i));
    // Activation reads nothing without a property file and makes every
    // picture at once (no resources to wait for).
    for (const auto& entry : scene.objects()) {
        entry->activate();
        if (auto* object = dynamic_cast<sun_vale::SceneObject*>(entry.get()))
            object->check_ready();
    }

    std::vector<Box> boxes;
    for (int i = 0; i < object_count; ++i)
        boxes.push_back(Box{(i % 20) * 30, (i / 20) * 30, std::vector<std::uint8_t>(size * size, 1)});

    // A pointer path across the map, hitting and missing.
    std::vector<orvel::math::Point2<int>> path;
    for (int i = 0; i < 400; ++i)
        path.emplace_back((i * 37) % 600, (i * 53) % 300);

    int ours_hits = 0, reference_hits = 0;
    const double ours = bench::best_seconds([&] {
        ours_hits = 0;
        for (const auto& point : path) {
            for (std::size_t i = scene.clickable_count(); i-- > 0;) {
                const auto object = scene.clickable(i);
                if (object && object->is_visible() && object->inside(point)) {
                    ++ours_hits;
                    break;
                }
            }
        }
    });
    const double reference = bench::best_seconds([&] {
        reference_hits = 0;
        for (const auto& point : path) {
            for (std::size_t i = boxes.size(); i-- > 0;) {
                const Box& box = boxes[i];
                const int x = point.x - box.left, y = point.y - box.top;
                if (x >= 0 && y >= 0 && x < size && y < size && box.mask[std::size_t(y * size + x)]) {
                    ++reference_hits;
                    break;
                }
            }
        }
    });
    bench::keep(ours_hits);
    bench::keep(reference_hits);
    std::printf("hits: ours %d, reference %d of %zu moves\n", ours_hits, reference_hits, path.size());
    bench::report("map_hit_test_200_a3d", ours, reference);
    bench_catalogue_activation();
    for (auto& [name, run] : sun_vale_bench::cases())
        run();
    return 0;
}
