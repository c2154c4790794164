/*
 * Drives Kiln::RegistrySettings against a registry kept in a file of the test's scratch folder;
 * pointing the platform at the same file again and building a new settings object plays a restart.
 * Values go out through a save or a direct write and come back through a load or a read, with key
 * paths, value types and the InProgress flag checked on the way. The last test records a read into
 * a demo file, then expects playback to answer from it.
 */
#include "kiln/demo/RegistrySettings.h"

#include "kiln_demo/DemoTestSupport.h"

#include <gtest/gtest.h>

namespace {

class RegistrySettingsTest : public demo_test::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        platform::set_registry_file(path("registry.dat"));
    }
    void TearDown() override
    {
        platform::set_registry_file("");
        ScratchFolder::TearDown();
    }
    // Goes straight to the Windows calls, so the check does not lean on the class under test. A
    // key that cannot be opened gives 0xFFFFFFFF and an absent value leaves the initial 0, so an
    // expected 1 matches neither failure.
    DWORD ReadDword(const std::string& key, const char* name, DWORD& type)
    {
        HKEY handle = nullptr;
        DWORD value = 0;
        DWORD length = sizeof(value);
        type = REG_NONE;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
            return 0xFFFFFFFF;
        RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &length);
        RegCloseKey(handle);
        return value;
    }
    // Must stay declared before demo, which is built from it; members are constructed in this
    // order and destroyed in reverse.
    demo_test::FakeDemoHost host;
    Kiln::Demo demo{host};
};

TEST_F(RegistrySettingsTest, SettingsSurviveARestart)
{
    {
        Kiln::RegistrySettings settings(demo);
        settings.SetRegistryKey("Kestrel41\\Game\\");
        settings.LoadSettingsFromRegistry(false);
        EXPECT_TRUE(settings.Values().previousRunClean);
        auto& v = settings.Values();
        // Reloads as 0.45: digits past the hundredths are cut off, not rounded up to 0.46.
        v.musicVolume = 0.456;
        v.sfxVolume = 0.3;
        // Two mutes, one of them automatic, reload as 1, so the automatic one does not outlive the
        // run.
        v.muteCount = 2;
        v.autoMuteCount = 1;
        v.preferredX = 120;
        v.preferredY = -5;
        v.customCursors = false;
        v.waitForVSync = false;
        settings.SaveSettingsToRegistry();
    }
    // A run that ends without saving leaves "InProgress" behind.
    platform::set_registry_file(path("registry.dat"));
    {
        Kiln::RegistrySettings settings(demo);
        settings.SetRegistryKey("Kestrel41\\Game");
        settings.LoadSettingsFromRegistry(false);
        const auto& v = settings.Values();
        EXPECT_DOUBLE_EQ(v.musicVolume, 0.45);
        EXPECT_DOUBLE_EQ(v.sfxVolume, 0.3);
        EXPECT_EQ(v.muteCount, 1);
        EXPECT_EQ(v.preferredX, 120);
        EXPECT_EQ(v.preferredY, -5);
        EXPECT_FALSE(v.customCursors);
        EXPECT_FALSE(v.waitForVSync);
        EXPECT_TRUE(v.previousRunClean);
    }
    platform::set_registry_file(path("registry.dat"));
    Kiln::RegistrySettings settings(demo);
    settings.SetRegistryKey("Kestrel41\\Game");
    // The second run loaded but did not save, so its flag is still set and this load reports an
    // unclean end.
    settings.LoadSettingsFromRegistry(true);
    EXPECT_FALSE(settings.Values().previousRunClean);
    DWORD type = 0;
    EXPECT_EQ(ReadDword("SOFTWARE\\Kestrel41\\Game", "InProgress", type), 1u)
        << "a screen saver leaves the flag";
}

TEST_F(RegistrySettingsTest, OnlyDwordValuesCount)
{
    Kiln::RegistrySettings settings(demo);
    settings.SetRegistryKey("Kestrel41\\Game");
    // Text under the name of a DWORD setting is passed over and muteCount stays 0, while the DWORD
    // 80 below loads as 80 / 100 = 0.8.
    ASSERT_TRUE(settings.WriteRegistryText("Muted", "1"));
    DWORD big = 80;
    ASSERT_TRUE(settings.WriteRegistryValue("MusicVolume", REG_DWORD, &big, 4));
    settings.LoadSettingsFromRegistry(false);
    EXPECT_EQ(settings.Values().muteCount, 0);
    EXPECT_DOUBLE_EQ(settings.Values().musicVolume, 0.8);
}

TEST_F(RegistrySettingsTest, ValueNamesWithAPathGoToASubKey)
{
    Kiln::RegistrySettings settings(demo);
    settings.SetRegistryKey("Kestrel41\\Game/");
    EXPECT_EQ(settings.GetKeyPath(), "SOFTWARE\\Kestrel41\\Game");
    // The part before the backslash becomes a subkey of the settings key, the rest the value name.
    ASSERT_TRUE(settings.WriteRegistryText("Test3D\\RuntimeError", "device lost"));
    char text[32] = {};
    DWORD type = 0;
    DWORD length = sizeof(text);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Kestrel41\\Game\\Test3D", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(key, "RuntimeError", nullptr, &type, reinterpret_cast<BYTE*>(text), &length),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The reported length is 11, the characters without a terminating null; counting one would
    // break this comparison.
    EXPECT_EQ(std::string(text, length), "device lost");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
}

TEST_F(RegistrySettingsTest, AnEmptyKeyTouchesNothing)
{
    Kiln::RegistrySettings settings(demo);
    // Without a key the load still counts as done, but the direct write and read below return
    // false.
    settings.LoadSettingsFromRegistry(false);
    EXPECT_TRUE(settings.AreSettingsLoaded());
    DWORD value = 1;
    EXPECT_FALSE(settings.WriteRegistryValue("Muted", REG_DWORD, &value, 4));
    DWORD type = 0;
    DWORD length = 4;
    EXPECT_FALSE(settings.ReadRegistryValue("Muted", type, &value, length));
}

TEST_F(RegistrySettingsTest, PlaybackAnswersFromTheDemoEvenWithAShortBuffer)
{
    demo.SetRecording(true);
    Kiln::RegistrySettings recorder(demo);
    recorder.SetRegistryKey("Kestrel41\\Game");
    ASSERT_TRUE(recorder.WriteRegistryText("Name", "a long recorded value"));
    char text[64] = {};
    DWORD type = 0;
    DWORD length = sizeof(text);
    ASSERT_TRUE(recorder.ReadRegistryValue("Name", type, text, length));
    demo.SetFileName(path("r.dmo"));
    demo.WriteDemoFile();

    demo_test::FakeDemoHost playHost;
    Kiln::Demo player(playHost);
    player.SetPlaying(true);
    player.SetFileName(path("r.dmo"));
    std::string error;
    ASSERT_TRUE(player.OpenDemoFile(error)) << error;
    // Switching to another registry file ensures that the recorded text expected below cannot come
    // from the registry.
    platform::set_registry_file(path("empty.dat"));
    Kiln::RegistrySettings settings(player);
    settings.SetRegistryKey("Kestrel41\\Game");
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_TRUE(settings.WriteRegistryText("Name", "other"));
    // Offers 3 of the 4 bytes: the read fills in "a l", leaves the last x alone and still reports
    // all 21 characters, which tells the caller that the text was cut.
    length = sizeof(small) - 1;
    EXPECT_TRUE(settings.ReadRegistryValue("Name", type, small, length));
    EXPECT_EQ(length, 21u);
    EXPECT_EQ(std::string(small, 4), "a lx") << "no byte beyond the caller's buffer";
    // Nothing more was recorded: a further read answers false, untouched.
    length = sizeof(small);
    EXPECT_FALSE(settings.ReadRegistryValue("Name", type, small, length));
}

} // namespace
