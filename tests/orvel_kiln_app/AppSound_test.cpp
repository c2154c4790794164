// The engine application's sound at start-up: the DirectSound manager with
// its decoded-sound cache in the user folder, the music interface over the
// first music library, and sounds served as resources by path.

#include "orvel_kiln_app/App.h"

#include "AppTestSupport.h"
#include "kiln/sound/BassMusicInterface.h"
#include "kiln/sound/DSoundManager.h"
#include "orvel_kiln/CurrentLanguage.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln_sound/ResourceSound.h"
#include "orvel_kiln_sound/SoundResources.h"

#include <gtest/gtest.h>

namespace {

using namespace app_test;

TEST(AppSound, StartUpMakesTheManagerTheMusicAndTheSoundLoader)
{
    remove_program_files();
    orvel::kiln::set_current_language("");
    Events events;
    TestApp app(events);
    app.init_and_show();
    ASSERT_TRUE(app.mInitialized);
    auto* sounds = dynamic_cast<Kiln::DSoundManager*>(app.mSoundManager.get());
    ASSERT_NE(sounds, nullptr);
    EXPECT_TRUE(sounds->Initialized());
    EXPECT_EQ(sounds->GetCacheFolder(), orvel::kiln::PathManager::user_file("cached"));
    auto* music = dynamic_cast<Kiln::BassMusicInterface*>(app.mMusicInterface.get());
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->HasLibrary());
    EXPECT_DOUBLE_EQ(sounds->GetVolume(), app.mSfxVolume);

    ASSERT_NE(app.mResourceManager, nullptr);
    boost::shared_ptr<orvel::resources::Resource> missing =
        app.mResourceManager->load(orvel::kiln::sound_resource_kind(), "no/such/sound", "");
    ASSERT_NE(boost::dynamic_pointer_cast<orvel::kiln::ResourceSound>(missing), nullptr);
    EXPECT_TRUE(missing->is_empty());
}

} // namespace
