/*
 * Writes small animation files with the test writer, loads them back and checks the objects,
 * cameras, fog, controllers and sounds that come out. One scene with a bit of everything feeds
 * nearly all the tests; a layout chooses the record versions it is written in, so the same content
 * can be expected from old and new files. Files live in a temporary folder that goes away with its
 * test, and images are never really loaded, only asked for. Damaged input must end in an
 * exception, while an absent file gives a null pointer.
 */
#include "A3dTestSupport.h"
#include "TestFiles.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "a3d/controllers/LinearController.h"
#include "a3d/Registry.h"
#include "a3d/controllers/TextureControllers.h"
#include "a3d/controllers/VisibilityController.h"
#include "a3d/A3dWriter.h"
#include "orvel/AbstractFactory.h"
#include "orvel/Exception.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

// Named, not anonymous: the test program is built in unity batches, where
// another file's helpers of the same names share the batch.
namespace loader_test {

using namespace orvel::kiln::a3d;
namespace fs = std::filesystem;

namespace {

// Stands in for the image loader: it notes each path it is asked for and returns a null pointer,
// so the tests also require that a load goes through without its textures.
class NoImages : public AnimationLoaderBase
{
public:
    boost::shared_ptr<Kiln::Image> load_image(const std::string& path) override
    {
        asked.push_back(path);
        return {};
    }
    std::vector<std::string> asked;
};

// Owns a folder for the lifetime of one test. The process id and the object's own address go into
// the name, so test programs running side by side, or two of these alive at once, do not share a
// folder. It must outlive the loads that use its files, since the destructor deletes everything in
// it.
struct TempDir
{
    fs::path path = fs::temp_directory_path() / ("a3d_test_" + std::to_string(::getpid()) + "_" +
                                                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string file = (path / name).string();
        a3dwriter::write_file(file, bytes);
        return file;
    }
};

std::string a3d_bytes(const a3dwriter::Scene& scene, const a3dwriter::Layout& layout)
{
    std::ostringstream out;
    a3dwriter::write_a3d(out, scene, layout);
    return out.str();
}

// A quad with a material alpha controller and a visibility controller that
// share one track, a morph, a camera with a fov track and a fog.
a3dwriter::Scene full_scene()
{
    a3dwriter::Scene scene;
    a3dwriter::Track fade;
    // The track rises from 0 at time 0 to 1 at time 2, so its value at time t is t / 2; the
    // controller test relies on this.
    fade.keys = {{0.0f, {0, 0, 0, 0}}, {2.0f, {1, 0, 0, 0}}};
    scene.tracks.push_back(fade);
    a3dwriter::Object quad = a3dwriter::textured_quad("quad", "tex.png", 64);
    a3dwriter::Controller alpha;
    alpha.kind = a3dwriter::Controller::material_alpha;
    alpha.track = 0;
    quad.material_controllers.push_back(alpha);
    // Added twice on purpose: two separate controllers that name the same track, which lets a test
    // see whether the loaded pair shares one interpolator.
    quad.material_controllers.push_back(alpha);
    a3dwriter::Controller vis;
    vis.kind = a3dwriter::Controller::visibility;
    vis.track = 0;
    quad.controllers.push_back(vis);
    a3dwriter::Controller sw;
    sw.kind = a3dwriter::Controller::texture_transformation;
    quad.map_controllers.push_back(sw);
    scene.objects.push_back(quad);
    scene.objects.push_back(a3dwriter::two_target_morph(scene, "morph", "tex.png", 32));
    a3dwriter::Camera cam;
    cam.placement.position = {0, 100, 0};
    scene.cameras.push_back(cam);
    // The key refers to the camera by name, though no name is set above; the tests look the camera
    // up under the same "camera_1".
    scene.camera_keys = {{0.0f, "camera_1"}};
    scene.named_transformations.push_back({"spot", a3dwriter::Placement{}});
    scene.fog_enabled = true;
    scene.fog_density = 0.25f;
    scene.fog_color = 0xFF102030;
    return scene;
}

} // namespace

TEST(Registry, AllNamesResolveAndCreateTheirClasses)
{
    link_animation_registry();
    const auto& names = registered_animation_names();
    // The exact count is pinned, so registering a further class means raising it here.
    ASSERT_EQ(names.size(), 39u);
    for (const std::string& name : names) {
        orvel::AbstractFactory* factory = orvel::AbstractFactory::find(name);
        ASSERT_NE(factory, nullptr) << name;
        // The factory hands out an untyped pointer. object_of turns it into a typed one for checks
        // and casts, but destroy must get back the pointer that create returned.
        void* made = factory->create();
        ASSERT_NE(factory->object_of(made), nullptr) << name;
        factory->destroy(made);
    }
    // A name spelled with a leading "class" and the orvel::g namespace must resolve too, and to
    // the right class, which the cast confirms.
    auto* old = orvel::AbstractFactory::find("class orvel::g::VisibilityController");
    void* v = old->create();
    EXPECT_NE(dynamic_cast<VisibilityController*>(old->object_of(v)), nullptr);
    old->destroy(v);
}

TEST(Loader, EveryRecordVersionWrittenByTheWriterLoads)
{
    TempDir dir;
    struct Case
    {
        const char* what;
        a3dwriter::Layout layout;
    };
    // Each case but the last changes the version of one kind of record and leaves the others at
    // the writer's defaults, so a failure points at a single reader. The last one sets alternative
    // names, escaped counts and the frame field together.
    std::vector<Case> cases;
    for (int v : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
        a3dwriter::Layout l;
        l.animation = v;
        cases.push_back({"animation", l});
    }
    for (int v : {0, 1, 2, 3, 4, 5, 6, 7}) {
        a3dwriter::Layout l;
        l.object = v;
        cases.push_back({"object", l});
    }
    for (int v : {0, 1, 2}) {
        a3dwriter::Layout l;
        l.mesh = v;
        cases.push_back({"mesh", l});
    }
    for (int v : {1, 2, 3}) {
        a3dwriter::Layout l;
        l.morph = v;
        cases.push_back({"morph", l});
    }
    for (int v : {0, 1, 2, 3, 4, 5, 6}) {
        a3dwriter::Layout l;
        l.material = v;
        cases.push_back({"material", l});
    }
    for (int v : {0, 1, 2}) {
        a3dwriter::Layout l;
        l.map = v;
        cases.push_back({"map", l});
    }
    for (int v : {0, 0xFF00, 0xFF01, 0xFF02}) {
        a3dwriter::Layout l;
        l.controller = v;
        cases.push_back({"controller", l});
    }
    for (int v : {-255, -256, 0}) {
        a3dwriter::Layout l;
        l.linear_tag = v;
        cases.push_back({"linear tag", l});
    }
    for (int v : {-254, -255, 0}) {
        a3dwriter::Layout l;
        l.transformation_tag = v;
        cases.push_back({"transformation tag", l});
    }
    for (int v : {0, 1}) {
        a3dwriter::Layout l;
        l.camera = v;
        cases.push_back({"camera", l});
    }
    {
        a3dwriter::Layout l;
        l.alternative_names = true;
        l.escaped_counts = true;
        l.frame = 1;
        cases.push_back({"alternative names", l});
    }
    const a3dwriter::Scene scene = full_scene();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " case " + std::to_string(n));
        // The trace above reads n before it is increased here, so the number in a failure message
        // is also the number in the file's name.
        const std::string path =
            dir.write("scene" + std::to_string(n++) + ".a3d", a3d_bytes(scene, c.layout));
        NoImages images;
        boost::shared_ptr<Animation> a = load_animation(path, 2, images);
        ASSERT_TRUE(a);
        ASSERT_EQ(a->objects.size(), 2u);
        const Object& quad = *a->objects[0];
        const Object& morph = *a->objects[1];
        // The six indices are checked unless the mesh version is 0 while the object version is 5
        // or higher; the four vertices are expected in every case.
        if (c.layout.mesh > 0 || c.layout.object < 5) {
            EXPECT_EQ(quad.mesh().indices.size(), 6u);
        }
        EXPECT_EQ(quad.mesh().vertices.size(), 4u);
        EXPECT_EQ(quad.kind(), 0);
        EXPECT_EQ(morph.kind(), 1);
        EXPECT_EQ(morph.morph().targets.size(), 2u);
        EXPECT_EQ(morph.morph().centers.size(), 2u);
        EXPECT_EQ(quad.mesh().center, (orvel::math::Vec3{0, 0, 0}));
        if (c.layout.material != 0 || c.layout.map != 0) {
            EXPECT_FALSE(quad.material().map().texture_name().empty());
        }
        // Older animation versions must load with the later features absent instead of failing:
        // named transformations appear from version 1, cameras from 2 and fog from 7. Version 1,
        // for example, has "spot" but neither camera nor fog.
        EXPECT_EQ(a->has_named_transformation("spot"), c.layout.animation > 0);
        EXPECT_EQ(a->has_camera("camera_1"), c.layout.animation >= 2);
        EXPECT_EQ(a->fog.is_enabled(), c.layout.animation >= 7);
        if (c.layout.animation >= 7) {
            EXPECT_EQ(a->fog.density(), 0.25f);
            // The fog colour was written as 0xFF102030, alpha in the top byte, so red is 0x10.
            EXPECT_EQ(a->fog.color().mRed, 0x10);
        }
        // The scene names "tex.png", but the loader asks for it without the extension and inside
        // the folder of the animation file.
        EXPECT_EQ(images.asked.front(), (dir.path / "tex").string());
    }
}

TEST(Loader, SharedTracksStaySharedAndControllersDrive)
{
    TempDir dir;
    const std::string path = dir.write("shared.a3d", a3d_bytes(full_scene(), {}));
    NoImages images;
    auto a = load_animation(path, 2, images);
    ASSERT_TRUE(a);
    Object& quad = *a->objects[0];
    ASSERT_EQ(quad.material().controllers.size(), 2u);
    auto* first = dynamic_cast<MaterialAlphaController*>(quad.material().controllers.front().get());
    auto* second = dynamic_cast<MaterialAlphaController*>(quad.material().controllers.back().get());
    ASSERT_TRUE(first && second);
    // Compares addresses, not values: two equal copies of the track would fail here. The
    // controllers' time range below is that of the track's keys, 0 to 2.
    EXPECT_EQ(first->interpolator.get(), second->interpolator.get());
    EXPECT_EQ(first->begin_time, 0.0f);
    EXPECT_EQ(first->end_time, 2.0f);
    // The track gives t / 2, so alpha at 0.5 is 0.25 and visibility at 1 is 0.5.
    quad.material().update(0.5f);
    EXPECT_FLOAT_EQ(quad.material().alpha(), 0.25f);
    quad.update(1.0f);
    EXPECT_FLOAT_EQ(quad.visibility, 0.5f);

    a->objects[1]->morph().update(0.25f);
    EXPECT_FLOAT_EQ(a->objects[1]->morph().morph_time, 0.25f);
    ASSERT_TRUE(a->camera_switcher);
    // The only camera key is at time 0, so a later time keeps returning its name.
    EXPECT_EQ(a->camera_switcher->value(5), "camera_1");
}

TEST(Loader, VersionTwoCameraFlagAndMissingFiles)
{
    TempDir dir;
    a3dwriter::Scene scene = full_scene();
    a3dwriter::Layout v2;
    v2.animation = 2;
    NoImages images;
    auto with = load_animation(dir.write("with.a3d", a3d_bytes(scene, v2)), 2, images);
    ASSERT_TRUE(with && with->camera_switcher);
    // A time before the first key already gives the first camera.
    EXPECT_EQ(with->camera_switcher->value(-10), "camera_1");
    // Only the cameras are removed; the scene still holds its camera keys. The loaded animation
    // must nevertheless have no switcher, so callers have to test the pointer before using it.
    scene.cameras.clear();
    auto without = load_animation(dir.write("without.a3d", a3d_bytes(scene, v2)), 2, images);
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->camera_switcher);
    EXPECT_TRUE(without->cameras.empty());
    // A missing file is reported by a null pointer, unlike a damaged one, which throws.
    EXPECT_FALSE(load_animation((dir.path / "absent.a3d").string(), 2, images));
}

TEST(Loader, SoundListsOfEveryVersion)
{
    TempDir dir;
    // The animation is written once and loaded again for each case. The loader gets only this path
    // and finds the sound list beside it, under the same stem with the extension .snd, so the two
    // names must stay in step.
    const std::string path = dir.write("snd.a3d", a3d_bytes(full_scene(), {}));
    struct Case
    {
        int version;
        bool escaped;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.version);
        a3dwriter::SoundEntry late{"late", 2.0f, 0, false, false, 3};
        // The later sound is written first, so that sorting by time (0.5 before 2) and keeping the
        // file's order give different results.
        a3dwriter::SoundEntry early{"Wind_Loop", 0.5f, 3.0f, false, false, 3};
        std::ostringstream out;
        a3dwriter::write_snd(out, {late, early}, c.version, true, c.escaped);
        dir.write("snd.snd", out.str());
        NoImages images;
        auto a = load_animation(path, 2, images);
        ASSERT_TRUE(a);
        ASSERT_EQ(a->sounds.size(), 2u);
        EXPECT_TRUE(a->repeat_sounds);
        // Lists before version 2 are ordered by time.
        const auto& first = *a->sounds[0];
        EXPECT_EQ(first.name, c.version <= 1 ? "Wind_Loop" : "late");
        const auto& wind = c.version <= 1 ? *a->sounds[0] : *a->sounds[1];
        EXPECT_TRUE(wind.looping);
        EXPECT_TRUE(wind.fade_in);
        // A stop time survives only from version 2 on; older lists load with 0 although the entry
        // was given 3.
        EXPECT_EQ(wind.stop_time, c.version >= 2 ? 3.0f : 0.0f);
    }
}

TEST(Loader, DamagedAndHostileFilesAreRefused)
{
    TempDir dir;
    const std::string bytes = a3d_bytes(full_scene(), {});
    NoImages images;
    // The cuts range from the first 40 bytes to all but the last three, so even a nearly complete
    // file must be refused instead of giving a partial animation.
    for (std::size_t cut : {std::size_t{40}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 3}) {
        const std::string path = dir.write("cut.a3d", bytes.substr(0, cut));
        EXPECT_THROW(load_animation(path, 2, images), orvel::io::Failure) << cut;
    }
    // An object count of two billion with one object behind it: refused at
    // the end of the input, without reserving room for the count.
    a3dwriter::Scene one;
    one.objects.push_back(a3dwriter::textured_quad("q", "t.png", 4));
    std::string hostile = a3d_bytes(one, {});
    // An empty body leaves just the bytes the stream writes by itself; the object count follows
    // four bytes after them. Setting its two high bytes, low byte first, turns 1 into 0x7FFF0001,
    // which is 2147418113. A change to the start of the file format would move this position.
    const std::size_t count_at = a3dtest::write_bytes([](orvel::io::OStream&) {}).size() + 4;
    hostile[count_at + 3] = 0x7F;
    hostile[count_at + 2] = static_cast<char>(0xFF);
    const std::string path = dir.write("hostile.a3d", hostile);
    EXPECT_THROW(load_animation(path, 2, images), orvel::io::Failure);
}

TEST(Loader, AControllerListNamingAnObjectReadBeforeIsRefused)
{
    // Found by the loader's fuzz target: a controller list whose entry is a
    // back-reference to a controller another list already owns. Taking it
    // would give the controller two owners (freed twice with the animation).
    NoImages images;
    // The refusal is the same exception as for a file cut short, so a caller can handle both in
    // one place.
    EXPECT_THROW(load_animation((test_files::test_data_dir() / "a3d/repeated_controller.a3d").string(), 2, images),
                 orvel::io::Failure);
}

} // namespace loader_test
