#pragma once
// The ambience over the engine's sound functions: the virtual-clock sound
// manager and the recording music library, both installed in an
// application, with sound files and an ambience property file written into
// the test's working folder.

#include "kiln_sound/MusicFakes.h"
#include "kiln_sound/SoundManagerFixture.h"

#include "kiln/app/KilnAppBase.h"
#include "kiln/sound/BassMusicInterface.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyWndStyle.h"
#include "win/debug.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ambient_test {

class AmbientApp : public Kiln::KilnAppBase
{
};

// The manager id the tests register their ambience file under.
inline const char* ambient_id()
{
    return "ambient-test";
}

class AmbientAudioTest : public sound_test::SoundManagerFixture
{
protected:
    void SetUp() override
    {
        SoundManagerFixture::SetUp();
        music_test::reset_fakes();
        platform::srand(5);
        app = std::make_unique<AmbientApp>();
        app->mSoundManager = std::move(manager);
        app->mMusicInterface = std::make_unique<Kiln::BassMusicInterface>(sound_test::fake_window(), bass);
        // Sounds of whole seconds at 22050 Hz.
        for (const auto& [name, seconds] : {std::pair{"four", 4}, {"one", 1}, {"two", 1}})
            work.write(std::string("data/sounds/") + name + ".wav",
                       sound_test::wav(1, 22050, sound_test::sine(0.5, 441, 22050, 22050 * seconds, 1)));
        work.write("data/music/theme.ogg", "ogg bytes");
    }
    void TearDown() override
    {
        orvel::properties::destroy_property_wnd_style_holder();
        orvel::kiln::PropertyManagerSelecter::set_instance({});
        app->mMusicInterface.reset();
        app->mSoundManager.reset();
        app.reset();
        music_test::reset_fakes();
        platform::srand(1);
        SoundManagerFixture::TearDown();
    }

    // Registers the ambience file "ambient.xml" with the given body below
    // <root><ambient-sounds><map>.
    void properties(const std::string& ambient)
    {
        work.write("ambient.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><ambient-sounds><map>" +
                                      ambient + "</map></ambient-sounds></root>\n");
        auto selecter =
            boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
        orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
        selecter->register_property_manager(ambient_id(), (work.path() / "ambient.xml").string());
        selecter->close_files();
    }
    Kiln::BassMusicInterface& music()
    {
        return static_cast<Kiln::BassMusicInterface&>(*app->mMusicInterface);
    }

    // The play handles after `before` that still play.
    static int playing_handles_after(int before, int span = 2000)
    {
        int count = 0;
        for (int handle = before + 1; handle <= before + span; ++handle)
            count += orvel::kiln::sound::is_sound_playing(handle);
        return count;
    }
    // The handle the next play gets, less one.
    static int last_handle()
    {
        const int id = orvel::kiln::sound::load_source("data/sounds/one.wav", false);
        const int handle = orvel::kiln::sound::play_sound(id, false);
        orvel::kiln::sound::stop_sound(handle);
        orvel::kiln::sound::release_sound(id);
        return handle;
    }

    Kiln::BASS_INSTANCE bass = music_test::recording_bass(true);
    std::unique_ptr<AmbientApp> app;
};

} // namespace ambient_test
