/*
 * Exercises loading, reloading and caching of a3d animation files, and the frame rectangles that
 * come from regular grids or from saved tables. The tests write their input with a3dwriter into a
 * temporary folder, load it through the real classes, then overwrite or cut the same bytes to
 * provoke a reload or a failure. Object counts tell one version of a scene from another. The group
 * manager test installs its manager in an app object before asking for animations by path, and
 * takes it down again at the end. Grid and table results are compared frame by frame, so both must
 * agree on frame order and rounding.
 */
#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationData.h"
#include "a3d/ResourceA3d.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Exception.h"
#include "resources/GroupResourceManager.h"
#include "tests/resources/GroupFakes.h"

#include "orvel/LogCapture.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using orvel::kiln::AnimationData;

namespace {

// Temporary folder that lasts as long as the object. The process id keeps parallel runs apart, but
// two Dir objects alive in one process would share a folder, and the first one destroyed would
// delete the other's files.
struct Dir
{
    fs::path path = fs::temp_directory_path() / ("a3d_res_" + std::to_string(::getpid()));
    Dir() { fs::create_directories(path); }
    ~Dir() { fs::remove_all(path); }
};

// Bytes of a scene with one quad per object, so the object count seen after a load shows which
// write it came from.
std::string scene_bytes(int objects)
{
    a3dwriter::Scene scene;
    for (int i = 0; i < objects; ++i)
        scene.objects.push_back(a3dwriter::textured_quad("q" + std::to_string(i), "t.png", 8));
    std::ostringstream out;
    a3dwriter::write_a3d(out, scene);
    return out.str();
}

} // namespace

TEST(ResourceA3d, ReloadReplacesTheSharedAnimationAndADamagedFileKeepsIt)
{
    Dir dir;
    const std::string file = (dir.path / "anim.a3d").string();
    a3dwriter::write_file(file, scene_bytes(1));
    orvel::kiln::ResourceA3d resource(file, "");
    ASSERT_FALSE(resource.is_empty());
    // Holding the pointer across the reloads shows that new content is filled into the same
    // Animation object: the count seen through it goes from 1 to 3 without asking the resource
    // again.
    boost::shared_ptr<orvel::kiln::a3d::Animation> held = resource.animation();
    EXPECT_TRUE(resource.in_use());
    EXPECT_EQ(held->objects.size(), 1u);

    a3dwriter::write_file(file, scene_bytes(3));
    EXPECT_TRUE(resource.reload());
    EXPECT_EQ(resource.animation().get(), held.get());
    EXPECT_EQ(held->objects.size(), 3u);

    // The cut scene has 2 objects, not 3, so a half-applied reload could not pass for the old
    // content.
    const std::string good = scene_bytes(2);
    a3dwriter::write_file(file, good.substr(0, good.size() / 2));
    EXPECT_FALSE(resource.reload());
    EXPECT_EQ(held->objects.size(), 3u);

    orvel::kiln::ResourceA3d missing((dir.path / "none.a3d").string(), "");
    EXPECT_TRUE(missing.is_empty());
    EXPECT_EQ(orvel::kiln::a3d_animation_type(), "a3d::animation");
}

// A damaged file is a failed load, like a missing one: the resource is made
// empty and the failure is logged with the file's path, so the group manager
// keeps it instead of rethrowing to every later request (a skin, a cursor, a
// screen background or a dialog spot simply has no animation).
TEST(ResourceA3d, ADamagedFileGivesAnEmptyResourceThatTheGroupManagerKeeps)
{
    Dir dir;
    const std::string good = scene_bytes(2);
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Three kinds of damage: a scene cut at half its length, one cut after 12 bytes, and 64
    // repeated bytes that were never a scene.
    const Case cases[] = {
        {"truncated.a3d", good.substr(0, good.size() / 2)},
        {"header_only.a3d", good.substr(0, 12)},
        {"noise.a3d", std::string(64, '\x7f')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir.path / c.name).string();
        a3dwriter::write_file(file, c.bytes);
        std::unique_ptr<orvel::kiln::ResourceA3d> made;
        // The capture must be open before the resource is constructed, because the first load
        // already logs. The reload below may log again, hence at least one line rather than
        // exactly one.
        orvel::LogCapture log("");
        ASSERT_NO_THROW(made = std::make_unique<orvel::kiln::ResourceA3d>(file, ""));
        EXPECT_TRUE(made->is_empty());
        EXPECT_EQ(made->memory_size(), 0u);
        EXPECT_FALSE(made->in_use());
        EXPECT_FALSE(made->reload());
        EXPECT_GE(log.count("Animation " + file + " not loaded: "), 1u) << log.text();
    }

    struct App : Kiln::KilnAppBase
    {
        App() { mDemoLink = nullptr; }
    } app;
    auto owned = std::make_unique<orvel::resources::GroupResourceManager>();
    // The reference is taken before ownership moves into the app. Moving the unique_ptr leaves the
    // manager where it is, so the reference stays good until mResourceManager is reset.
    orvel::resources::GroupResourceManager& manager = *owned;
    app.mResourceManager = std::move(owned);
    app.RegisterResourceLoaders();
    manager.register_loader(orvel::kiln::a3d_animation_type(),
                            boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceA3dLoader));
    // Still on disk from the first case of the loop above.
    const std::string damaged = (dir.path / "truncated.a3d").string();
    boost::shared_ptr<orvel::kiln::a3d::Animation> animation;
    ASSERT_NO_THROW(animation = orvel::kiln::load_a3d_animation(damaged));
    EXPECT_FALSE(animation);
    const std::string key =
        orvel::resources::GroupResourceDesc::make_key(orvel::kiln::a3d_animation_type(), damaged, "");
    // Holding the cached entry keeps its address from being reused, so the pointer comparison
    // after the second request proves that the entry was not replaced.
    const boost::shared_ptr<orvel::resources::Resource> kept = manager.find_cached(key);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->is_empty());
    // Asked again, the remembered failure answers without a new read.
    EXPECT_NO_THROW(animation = orvel::kiln::load_a3d_animation(damaged));
    EXPECT_FALSE(animation);
    EXPECT_EQ(manager.find_cached(key), kept);

    // Mended on disk, the reload check drops the failure and the next
    // request reads the file again.
    a3dwriter::write_file(damaged, good);
    manager.check_and_reload();
    EXPECT_FALSE(manager.is_cached(key));
    animation = orvel::kiln::load_a3d_animation(damaged);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->objects.size(), 2u);
    manager.shutdown();
    app.mResourceManager.reset();
}

TEST(AnimationData, RegularGridsAndOptimizedTables)
{
    orvel::kiln::AnimationRegularData grid({256, 64}, {4, 2});
    ASSERT_EQ(grid.frame_count(), 8);
    EXPECT_EQ(grid.frame_size(), std::make_pair(64, 32));
    // Frames run down a column before moving right. With 64x32 cells in 2 rows, frame 1 is the
    // cell below frame 0 and frame 2 starts the next column at left 64. The last four values are
    // left, top, right and bottom, the far edges being exclusive.
    EXPECT_EQ(grid.frame(0), (AnimationData::Frame{0, 0, 0, 0, 64, 32}));
    EXPECT_EQ(grid.frame(1), (AnimationData::Frame{0, 0, 0, 32, 64, 64}));
    EXPECT_EQ(grid.frame(2), (AnimationData::Frame{0, 0, 64, 0, 128, 32}));
    // One past the last index gives a blank frame instead of an error.
    EXPECT_EQ(grid.frame(8), AnimationData::Frame{});
    // Cell size is an integer division: 100 / 3 gives 33 and the spare pixel belongs to no frame.
    EXPECT_EQ(orvel::kiln::AnimationRegularData({100, 10}, {3, 1}).frame_size().first, 33);

    Dir dir;
    // Both encodings the writer offers must read back the same.
    for (bool escaped : {false, true}) {
        std::ostringstream out;
        a3dwriter::write_anim_dat(out, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, 16, 8, escaped);
        const std::string file = (dir.path / "x_anim.dat").string();
        a3dwriter::write_file(file, out.str());
        orvel::kiln::AnimationOptimizedData data;
        ASSERT_TRUE(data.load(file));
        ASSERT_EQ(data.frame_count(), 2);
        // The table stores the rectangle first and the other pair last, while Frame has that pair
        // first, so 7 to 12 comes back as 11, 12, 7, 8, 9, 10.
        EXPECT_EQ(data.frame(1), (AnimationData::Frame{11, 12, 7, 8, 9, 10}));
        // The size is the one stored with the table, not measured from the frames, whose
        // rectangles here are 2 by 2.
        EXPECT_EQ(data.frame_size(), std::make_pair(16, 8));
    }
    orvel::kiln::AnimationOptimizedData absent;
    // A file that is not there makes load return false, whereas a cut one throws, as the last test
    // shows.
    EXPECT_FALSE(absent.load((dir.path / "none_anim.dat").string()));
}

TEST(AnimationData, GridTablesWrittenAsAnimDatReadAsTheRegularGrid)
{
    Dir dir;
    struct Grid
    {
        int width, height, cols, rows;
    };
    // 100 over 3 columns and 90 over 4 leave a remainder, so table and grid must round alike. In
    // the 90x45 grid cells are 22x15, and frame 5 lies in column 1, row 2, at left 22, top 30.
    for (const Grid g : {Grid{256, 64, 4, 2}, Grid{100, 10, 3, 1}, Grid{64, 64, 1, 1}, Grid{90, 45, 4, 3}}) {
        SCOPED_TRACE(testing::Message() << g.width << "x" << g.height << " " << g.cols << "x" << g.rows);
        const orvel::kiln::AnimationRegularData grid({g.width, g.height}, {g.cols, g.rows});
        std::ostringstream out;
        a3dwriter::write_anim_dat(out, a3dwriter::grid_frames(g.width, g.height, g.cols, g.rows),
                                  g.width / g.cols, g.height / g.rows);
        const std::string file = (dir.path / "grid_anim.dat").string();
        a3dwriter::write_file(file, out.str());
        orvel::kiln::AnimationOptimizedData table;
        ASSERT_TRUE(table.load(file));
        ASSERT_EQ(table.frame_count(), g.cols * g.rows);
        ASSERT_EQ(table.frame_count(), grid.frame_count());
        EXPECT_EQ(table.frame_size(), grid.frame_size());
        for (int k = 0; k < grid.frame_count(); ++k) {
            EXPECT_EQ(table.frame(k), grid.frame(k)) << k;
            // Frame k lies in column k / rows and row k mod rows.
            EXPECT_EQ(grid.frame(k).left, k / g.rows * (g.width / g.cols));
            EXPECT_EQ(grid.frame(k).top, k % g.rows * (g.height / g.rows));
        }
        EXPECT_EQ(table.frame(grid.frame_count()), AnimationData::Frame{});
        EXPECT_EQ(table.frame(-1), AnimationData::Frame{});

        // The image's own cell counts give the same grid.
        Kiln::MemoryImage image;
        // This constructor is given no counts, so the image needs its size and both cell counts
        // before the grid is built from it.
        image.Create(g.width, g.height);
        image.mNumCols = g.cols;
        image.mNumRows = g.rows;
        const orvel::kiln::AnimationRegularData from_image(image);
        ASSERT_EQ(from_image.frame_count(), grid.frame_count());
        for (int k = 0; k < grid.frame_count(); ++k)
            EXPECT_EQ(from_image.frame(k), grid.frame(k)) << k;
    }
}

TEST(AnimationData, EmptyShortAndHostileTables)
{
    Dir dir;
    const std::string file = (dir.path / "t_anim.dat").string();
    std::ostringstream empty;
    a3dwriter::write_anim_dat(empty, {}, 12, 34);
    a3dwriter::write_file(file, empty.str());
    orvel::kiln::AnimationOptimizedData none;
    // A table without frames is a successful load, and its stored frame size survives.
    ASSERT_TRUE(none.load(file));
    EXPECT_EQ(none.frame_count(), 0);
    EXPECT_EQ(none.frame_size(), std::make_pair(12, 34));

    std::ostringstream two;
    a3dwriter::write_anim_dat(two, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, 16, 8);
    const std::string whole = two.str();
    // Cut inside the second frame: the stream's failure leaves the load.
    a3dwriter::write_file(file, whole.substr(0, whole.size() - 20));
    orvel::kiln::AnimationOptimizedData cut;
    EXPECT_THROW(cut.load(file), orvel::io::Failure);

    // A count of 2^31 - 1 frames in a file of two: refused at the end of the
    // input, without making room for the count first.
    std::string hostile = whole;
    // Counted back from the end: 8 closing bytes, two frames of 25 bytes, then the 4 bytes of the
    // count. The cut of 20 bytes above therefore removed the closing bytes and 12 bytes of the
    // second frame.
    const std::size_t count_at = hostile.size() - 8 - 2 * 25 - 4;
    // Guards the offset: the count is little-endian, so its first byte must be 2. If the layout
    // changes, the test stops here instead of patching some other field.
    ASSERT_EQ(hostile[count_at], 2);
    hostile.replace(count_at, 4, std::string("\xff\xff\xff\x7f", 4));
    a3dwriter::write_file(file, hostile);
    orvel::kiln::AnimationOptimizedData huge;
    EXPECT_THROW(huge.load(file), orvel::io::Failure);
}
