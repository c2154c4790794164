// The demo playback dialogs, driven through the platform's dialog hook: the
// jump-to-time dialog with its remembered text, and the marker list.

#include "kiln_app/KilnAppTestSupport.h"

#include "kiln/app/KilnAppDemoBridge.h"

#include "windows.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Drives the two playback dialogs with no user present: a test installs a dialog driver, opens a
// dialog, and checks what reached mJumpTarget and the registry. The fixture first writes a
// recording and reopens it for playback, so both dialogs work from a known total, position and
// marker set. The driver callback has to be installed before the dialog is shown, because it
// supplies the typing and clicks. Registry and recording live in a temporary folder that is
// removed after each test.
class DialogApp : public app_test::ClockApp
{
public:
    DialogApp()
    {
        // The base constructor clears this link, so it is set again here.
        mDemoLink = mDemoBridge.get();
        mRegKey = "OrvelTests\\KilnDialogs";
        Bridge().GetRegistrySettings().SetRegistryKey(mRegKey);
    }
    // The cast is unchecked, so mDemoBridge must hold a KilnAppDemoBridge.
    Kiln::KilnAppDemoBridge& Bridge() { return static_cast<Kiln::KilnAppDemoBridge&>(*mDemoBridge); }
};

struct PlaybackDialogs : ::testing::Test
{
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("kiln_dialogs_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        platform::set_registry_file((folder / "registry.dat").string());
        // A recording of 90000 updates with markers, opened for playback so
        // that the total update count and the markers come from the file.
        Kiln::Demo& demo = app.Bridge().GetDemo();
        demo.SetFileName((folder / "run.dmo").string());
        demo.SetRecording(true);
        demo.AddMarker("start", 100);
        demo.AddMarker("castle", 40000);
        demo.AddMarker("dragon", 80000);
        // Set before the file is written, since this count becomes the recording's total, as
        // checked after reopening.
        app.mUpdateCount = 90000;
        demo.WriteDemoFile();
        demo.SetRecording(false);
        std::string error;
        ASSERT_TRUE(demo.OpenDemoFile(error)) << error;
        ASSERT_EQ(demo.GetTotalUpdateCount(), 90000);
        // Playback stands past "start" at 100 and before "castle" at 40000, which decides what the
        // marker list shows.
        app.mUpdateCount = 30000;
    }
    void TearDown() override
    {
        platform::set_dialog_driver({});
        platform::set_registry_file("");
        // With an error code the removal reports failure without throwing.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Reads the registry directly, and returns distinct texts for a missing key and a missing
    // value so a failed comparison tells which it was.
    std::string StoredJumpText()
    {
        std::string text;
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\OrvelTests\\KilnDialogs", 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return "<no key>";
        char buffer[64] = {};
        DWORD type = 0;
        // One byte less than the zeroed buffer, so the text stays terminated even if the stored
        // data has no terminator.
        DWORD length = sizeof buffer - 1;
        if (RegQueryValueExA(key, "DemoJumpTime", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &length) ==
            ERROR_SUCCESS)
            text = buffer;
        else
            text = "<no value>";
        RegCloseKey(key);
        return text;
    }

    std::filesystem::path folder;
    DialogApp app;
};

TEST_F(PlaybackDialogs, JumpTextSetsTheTargetAndIsRememberedForNextTime)
{
    std::string caption;
    platform::set_dialog_driver([&](HWND dialog) {
        SetDlgItemTextA(dialog, 100, "1:30");
        // Typing notifies the dialog, which ignores it.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(100, EN_CHANGE), 0);
        platform::click_dialog_item(dialog, IDOK);
    });
    app.ShowJumpToTimeDialog();
    // 91 seconds of 10 ms updates before the end of 90000.
    EXPECT_EQ(app.mJumpTarget, 90000 - 91 * 1000 / 10);
    // The text is stored as typed, without the extra second that the target includes.
    EXPECT_EQ(StoredJumpText(), "1:30");

    // The next opening shows the remembered text; Cancel and the close box
    // change nothing.
    for (int close = 0; close < 2; ++close) {
        // No real target is -1, so any jump made by a dismissed dialog would show.
        app.mJumpTarget = -1;
        std::string shown;
        platform::set_dialog_driver([&](HWND dialog) {
            char text[16] = {};
            GetDlgItemTextA(dialog, 100, text, sizeof text);
            shown = text;
            // Differs from the remembered text, so a dismissal that still accepted it would change
            // both the target and the registry.
            SetDlgItemTextA(dialog, 100, "5");
            if (close)
                platform::close_dialog(dialog);
            else
                platform::click_dialog_item(dialog, IDCANCEL);
        });
        app.ShowJumpToTimeDialog();
        EXPECT_EQ(shown, "1:30");
        EXPECT_EQ(app.mJumpTarget, -1);
        EXPECT_EQ(StoredJumpText(), "1:30");
    }
}

TEST_F(PlaybackDialogs, MarkerListShowsMarkersAheadAndADoubleClickJumps)
{
    std::vector<std::string> lines;
    LRESULT firstData = 0;
    platform::set_dialog_driver([&](HWND dialog) {
        lines = platform::list_box_lines(dialog, 100);
        // The item data carries the marker's update count, here 40000 for "castle".
        firstData = SendDlgItemMessageA(dialog, 100, LB_GETITEMDATA, 0, 0);
        EXPECT_GT(SendDlgItemMessageA(dialog, 100, LB_GETHORIZONTALEXTENT, 0, 0), 0);
        // Lines count from 0, so this is "dragon" and the target becomes 80000.
        platform::double_click_list_line(dialog, 100, 1);
    });
    app.ShowMarkerListDialog();
    // (90000 - 40000) x 10 ms = 500 s; (90000 - 80000) x 10 ms = 100 s.
    EXPECT_EQ(lines, (std::vector<std::string>{"castle (00:08:20)", "dragon (00:01:40)"}));
    EXPECT_EQ(firstData, 40000);
    EXPECT_EQ(app.mJumpTarget, 80000);

    // The close box leaves the target alone; without a driver the dialog
    // closes at once.
    app.mJumpTarget = -1;
    platform::set_dialog_driver([](HWND dialog) { platform::close_dialog(dialog); });
    app.ShowMarkerListDialog();
    platform::set_dialog_driver({});
    app.ShowMarkerListDialog();
    EXPECT_EQ(app.mJumpTarget, -1);
}

TEST_F(PlaybackDialogs, PlaybackKeysOpenTheDialogs)
{
    std::vector<std::string> captions;
    platform::set_dialog_driver([&](HWND dialog) {
        wchar_t title[32] = {};
        GetWindowTextW(dialog, title, 32);
        captions.push_back(std::string(title, title + wcslen(title)));
        // One driver serves both dialogs; text is entered only where there is an OK button, which
        // the jump dialog has.
        if (GetDlgItem(dialog, IDOK)) {
            SetDlgItemTextA(dialog, 100, "10");
            platform::click_dialog_item(dialog, IDOK);
        }
    });
    app.Bridge().PlaybackKey(app, L'l');
    app.Bridge().PlaybackKey(app, L'J');
    EXPECT_EQ(captions, (std::vector<std::string>{"Marker List", "Jump To Time"}));
    // "10" counts as 11 seconds, or 1100 updates, giving 88900.
    EXPECT_EQ(app.mJumpTarget, 90000 - 11 * 1000 / 10);
}

} // namespace
