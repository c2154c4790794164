// Object records taken straight from the file's bytes in memory must leave
// exactly what the stream's own readers leave: every field of every object,
// the stream's state and position, and the same failure, for records of
// every layout, cut anywhere, damaged, or as the fuzz target found them.

#include "A3dTestSupport.h"
#include "AnimationText.h"
#include "TestFiles.h"
#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationBytes.h"
#include "a3d/AnimationLoader.h"
#include "orvel/Exception.h"
#include "orvel/IStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

// Named, not anonymous: the test program is built in unity batches, where
// another file's helpers of the same names share the batch.
namespace object_memory_test {

using namespace orvel::kiln::a3d;
namespace fs = std::filesystem;

namespace {

// What one way of reading leaves: the animation, the stream's state and
// position, and the failure's text.
std::string outcome(std::streambuf& buffer, std::uint32_t mask)
{
    orvel::io::IStream in(&buffer);
    in.set_exceptions(mask);
    Animation animation;
    std::string failure = "none";
    try {
        in.read_header();
        read_animation(in, animation);
    } catch (const orvel::Exception& e) {
        failure = e.what();
    }
    return a3dtest::AnimationText().of(animation) + "state " + std::to_string(in.state()) + " at " +
           std::to_string(in.tell()) + " failure " + failure;
}

// The bytes read by the stream's readers alone (over a string buffer) and
// with the records taken from memory, with each exception mask given (a
// failure thrown, as the loader reads, or the stream read on failed).
void expect_same(const std::string& bytes, const std::string& what,
                 std::initializer_list<std::uint32_t> masks = {orvel::io::Stream::failed, 0})
{
    for (std::uint32_t mask : masks) {
        std::stringbuf general(bytes);
        AnimationBytes memory;
        memory.assign(bytes);
        const std::string expected = outcome(general, mask);
        const std::string taken = outcome(memory, mask);
        ASSERT_EQ(taken, expected) << what << " mask " << mask;
    }
}

std::string a3d_bytes(const a3dwriter::Scene& scene, const a3dwriter::Layout& layout = {})
{
    std::ostringstream out;
    a3dwriter::write_a3d(out, scene, layout);
    return out.str();
}

// Objects whose records take every part from memory, and objects with
// controllers, frames, tracks, morphs and video names, whose parts the
// stream reads in between.
a3dwriter::Scene mixed_scene()
{
    a3dwriter::Scene scene;
    a3dwriter::Track fade;
    fade.keys = {{0.0f, {0, 0, 0, 0}}, {2.0f, {1, 0, 0, 0}}};
    scene.tracks.push_back(fade);
    a3dwriter::Track move;
    move.keys = {{0.0f, {0, 0, 0, 0}}, {1.0f, {5, 6, 7, 0}}};
    scene.tracks.push_back(move);
    for (int i = 0; i < 24; ++i) {
        a3dwriter::Object o = a3dwriter::textured_quad("object " + std::to_string(i),
                                                       "t" + std::to_string(i % 3) + ".png", float(1 + i));
        for (a3dwriter::Vertex& v : o.vertices)
            v.x += float(i), v.z -= 0.5f * float(i), v.color -= std::uint32_t(i);
        o.placement.position = {float(i), -float(i), 0.5f};
        o.placement.rotation = {0, 0.6f, 0, 0.8f};
        o.placement_name = i % 2 ? "a placement name longer than a short string" : "";
        o.depth_offset = i - 3;
        o.visibility = 0.25f * float(i % 5);
        o.alpha = 0.5f;
        o.rgb = {i, 2 * i, 3 * i};
        o.draw_mode = i % 3;
        o.two_sided = i % 3 == 0;
        o.wrap_u = i % 2 == 0;
        o.alpha_texture = i % 4 == 0 ? "mask.png" : "";
        switch (i % 8) {
        case 1: {
            a3dwriter::Controller alpha;
            alpha.kind = a3dwriter::Controller::material_alpha;
            alpha.track = 0;
            o.material_controllers.push_back(alpha);
            break;
        }
        case 2: {
            a3dwriter::Controller vis;
            vis.kind = a3dwriter::Controller::visibility;
            vis.track = 0;
            o.controllers.push_back(vis);
            break;
        }
        case 3:
            o.frames = {"f1.png", "f2.png"};
            break;
        case 4:
            o.placement.position_track = 1;
            break;
        case 5: {
            a3dwriter::Controller sw;
            sw.kind = a3dwriter::Controller::texture_transformation;
            o.map_controllers.push_back(sw);
            break;
        }
        case 6:
            for (float& f : o.placement.base)
                f *= 2;
            break;
        default:
            break;
        }
        scene.objects.push_back(o);
    }
    scene.objects.push_back(a3dwriter::two_target_morph(scene, "morph", "t0.png", 8));
    scene.named_transformations.push_back({"spot", a3dwriter::Placement{}});
    scene.fog_enabled = true;
    return scene;
}

// The layouts of the writer, each changing one record from the newest.
std::vector<a3dwriter::Layout> layouts()
{
    std::vector<a3dwriter::Layout> all(1);
    auto add = [&](auto set) {
        a3dwriter::Layout l;
        set(l);
        all.push_back(l);
    };
    for (int v : {0, 3, 6, 9})
        add([&](a3dwriter::Layout& l) { l.animation = v; });
    for (int v : {0, 1, 2, 3, 4, 5, 6})
        add([&](a3dwriter::Layout& l) { l.object = v; });
    for (int v : {0, 1})
        add([&](a3dwriter::Layout& l) { l.mesh = v; });
    for (int v : {1, 2})
        add([&](a3dwriter::Layout& l) { l.morph = v; });
    for (int v : {0, 1, 2, 3, 4, 5})
        add([&](a3dwriter::Layout& l) { l.material = v; });
    for (int v : {0, 1})
        add([&](a3dwriter::Layout& l) { l.map = v; });
    for (int v : {0, 0xFF00, 0xFF01})
        add([&](a3dwriter::Layout& l) { l.controller = v; });
    for (int v : {-255, 0})
        add([&](a3dwriter::Layout& l) { l.transformation_tag = v; });
    add([](a3dwriter::Layout& l) {
        l.alternative_names = true;
        l.escaped_counts = true;
        l.frame = 1;
    });
    return all;
}

} // namespace

TEST(ObjectMemory, EveryLayoutReadsAsByTheStream)
{
    const a3dwriter::Scene scene = mixed_scene();
    int n = 0;
    for (const a3dwriter::Layout& layout : layouts())
        expect_same(a3d_bytes(scene, layout), "layout " + std::to_string(n++));
}

// The transformation tag 0 writes a placement without a position track,
// whose first reference is then the record's untagged form.
TEST(ObjectMemory, UntaggedPlacementsReadAsByTheStream)
{
    a3dwriter::Scene scene;
    scene.objects.push_back(a3dwriter::textured_quad("q", "t.png", 4));
    a3dwriter::Layout layout;
    layout.transformation_tag = 0;
    expect_same(a3d_bytes(scene, layout), "untagged");
}

// Placements switched off or dropped, in each layout of the controller
// fields (the writer writes them on and kept).
TEST(ObjectMemory, ControllerFlagsReadAsByTheStream)
{
    a3dwriter::Scene scene;
    for (int i = 0; i < 3; ++i)
        scene.objects.push_back(a3dwriter::textured_quad("q" + std::to_string(i), "t.png", 4));
    // The placement's fields up to its target (a bare null id), which the
    // repeat mode or, in the short layouts, the placement's tag follows.
    const std::string repeat("\0\0\0\0\x01\0\0\0", 8);
    const std::string tag("\0\0\0\0\x02\xFF\xFF\xFF", 8);
    struct Case
    {
        int layout;
        std::string written;
        std::string changed[2];
    };
    const Case cases[] = {
        {0xFF02,
         std::string("\x02\xFF\x01\x00", 4) + repeat,
         {std::string("\x02\xFF\x00\x01", 4), std::string("\x02\xFF\x01\x01", 4)}},
        {0xFF01,
         std::string("\x01\xFF\x01", 3) + repeat,
         {std::string("\x01\xFF\x00", 3), std::string("\x01\xFF\x02", 3)}},
        {0xFF00,
         std::string("\x00\xFF\x01\0\0\0", 6) + tag,
         {std::string("\x00\xFF\0\0\0\0", 6), std::string("\x00\xFF\0\x01\0\0", 6)}},
        {0, std::string("\x01\0\0\0", 4) + tag, {std::string("\0\0\0\0", 4), std::string("\x02\0\0\0", 4)}},
    };
    for (const Case& c : cases) {
        a3dwriter::Layout layout;
        layout.controller = c.layout;
        const std::string bytes = a3d_bytes(scene, layout);
        for (const std::string& flags : c.changed) {
            std::string changed = bytes;
            int replaced = 0;
            for (std::size_t at = changed.find(c.written); at != std::string::npos;
                 at = changed.find(c.written, at + 1)) {
                changed.replace(at, flags.size(), flags);
                ++replaced;
            }
            ASSERT_EQ(replaced, 3) << c.layout;
            expect_same(changed, "controller " + std::to_string(c.layout));
        }
    }
}

// Null references in each form the registry reads (the reference tag with
// its extra word, the plain and the short tag, a bare id) read alike.
TEST(ObjectMemory, NullReferencesOfEveryFormReadAlike)
{
    a3dwriter::Scene scene;
    for (int i = 0; i < 3; ++i)
        scene.objects.push_back(a3dwriter::textured_quad("q" + std::to_string(i), "t.png", 4));
    const std::string bytes = a3d_bytes(scene);
    const std::string written("\x01\xFF\xFF\xFF\0\0\0\0\0\0\0\0", 12);
    const std::string forms[] = {std::string("\x00\xFF\xFF\xFF\0\0\0\0", 8),
                                 std::string("\x02\xFF\xFF\xFF\0\0\0\0", 8), std::string("\0\0\0\0", 4),
                                 std::string("\x01\xFF\xFF\xFF\0\0\0\0\x07\0\0\0", 12)};
    std::string expected;
    {
        std::stringbuf general(bytes);
        expected = outcome(general, orvel::io::Stream::failed);
    }
    ASSERT_NE(expected.find("failure none"), std::string::npos) << expected;
    for (const std::string& form : forms) {
        std::string changed = bytes;
        int replaced = 0;
        for (std::size_t at = changed.find(written); at != std::string::npos;
             at = changed.find(written, at + form.size())) {
            changed.replace(at, written.size(), form);
            ++replaced;
        }
        ASSERT_GE(replaced, 12);
        expect_same(changed, "form " + std::to_string(form.size()));
        AnimationBytes memory;
        memory.assign(changed);
        // The tell differs by the bytes the shorter forms save.
        const std::string text = outcome(memory, orvel::io::Stream::failed);
        EXPECT_EQ(text.substr(0, text.find("state ")), expected.substr(0, expected.find("state ")));
    }
}

// An empty string may be stored with the length -1 instead of 0.
TEST(ObjectMemory, StringsOfLengthMinusOneReadEmpty)
{
    a3dwriter::Scene scene;
    a3dwriter::Object o = a3dwriter::textured_quad("the name", "", 4);
    o.depth_offset = 0x1234567;
    scene.objects.push_back(o);
    scene.objects.push_back(a3dwriter::textured_quad("next", "t.png", 4));
    const std::string bytes = a3d_bytes(scene);
    std::string expected;
    {
        std::stringbuf general(bytes);
        expected = outcome(general, orvel::io::Stream::failed);
    }
    // The depth offset, then the empty placement name.
    const std::string written("\x67\x45\x23\x01\0\0\0\0", 8);
    std::string changed = bytes;
    const std::size_t at = changed.find(written);
    ASSERT_NE(at, std::string::npos);
    changed.replace(at + 4, 4, "\xFF\xFF\xFF\xFF");
    // The empty texture names of the first object's two maps.
    for (std::size_t k = 0; k < 2; ++k) {
        const std::string map("\x02\0\0\0\0\0\0\0", 8);
        const std::size_t m = changed.find(map, k ? changed.find(map) + 8 : 0);
        ASSERT_NE(m, std::string::npos);
        changed.replace(m + 4, 4, "\xFF\xFF\xFF\xFF");
    }
    expect_same(changed, "length -1");
    AnimationBytes memory;
    memory.assign(changed);
    EXPECT_EQ(outcome(memory, orvel::io::Stream::failed), expected);
}

TEST(ObjectMemory, CutRecordsFailAsByTheStream)
{
    // One object of each kind the mixed scene has.
    const a3dwriter::Scene mixed = mixed_scene();
    a3dwriter::Scene scene = mixed;
    scene.objects.clear();
    for (std::size_t i : {0, 1, 2, 3, 4, 5, 6})
        scene.objects.push_back(mixed.objects[i]);
    scene.objects.push_back(mixed.objects.back());
    const std::string bytes = a3d_bytes(scene);
    // Every other byte through the first records, then every ninth.
    for (std::size_t cut = 0; cut <= bytes.size(); cut += cut < 800 ? 2 : 9)
        expect_same(bytes.substr(0, cut), "cut " + std::to_string(cut), {orvel::io::Stream::failed});
}

TEST(ObjectMemory, DamagedRecordsReadAsByTheStream)
{
    a3dwriter::Scene scene = mixed_scene();
    scene.objects.resize(10);
    const std::string bytes = a3d_bytes(scene);
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
    const char values[] = {'\0', '\x01', '\x02', '\x7F', '\x80', '\xFE', '\xFF'};
    std::uniform_int_distribution<int> value(0, 6);
    for (int round = 0; round < 150; ++round) {
        std::string damaged = bytes;
        for (int k = 0; k < 1 + round % 3; ++k)
            damaged[at(random)] = values[value(random)];
        expect_same(damaged, "round " + std::to_string(round));
    }
}

TEST(ObjectMemory, FuzzFindingsReadAsByTheStream)
{
    int files = 0;
    for (const auto& entry :
         fs::directory_iterator(test_files::source_dir() / "fuzz/a3d/corpus/a3d_loader")) {
        expect_same(test_files::read_file(entry.path()), entry.path().filename().string());
        ++files;
    }
    EXPECT_GT(files, 100);
}

// The loader reads through the bytes in memory: a file loads as the
// stream's readers read its bytes.
TEST(ObjectMemory, TheLoaderTakesRecordsFromMemory)
{
    const fs::path dir = fs::temp_directory_path() / ("a3d_memory_" + std::to_string(::getpid()));
    const std::string bytes = a3d_bytes(mixed_scene());
    test_files::write_file(dir / "mixed.a3d", bytes);
    a3dtest::MemoryIn in(bytes);
    Animation expected;
    read_animation(in.stream, expected);
    class NoImages : public AnimationLoaderBase
    {
    public:
        boost::shared_ptr<Kiln::Image> load_image(const std::string&) override { return {}; }
    } images;
    expected.load_textures(images, dir.string() + "/", 2);
    const boost::shared_ptr<Animation> loaded = load_animation((dir / "mixed.a3d").string(), 2, images);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(a3dtest::AnimationText().of(*loaded), a3dtest::AnimationText().of(expected));
    fs::remove_all(dir);
}

} // namespace object_memory_test
