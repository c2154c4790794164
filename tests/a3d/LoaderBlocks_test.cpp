// Objects of an animation are made a block at a time: every object must
// still be read in order into an object of its own, and an object kept past
// its animation must stay whole (it keeps its block).

#include "TestFiles.h"
#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "orvel/Exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace orvel::kiln::a3d;

namespace {

class BlocksNoImages : public AnimationLoaderBase
{
public:
    boost::shared_ptr<Kiln::Image> load_image(const std::string&) override { return {}; }
};

std::string blocks_file(int objects)
{
    a3dwriter::Scene scene;
    for (int i = 0; i < objects; ++i) {
        a3dwriter::Object o = a3dwriter::textured_quad("obj" + std::to_string(i), "t.png", float(1 + i % 5));
        o.placement_name = "place" + std::to_string(i);
        o.depth_offset = i;
        scene.objects.push_back(o);
    }
    std::ostringstream out;
    a3dwriter::write_a3d(out, scene);
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("a3d_blocks_" + std::to_string(::getpid()) + "_" + std::to_string(objects) + ".a3d"))
            .string();
    a3dwriter::write_file(path, out.str());
    return path;
}

TEST(LoaderBlocks, EveryObjectIsReadIntoItsOwnObjectAcrossBlocks)
{
    BlocksNoImages images;
    // Counts below, at and past a block, and several blocks with a part.
    for (int objects : {1, 15, 16, 17, 63, 64, 65, 150}) {
        const std::string path = blocks_file(objects);
        boost::shared_ptr<Animation> animation = load_animation(path, 2, images);
        ASSERT_EQ(animation->objects.size(), size_t(objects));
        std::set<const Object*> distinct;
        for (int i = 0; i < objects; ++i) {
            const Object& object = *animation->objects[size_t(i)];
            EXPECT_EQ(object.name(), "obj" + std::to_string(i));
            EXPECT_EQ(object.placement_name(), "place" + std::to_string(i));
            EXPECT_EQ(object.mesh().vertices.size(), 4u);
            distinct.insert(&object);
        }
        EXPECT_EQ(distinct.size(), size_t(objects));

        // Read again into the same animation: the old blocks go, the new
        // objects are the file's.
        ASSERT_TRUE(reload_animation(*animation, path, 2));
        ASSERT_EQ(animation->objects.size(), size_t(objects));
        EXPECT_EQ(animation->objects.back()->name(), "obj" + std::to_string(objects - 1));
        std::filesystem::remove(path);
    }
}

TEST(LoaderBlocks, AnObjectKeptPastItsAnimationStaysWhole)
{
    BlocksNoImages images;
    const std::string path = blocks_file(100);
    boost::shared_ptr<Object> kept;
    boost::weak_ptr<Object> neighbour;
    {
        boost::shared_ptr<Animation> animation = load_animation(path, 2, images);
        kept = animation->objects[70];
        neighbour = animation->objects[71];
    }
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->name(), "obj70");
    EXPECT_EQ(kept->placement_name(), "place70");
    EXPECT_EQ(kept->mesh().vertices.size(), 4u);
    // Its block is shared by its neighbours; all go with the last pointer.
    EXPECT_FALSE(neighbour.expired());
    kept.reset();
    EXPECT_TRUE(neighbour.expired());
    std::filesystem::remove(path);
}

} // namespace

namespace {

// What the test compares of a loaded animation: every object's name,
// placement and vertex count.
std::string blocks_summary(const Animation& animation)
{
    std::string text;
    for (const auto& object : animation.objects)
        text += object->name() + "/" + object->placement_name() + "/" +
                std::to_string(object->mesh().vertices.size()) + ";";
    return text;
}

} // namespace

// A file is read into the storage the thread's last file left: a smaller
// file after a larger one must read only its own bytes, so a file cut short
// fails as it does on a thread that never loaded one.
TEST(LoaderBlocks, StorageOfTheLastFileLeavesNoTrace)
{
    BlocksNoImages images;
    const std::string large = blocks_file(400);
    const std::string small = blocks_file(3);
    std::string bytes;
    {
        std::ifstream in(large, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string cut = large + ".cut.a3d";
    a3dwriter::write_file(cut, bytes.substr(0, bytes.size() / 2));

    std::string large_alone;
    std::string small_alone;
    bool cut_failed_alone = false;
    std::thread([&] {
        large_alone = blocks_summary(*load_animation(large, 2, images));
        small_alone = blocks_summary(*load_animation(small, 2, images));
    }).join();
    std::thread([&] {
        try {
            load_animation(cut, 2, images);
        } catch (const orvel::io::Failure&) {
            cut_failed_alone = true;
        }
    }).join();
    ASSERT_TRUE(cut_failed_alone);

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(blocks_summary(*load_animation(large, 2, images)), large_alone);
        EXPECT_EQ(blocks_summary(*load_animation(small, 2, images)), small_alone);
        EXPECT_EQ(blocks_summary(*load_animation(large, 2, images)), large_alone);
        EXPECT_THROW(load_animation(cut, 2, images), orvel::io::Failure);
    }
    for (const std::string& path : {large, small, cut})
        std::filesystem::remove(path);
}
