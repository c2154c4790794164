// The home screens find the furniture under the cursor by asking the subject
// creater for every set whose image holds the point and reading the alpha of
// each: 10,000 such look-ups over a 12-part home picture (three sets a part,
// overlapping pieces), next to reading the alpha of the very same pixels
// from images found beforehand. A cursor move costs one look-up, so the
// whole run should stay far below a frame.

#include "BenchCommon.h"
#include "bench/ash_hollow/ScrollWindowBench.h"

#include "sun_vale/characters/CharacterFixtures.h"
#include "sun_vale/characters/SubjectCreater.h"

#include "kiln/graphics/MemoryImage.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int parts_at_bench_parts = 12;
constexpr int parts_at_bench_sets = 3;
constexpr int parts_at_bench_points = 10000;
constexpr const char* parts_at_bench_folder = "bench_home_subjects";

std::string parts_at_bench_layout()
{
    std::string xml = "<root><home>";
    for (int part = 0; part < parts_at_bench_parts; ++part) {
        const std::string name = "part" + std::to_string(part) + "_";
        xml += "<" + name + ">";
        for (int set = 1; set <= parts_at_bench_sets; ++set) {
            // Parts on a 4x3 grid of 200x200 cells, each piece 240 wide so
            // that neighbours overlap.
            const int x = (part % 4) * 200 - set * 10, y = (part / 4) * 200 + set * 5;
            xml += "<" + name + std::to_string(set) + "><contour position=\"" + std::to_string(x) + "; " +
                   std::to_string(y) + "\" deep_level=\"" + std::to_string(part * 3 + set) + "\"/></" + name +
                   std::to_string(set) + ">";
        }
        xml += "</" + name + ">";
    }
    return xml + "</home></root>";
}

} // namespace

void bench_home_parts_at()
{
    using orvel::kiln_game::sun_vale::SubjectCreater;
    character_test::SubjectsWorld world("bench_home_world", "<root><subjects><home/></subjects></root>");
    std::filesystem::create_directories(parts_at_bench_folder);
    test_files::write_file(std::string(parts_at_bench_folder) + "/layer_positions.xml", parts_at_bench_layout());
    character_test::TableImageLoader loader;
    for (int part = 0; part < parts_at_bench_parts; ++part) {
        const std::string name = "part" + std::to_string(part) + "_";
        for (int set = 1; set <= parts_at_bench_sets; ++set)
            loader.images["character/home/home/" + name + "/" + name + std::to_string(set) + "/contour"] =
                character_test::picture(240, 220, [set](int x, int y) {
                    return ((x + y * set) % 7 == 0 ? 0x10u : 0xF0u) << 24 | 0x808080u;
                });
    }
    SubjectCreater& creater = SubjectCreater::instance();
    if (!creater.acquire(parts_at_bench_folder, "home", "home", &loader)) {
        std::printf("home parts_at: the home picture did not load\n");
        return;
    }
    // The home screen asks with its image's own names, held as strings.
    const std::string folder = parts_at_bench_folder, kind = "home", subject = "home";
    std::vector<orvel::math::Point2<int>> points;
    std::uint32_t seed = 12345;
    for (int i = 0; i < parts_at_bench_points; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = int(seed >> 8) % 820 - 10;
        seed = seed * 1103515245u + 12345u;
        points.push_back({x, int(seed >> 8) % 620});
    }
    // The reference reads the same pixels of the same images, found once.
    struct Read
    {
        const std::uint32_t* bits;
        int width, x, y;
    };
    std::vector<std::vector<Read>> reads;
    std::size_t hits = 0;
    for (const auto& point : points) {
        std::vector<SubjectCreater::PartAt> at;
        creater.parts_at(folder, kind, subject, point, at);
        hits += at.size();
        auto& row = reads.emplace_back();
        for (const auto& entry : at)
            row.push_back(Read{entry.image->GetBits(), entry.image->GetWidth(), point.x - entry.offset.x,
                               point.y - entry.offset.y});
    }
    unsigned solid_ours = 0, solid_reference = 0;
    const auto [ours, reference] = bench::best_in_turn(
        [&] {
            solid_ours = 0;
            std::vector<SubjectCreater::PartAt> at;
            for (const auto& point : points) {
                at.clear();
                creater.parts_at(folder, kind, subject, point, at);
                for (const auto& entry : at)
                    solid_ours += entry.alpha_at(point) >= 200;
            }
        },
        [&] {
            solid_reference = 0;
            for (const auto& row : reads)
                for (const Read& read : row)
                    solid_reference += (read.bits[std::size_t(read.y) * std::size_t(read.width) +
                                                  std::size_t(read.x)] >> 24) >= 200;
        });
    creater.release(parts_at_bench_folder, "home", "home");
    bench::keep(solid_ours);
    bench::keep(solid_reference);
    bench::report("ash_hollow home parts_at x10000", ours, reference);
    std::printf("home parts_at: %.1f sets a point, %u solid (reference %u), %.3f ms for all\n",
                double(hits) / parts_at_bench_points, solid_ours, solid_reference, ours * 1000.0);
}
