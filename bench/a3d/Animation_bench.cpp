// Animation hot paths next to plain references: setting the time and
// building the transformed render chunks of 100 objects of 200 triangles
// next to the same vertex transforms done by a loop of 4x4 matrix products;
// parsing a 1 MB ".a3d" next to reading its bytes with fread.

#include "BenchCommon.h"
#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "kiln/graphics/MemoryImage.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <unistd.h>

using namespace orvel::kiln::a3d;

namespace {

class Images : public AnimationLoaderBase
{
public:
    boost::shared_ptr<Kiln::Image> load_image(const std::string&) override
    {
        auto image = boost::shared_ptr<Kiln::MemoryImage>(new Kiln::MemoryImage);
        image->Create(8, 8);
        return image;
    }
};

// `objects` quads of `triangles` triangles each.
a3dwriter::Scene scene(int objects, int triangles)
{
    a3dwriter::Scene s;
    for (int i = 0; i < objects; ++i) {
        a3dwriter::Object o = a3dwriter::textured_quad("o" + std::to_string(i), "t.png", 10);
        o.placement.position = {float(i), float(i % 7), 0};
        while (static_cast<int>(o.indices.size()) < triangles * 3)
            o.indices.insert(o.indices.end(), {0, 2, 1});
        s.objects.push_back(o);
    }
    return s;
}

} // namespace

int main()
{
    // A folder of its own, as a level's animations have: names the loader
    // looks for and does not find are then looked up among a few entries,
    // not among whatever else the system's temporary folder holds.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_a3d_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "animation.a3d").string();
    {
        std::ostringstream out;
        a3dwriter::write_a3d(out, scene(100, 200));
        a3dwriter::write_file(path, out.str());
    }
    Images images;
    auto a = load_animation(path, 2, images);
    float t = 0;
    const double chunks = bench::best_seconds([&] {
        t += 0.001f;
        a->get_render_chunks(t);
        bench::keep(a->render_chunks.size());
    });
    std::vector<float> out(100 * 600 * 4);
    const orvel::math::Matrix4 view = orvel::math::Matrix4::scale(1, -1, 1);
    const double matrices = bench::best_seconds([&] {
        for (const auto& o : a->objects) {
            const orvel::math::Matrix4 p = o->transformation().evaluate(t) * view;
            const auto& v = o->mesh().vertices;
            std::size_t k = 0;
            for (std::uint16_t i : o->mesh().indices)
                p.transform(v[i].position.x, v[i].position.y, v[i].position.z, &out[(k++ % 60000) * 4]);
        }
        bench::keep(out[0]);
    });
    bench::report("set_time_and_chunks_100x200", chunks, matrices);

    {
        std::ostringstream big;
        a3dwriter::write_a3d(big, scene(1200, 100));
        a3dwriter::write_file(path, big.str());
    }
    const double parse = bench::best_seconds([&] {
        auto loaded = load_animation(path, 2, images);
        bench::keep(loaded->objects.size());
    });
    std::vector<char> bytes(4 << 20);
    const double fread_time = bench::best_seconds([&] {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        bench::keep(n);
    });
    bench::report("parse_1MB_a3d", parse, fread_time);
    std::filesystem::remove_all(folder);
    return 0;
}
