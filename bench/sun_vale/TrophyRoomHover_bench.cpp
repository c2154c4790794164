// The pointer crossing a trophy room of 30 trophies: each move asks the room
// which trophy is under it (a pixel test of the trophies' animations, the
// newest first), next to a plain reverse scan of the same 30 alpha masks.

#include "BenchCommon.h"
#include "bench/sun_vale/SquareAnimation.h"
#include "bench/sun_vale/SunValeBenchCases.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "kiln/graphics/TriangleRasterizer.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/skin/AnimationLoader.h"
#include "sun_vale/info/SVTrophyRoomScreenControl.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using namespace orvel::kiln_game;

constexpr int trophy_count = 30;
constexpr int trophy_side = 40;

class BenchTrophyAnimations : public orvel::kiln::AnimationLoader
{
public:
    boost::shared_ptr<orvel::kiln::a3d::Animation> load(const std::string& name) override
    {
        const auto found = animations.find(name);
        return found == animations.end() ? nullptr : found->second;
    }
    std::map<std::string, boost::shared_ptr<orvel::kiln::a3d::Animation>> animations;
};

// The trophy's square stands with its centre at the point.
orvel::math::Point2<int> bench_trophy_centre(int index)
{
    return {(index % 6) * 60 + 60, (index / 6) * 60 + 60};
}

struct BenchTrophyMask
{
    int left, top;
    std::vector<std::uint8_t> alpha; // trophy_side x trophy_side
};

void bench_trophy_room_hover()
{
    Kiln::InitTriangleRasterizers();
    auto animations = boost::make_shared<BenchTrophyAnimations>();
    std::vector<sun_vale::Trophies::Trophy> trophies;
    for (int i = 0; i < trophy_count; ++i) {
        sun_vale::Trophies::Trophy trophy;
        trophy.task_set = "set_" + std::to_string(i);
        trophies.push_back(trophy);
        auto animation = sun_vale_bench::square_animation(trophy_side, 8, 0xff806040u);
        // Each trophy stands at its own place, as the room's animations do
        // (their y axis points up).
        const orvel::math::Point2<int> centre = bench_trophy_centre(i);
        for (auto& vertex : animation->objects.front()->mesh().vertices) {
            vertex.position.x += static_cast<float>(centre.x);
            vertex.position.y -= static_cast<float>(centre.y);
        }
        animations->animations["gui/windows/trophies/trophies_anim/" + trophy.task_set] = animation;
    }
    sun_vale::SVTrophyRoomScreenControl room(trophies, animations, nullptr, nullptr, nullptr, "");

    // A pointer path sweeping the room row by row, 1,000 moves.
    std::vector<orvel::math::Point2<int>> path;
    for (int i = 0; path.size() < 1000; ++i)
        path.push_back({(i * 7) % 400 + 20, (i / 57) * 20 + 20});

    orvel::kiln::Input input;
    std::size_t hits = 0;
    const double ours = bench::best_seconds([&] {
        for (const auto& point : path) {
            input.set_cursor_position(point.x, point.y);
            room.handle(orvel::kiln::PositionEvent(input, {0, 0}));
            hits += room.hovered_name().empty() ? 0 : 1;
        }
    });

    // The same trophies as plain masks read back from their animations.
    std::vector<BenchTrophyMask> masks;
    for (int i = 0; i < trophy_count; ++i) {
        const orvel::math::Point2<int> centre = bench_trophy_centre(i);
        BenchTrophyMask mask{centre.x - trophy_side / 2, centre.y - trophy_side / 2, {}};
        mask.alpha.resize(std::size_t(trophy_side) * trophy_side);
        const auto& player = room.trophy_animations()[std::size_t(i)].second;
        for (int y = 0; y < trophy_side; ++y)
            for (int x = 0; x < trophy_side; ++x)
                mask.alpha[std::size_t(y) * trophy_side + std::size_t(x)] =
                    std::uint8_t(player->get_pixel(mask.left + x, mask.top + y) >> 24);
        masks.push_back(std::move(mask));
    }
    std::size_t reference_hits = 0;
    const double reference = bench::best_seconds([&] {
        for (const auto& point : path) {
            for (std::size_t i = masks.size(); i-- > 0;) {
                const BenchTrophyMask& mask = masks[i];
                const int x = point.x - mask.left;
                const int y = point.y - mask.top;
                if (x >= 0 && y >= 0 && x < trophy_side && y < trophy_side &&
                    mask.alpha[std::size_t(y) * trophy_side + std::size_t(x)] != 0) {
                    ++reference_hits;
                    break;
                }
            }
        }
    });
    bench::keep(hits);
    bench::keep(reference_hits);
    std::printf("trophy room hover: %zu hits, %zu in the masks\n", hits, reference_hits);
    bench::report("trophy_room_30_trophies_1000_pointer_moves", ours, reference);
}

const sun_vale_bench::SunValeBenchCase trophy_room_hover_case("trophy_room_hover", bench_trophy_room_hover);

} // namespace
