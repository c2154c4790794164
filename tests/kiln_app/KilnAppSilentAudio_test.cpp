// The application on a real X display with no usable audio driver: it
// starts, makes its sound manager and music interface over a silent output,
// and plays sounds and music without sound.

#include "kiln_app/KilnAppTestSupport.h"

#include "kiln/sound/BassMusicInterface.h"
#include "kiln/sound/DSoundManager.h"

#include "win/audio_mixer.h"

#include <gtest/gtest.h>

#include "XvfbChild.h"

#include <cstdlib>

namespace {

TEST(KilnAppSilentAudio, StartsAndRunsWithoutAnAudioDevice)
{
    const xvfb_child::Result run =
        xvfb_child::run("KilnAppSilentAudioChild.DISABLED_OnXvfb", "800x600x24", 120);
    ASSERT_TRUE(run.started) << "Xvfb did not start on " << run.display;
    EXPECT_EQ(run.exitCode, 0) << "the application test on " << run.display
                               << " failed (see its output above)";
}

TEST(KilnAppSilentAudioChild, DISABLED_OnXvfb)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    app_test::ClockApp app;
    app.mProductName = "KilnSilentAudioProduct";
    app.Init();
    ASSERT_TRUE(app.mInitialized);
    auto* sounds = dynamic_cast<Kiln::DSoundManager*>(app.mSoundManager.get());
    ASSERT_NE(sounds, nullptr);
    EXPECT_TRUE(sounds->Initialized());
    EXPECT_TRUE(platform::audio::output_is_silent());
    auto* music = dynamic_cast<Kiln::BassMusicInterface*>(app.mMusicInterface.get());
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->HasLibrary());

    // A sound in a free id plays (silently) and the loop goes on.
    app.PlaySound(0);
    app.SetSfxVolume(0.5);
    app.SetMusicVolume(0.5);
    for (int i = 0; i < 20; ++i)
        app.UpdateAppStep(nullptr);
    EXPECT_FALSE(app.mShutdown);
}

} // namespace
