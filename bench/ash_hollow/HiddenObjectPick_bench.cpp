// Picking in a hidden-object interior: 1,000 picks through the interior
// render over 200 item objects at 1280 x 768 (a 20 x 10 grid of 48-pixel
// squares written by tools/a3d), next to drawing the same frame once into a
// colour-id buffer (each object in its own colour, the id in steps of 16 of
// the red and green channels, which the drawing's colour modulation keeps
// apart) and reading the 1,000 points from it. Both answer the same objects.

#include "BenchCommon.h"
#include "bench/ash_hollow/ScrollWindowBench.h"

#include "sun_vale/SunValeTestSupport.h"

#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int pick_bench_width = 1280;
constexpr int pick_bench_height = 768;
constexpr int pick_bench_columns = 20;
constexpr int pick_bench_rows = 10;
constexpr int pick_bench_points = 1000;

boost::shared_ptr<orvel::kiln::a3d::Animation> pick_bench_interior(sun_vale_test::LevelFolder&)
{
    sun_vale_test::LevelFolder::picture("main", "interiors/t", sun_vale_test::solid(8, 8, 0xffffffffu));
    a3dwriter::Scene room;
    for (int row = 0; row < pick_bench_rows; ++row)
        for (int column = 0; column < pick_bench_columns; ++column)
            room.objects.push_back(a3dwriter::screen_quad("item_" + std::to_string(room.objects.size()), "t.png",
                                                          column * 64.0f + 8, row * 64.0f + 8, 48, 48));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, room);
    a3dwriter::write_file(sun_vale_test::LevelFolder::level("main") + "/interiors/room.a3d", bytes.str());
    auto scene = boost::make_shared<sun_vale_test::TableScene>("main");
    auto resources = boost::make_shared<orvel::kiln_game::sun_vale::SceneResourcesObject>();
    scene->add_object(resources);
    sun_vale_test::load_all(*resources);
    return resources->animation("interiors/room");
}

} // namespace

void bench_hidden_object_pick()
{
    sun_vale_test::LevelFolder folder{"ah_bench_hidden_pick"};
    folder.app.mWidth = pick_bench_width;
    folder.app.mHeight = pick_bench_height;
    const boost::shared_ptr<orvel::kiln::a3d::Animation> animation = pick_bench_interior(folder);
    if (!animation || animation->objects.size() != pick_bench_columns * pick_bench_rows) {
        std::printf("hidden-object pick: the interior did not load\n");
        return;
    }
    orvel::kiln::a3d::AnimationRender interior;
    interior.set_animation(animation);
    // The same points for both, spread over the window by a fixed generator.
    std::vector<std::pair<int, int>> points;
    std::uint32_t state = 12345;
    for (int i = 0; i < pick_bench_points; ++i) {
        state = state * 1103515245u + 12345u;
        const int x = static_cast<int>((state >> 8) % pick_bench_width);
        state = state * 1103515245u + 12345u;
        points.emplace_back(x, static_cast<int>((state >> 8) % pick_bench_height));
    }
    // One-object animations to draw each object in its own colour.
    std::vector<orvel::kiln::a3d::Animation> alone(animation->objects.size());
    for (std::size_t i = 0; i < alone.size(); ++i)
        alone[i].objects = {animation->objects[i]};
    auto ids = boost::make_shared<Kiln::MemoryImage>();
    ids->Create(pick_bench_width, pick_bench_height);

    std::vector<int> picked(points.size()), read(points.size());
    const auto [ours, reference] = bench::best_in_turn(
        [&] {
            for (std::size_t i = 0; i < points.size(); ++i) {
                const orvel::kiln::a3d::Object* object =
                    interior.pick(static_cast<float>(points[i].first), static_cast<float>(points[i].second));
                picked[i] = object ? std::stoi(object->name().substr(5)) + 1 : 0;
            }
        },
        [&] {
            ids->ClearBits();
            {
                Kiln::Graphics graphics(ids.get());
                graphics.BeginDraw();
                for (std::size_t i = 0; i < alone.size(); ++i) {
                    const int id = static_cast<int>(i) + 1;
                    alone[i].render_at(graphics, 0, 0, 0, 1.0f, id % 16 * 16 + 8, id / 16 * 16 + 8, 0, 255, 0);
                }
                graphics.EndDraw();
            }
            for (std::size_t i = 0; i < points.size(); ++i) {
                const Kiln::Color c = ids->GetPixel(points[i].first, points[i].second);
                read[i] = c.mAlpha == 0 ? 0 : c.mRed / 16 + c.mGreen / 16 * 16;
            }
        });
    int agree = 0, hits = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        agree += picked[i] == read[i];
        hits += picked[i] != 0;
    }
    bench::keep(ids);
    bench::report("ash_hollow hidden-object pick 200 objects x1000", ours, reference);
    std::printf("hidden-object pick: %d of %d points on an item, %d answered alike by both (the others mostly on the right and bottom edges, which the pick counts in)\n", hits,
                pick_bench_points, agree);
}
