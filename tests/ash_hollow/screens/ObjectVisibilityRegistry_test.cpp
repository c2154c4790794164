// Objects of a real interior written as ".a3d" hidden and shown with their
// companions, and put back as they were.
#include "ash_hollow/screens/ObjectVisibilityRegistry.h"

#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "a3d/Object.h"
#include "game_logic/LogicTestHelpers.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace a3d = orvel::kiln::a3d;
using orvel::kiln_game::ash_hollow::ObjectVisibilityRegistry;

// An interior file with the named objects, loaded back.
boost::shared_ptr<a3d::Animation> interior(const std::string& file, const std::vector<std::string>& names)
{
    // The quads are written in the order of the names, and duplicates are kept, so an index into
    // visibilities matches an index into names.
    a3dwriter::Scene scene;
    for (const std::string& name : names)
        scene.objects.push_back(a3dwriter::textured_quad(name, "", 4));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, scene);
    EXPECT_TRUE(a3dwriter::write_file(file, bytes.str()));
    auto animation = a3d::load_animation(file);
    EXPECT_TRUE(animation);
    return animation;
}

std::vector<float> visibilities(const a3d::Animation& animation)
{
    std::vector<float> out;
    for (const auto& object : animation.objects)
        out.push_back(object->visibility);
    return out;
}

// The first object of that name, or null when there is none. The animation owns it, so the pointer
// is good only while the animation lives.
a3d::Object* object(a3d::Animation& animation, const std::string& name)
{
    std::vector<boost::shared_ptr<a3d::Object>> found;
    animation.find_objects(name, found);
    return found.empty() ? nullptr : found.front().get();
}

class ObjectVisibility : public testing::Test
{
protected:
    logic_test::WorkingFolder folder{"ash_hollow_visibility"};
};

// Both "vase_shadow" objects and the cover follow the vase. "Vase_shadow" stays because case
// counts, and "vase_shadow_shadow" stays because companions of a companion are not followed.
TEST_F(ObjectVisibility, AnObjectGoesWithItsShadowsAndCoverAndComesBackAsItWas)
{
    auto room = interior("room.a3d", {"vase", "vase_shadow", "chair", "vase_shadow", "vase_cover",
                                      "Vase_shadow", "vase_shadow_shadow"});
    ASSERT_TRUE(room);
    // A value other than 1 tells putting back the recorded visibility from simply showing the
    // object.
    object(*room, "vase_cover")->visibility = 0.5f;
    ObjectVisibilityRegistry registry;
    registry.set_visible(room.get(), object(*room, "vase"), false);
    EXPECT_EQ(visibilities(*room), (std::vector<float>{0, 0, 1, 0, 0, 1, 1}));

    // Shown again, then hidden again: the first value stays recorded.
    registry.set_visible(room.get(), object(*room, "vase"), true);
    // The cover was changed by the calls before this one. Recording again here would lose its 0.5,
    // which the restore below must bring back.
    registry.set_visible(room.get(), object(*room, "vase"), false);
    registry.restore_all();
    EXPECT_EQ(visibilities(*room), (std::vector<float>{1, 1, 1, 1, 0.5f, 1, 1}));
    EXPECT_TRUE(registry.empty());
}

// Having no shadow or cover is not an error: the object itself is still hidden, and the table
// keeps its 1.
TEST_F(ObjectVisibility, AnObjectWithoutCompanionsChangesAlone)
{
    auto room = interior("alone.a3d", {"chair", "table"});
    ASSERT_TRUE(room);
    ObjectVisibilityRegistry registry;
    registry.set_visible(room.get(), object(*room, "chair"), false);
    EXPECT_EQ(visibilities(*room), (std::vector<float>{0, 1}));
}

// One registry serves several animations, and both ways of hiding are recorded: with companions
// and single. The animations are held by the test until the restore is done, since the registry is
// given plain pointers.
TEST_F(ObjectVisibility, RestoringCoversEveryAnimationOnce)
{
    auto first = interior("first.a3d", {"key", "key_shadow"});
    auto second = interior("second.a3d", {"coin"});
    ASSERT_TRUE(first && second);
    ObjectVisibilityRegistry registry;
    registry.set_visible(first.get(), object(*first, "key"), false);
    registry.set_single_visible(second.get(), object(*second, "coin"), false);
    registry.restore_all();
    EXPECT_EQ(visibilities(*first), (std::vector<float>{1, 1}));
    EXPECT_EQ(visibilities(*second), (std::vector<float>{1}));
    // Changed after the restore, a second restore has nothing to put back.
    object(*second, "coin")->visibility = 0.25f;
    // The first restore emptied the records, so this one must leave the 0.25 alone. A record that
    // was kept would set it back to 1.
    registry.restore_all();
    EXPECT_FLOAT_EQ(object(*second, "coin")->visibility, 0.25f);
}

} // namespace
