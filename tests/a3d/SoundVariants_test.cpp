// The sounds of a ".snd" list are found as numbered variants beside the
// animation (name_0, name_1, ... of any sound extension, up to the first
// number missing), else as the un-numbered name; placeholders for missing
// sounds go to the player's sound cache, only for names inside the data folders.

#include "kiln_sound/SoundManagerFixture.h"
#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel_kiln_sound/ResourceSoundLoader.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "orvel_kiln_sound/SoundResources.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

// Named, not anonymous: the test program is built in unity batches, where
// another file's helpers of the same names share the batch.
namespace sound_variants_test {

using namespace orvel::kiln::a3d;
namespace fs = std::filesystem;

namespace {

class TestApp : public Kiln::KilnAppBase
{
};

class NoImages : public AnimationLoaderBase
{
public:
    boost::shared_ptr<Kiln::Image> load_image(const std::string&) override { return {}; }
};

// A sound made by a common tool: one of Debian's freedesktop sounds (Ogg Vorbis).
fs::path freedesktop_sound()
{
    const fs::path folder = "/usr/share/sounds/freedesktop/stereo";
    for (const char* name : {"bell.oga", "message.oga", "complete.oga"})
        if (fs::exists(folder / name))
            return folder / name;
    return {};
}

} // namespace

TEST(SoundVariants, NumberedVariantsUpToTheFirstGapElseTheNameItself)
{
    using namespace sound_test;
    platform::audio::use_virtual_clock(true);
    WorkFolder work; // the current folder while it lives
    auto app = std::make_unique<TestApp>();
    auto manager = std::make_unique<Kiln::DSoundManager>(fake_window(), false);
    manager->SetCacheFolder((work.path() / "cached").string());
    Kiln::DSoundManager* sounds = manager.get();
    app->mSoundManager = std::move(manager);
    app->mResourceManager = std::make_unique<orvel::resources::ResourceManager>();
    app->mResourceManager->register_loader(
        orvel::kiln::sound_resource_kind(),
        boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceSoundLoader));

    const fs::path ogg = freedesktop_sound();
    ASSERT_FALSE(ogg.empty()) << "the freedesktop sounds are not installed";
    fs::create_directories("data/anims");
    fs::copy_file(ogg, "data/anims/step_0.ogg");
    const std::string click = wav(1, 22050, sine(0.5, 441, 22050, 2205, 1));
    work.write("data/anims/step_1.wav", click);
    work.write("data/anims/step_3.wav", click); // after the gap at 2: never found
    work.write("data/anims/solo.wav", click);
    work.write("data/anims/Wind_Loop_0.wav", click);

    a3dwriter::Scene scene;
    scene.objects.push_back(a3dwriter::textured_quad("q", "t.png", 8));
    std::ostringstream a3d;
    a3dwriter::write_a3d(a3d, scene);
    work.write("data/anims/steps.a3d", a3d.str());
    std::ostringstream snd;
    a3dwriter::write_snd(
        snd, {{"step", 0.5f}, {"solo", 1.0f}, {"Wind_Loop", 1.5f}, {"absent", 2.0f}, {"../../outside", 2.5f}},
        3, false);
    work.write("data/anims/steps.snd", snd.str());

    NoImages images;
    auto a = load_animation("data/anims/steps.a3d", 2, images);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->sounds.size(), 5u);
    const auto& step = *a->sounds[0];
    ASSERT_EQ(step.sounds.size(), 2u);
    std::set<int> ids;
    for (const auto& s : step.sounds) {
        EXPECT_GE(s->id, 0);
        ids.insert(s->id);
    }
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(sounds->GetSoundName(step.sounds[0]->id), "data\\anims\\step_0");
    EXPECT_EQ(sounds->GetSoundName(step.sounds[1]->id), "data\\anims\\step_1");

    ASSERT_EQ(a->sounds[1]->sounds.size(), 1u);
    EXPECT_EQ(sounds->GetSoundName(a->sounds[1]->sounds[0]->id), "data\\anims\\solo");
    const auto& wind = *a->sounds[2];
    EXPECT_EQ(wind.sounds.size(), 1u);
    EXPECT_TRUE(wind.looping);
    EXPECT_TRUE(wind.fade_in);

    // A missing sound has no variant; its placeholder is written into the
    // player's sound cache, never beside the animation or outside the data
    // folders.
    EXPECT_TRUE(a->sounds[3]->sounds.empty());
    EXPECT_TRUE(fs::exists(work.path() / "cached" / "data" / "anims" / "absent.wav"));
    EXPECT_FALSE(fs::exists("data/anims/absent.wav"));
    EXPECT_TRUE(a->sounds[4]->sounds.empty());
    EXPECT_FALSE(fs::exists("data/outside.wav"));
    EXPECT_FALSE(fs::exists("outside.wav"));
    EXPECT_FALSE(fs::exists(work.path() / "cached" / "outside.wav"));

    a.reset();
    app->mResourceManager.reset();
    app->mSoundManager.reset();
    app.reset();
}

} // namespace sound_variants_test
