// The application's settings in the registry through its demo bridge: a
// first run with nothing stored keeps the application's own values and saves
// them at exit; stored values replace them, and a stored cursor setting is
// applied at once.

#include "kiln_app/KilnAppTestSupport.h"

#include "kiln/app/KilnAppDemoBridge.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/WidgetManager.h"

#include "windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// Checks which settings move between the application's fields and the registry, and when. The
// tests look at the registry with direct calls, through Stored and Store, so the application's own
// reading and writing is compared with an independent view. Values meant to be loaded at startup
// must be stored before Init, and saved ones are compared only after Shutdown. The fixture
// redirects the registry to a file in a temporary folder for each test.
const char* const kKey = "SOFTWARE\\OrvelTests\\KilnRegistry";

class RegistryApp : public app_test::ClockApp
{
public:
    RegistryApp()
    {
        // The base constructor clears the link, and without it nothing would be loaded or saved.
        mDemoLink = mDemoBridge.get();
        // Must stay equal to kKey without its leading "SOFTWARE\\", or the helpers would look at a
        // different key from the application.
        mRegKey = "OrvelTests\\KilnRegistry";
        mProductName = "KilnRegistryProduct";
        // No command line and no demo: only the registry is under test.
        mCommandLineParsed = true;
        mRecordingDemo = false;
    }
};

struct AppRegistry : ::testing::Test
{
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("kiln_registry_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        platform::set_registry_file((folder / "registry.dat").string());
    }
    void TearDown() override
    {
        platform::set_registry_file("");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Every REG_DWORD value stored under the application's key.
    static std::map<std::string, DWORD> Stored()
    {
        std::map<std::string, DWORD> out;
        HKEY key = nullptr;
        // A key that does not exist yet gives an empty map, the same as a key with no values.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return out;
        // Only these names are looked up, so a newly saved setting stays unseen by the comparisons
        // until it is added here.
        for (const char* name : {"MusicVolume", "SfxVolume", "Muted", "PreferredX", "PreferredY",
                                 "CustomCursors", "InProgress", "WaitForVSync"}) {
            DWORD type = 0;
            DWORD value = 0;
            // The length is both input and output of the query, so it is set afresh for each name.
            DWORD length = sizeof value;
            if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &length) ==
                    ERROR_SUCCESS &&
                type == REG_DWORD)
                out[name] = value;
        }
        RegCloseKey(key);
        return out;
    }
    // Creates the key if needed, so it can run before any application has started. A failed
    // assertion leaves only this helper, and the calling test goes on.
    static void Store(const char* name, DWORD value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    std::filesystem::path folder;
};

TEST_F(AppRegistry, AFirstRunKeepsTheApplicationsValuesAndSavesThem)
{
    {
        // The inner scope destroys the application before the final comparison, so that sees what
        // a finished run leaves behind.
        RegistryApp app;
        app.mMusicVolume = 0.3;
        app.mSfxVolume = 0.62;
        app.mPreferredPos = POINT{40, 70};
        app.Init();
        ASSERT_TRUE(app.mInitialized);
        EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.3);
        EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.62);
        EXPECT_EQ(app.mPreferredPos.x, 40);
        EXPECT_EQ(app.mPreferredPos.y, 70);
        EXPECT_FALSE(app.mCustomCursors);
        EXPECT_FALSE(app.mWaitForVSync);
        EXPECT_EQ(app.mMuteCount, 0);
        // Init marks the run as in progress but stores none of the values it kept; those appear
        // only after Shutdown.
        EXPECT_EQ(Stored(), (std::map<std::string, DWORD>{{"InProgress", 1}}));
        app.Shutdown();
    }
    // Volumes are stored as whole percentages, so 0.3 becomes 30 and 0.62 becomes 62. InProgress
    // has gone from 1 back to 0.
    EXPECT_EQ(Stored(), (std::map<std::string, DWORD>{{"MusicVolume", 30},
                                                      {"SfxVolume", 62},
                                                      {"Muted", 0},
                                                      {"PreferredX", 40},
                                                      {"PreferredY", 70},
                                                      {"CustomCursors", 0},
                                                      {"InProgress", 0},
                                                      {"WaitForVSync", 0}}));
}

TEST_F(AppRegistry, StoredValuesReplaceTheApplicationsAndTheCursorIsAppliedAgain)
{
    // Read back as a fraction: 45 becomes 0.45 and replaces the 0.3 set below. SfxVolume is not
    // stored, so its 0.62 survives.
    Store("MusicVolume", 45);
    Store("WaitForVSync", 1);
    RegistryApp app;
    app.mMusicVolume = 0.3;
    app.mSfxVolume = 0.62;
    app.Init();
    ASSERT_TRUE(app.mInitialized);
    EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.45);
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.62);
    EXPECT_TRUE(app.mWaitForVSync);
    EXPECT_FALSE(app.mCustomCursors);

    // With the renderer up, a drawn cursor registered and the mouse inside,
    // reading "CustomCursors" switches to the drawn cursor at once.
    Kiln::MemoryImage* raw = new Kiln::MemoryImage();
    raw->Create(8, 8);
    // The shared pointer takes ownership of the raw image, which must not be deleted here.
    app.SetCursorImage(0, boost::shared_ptr<Kiln::Image>(raw));
    // Set by hand, as no mouse input arrives in this test.
    app.mMouseInWindow = true;
    app.ApplyCursor();
    // Establishes that the system cursor is still shown while custom cursors are off, so the later
    // change can only come from reading the registry again.
    ASSERT_TRUE(app.mSystemCursorShown);
    Store("CustomCursors", 1);
    app.LoadSettingsFromRegistry();
    EXPECT_TRUE(app.mCustomCursors);
    EXPECT_FALSE(app.mSystemCursorShown);
    // This test never calls Shutdown, so the widget manager is emptied here, before the
    // application goes out of scope.
    app.mWidgetManager->RemoveAllChildren(false, false);
}

} // namespace
