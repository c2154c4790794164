/*
 * Silences the music and hides the main window at a crash, and formats the report's application
 * block from members already set.
 */
#include "kiln/app/KilnAppBase.h"

#include <cstdio>

namespace Kiln {

void KilnAppBase::HideApp()
{
    SetMusicVolume(0.0);
    if (mMainWindow)
        ShowWindow(mMainWindow, SW_HIDE);
    mCrashOccurred = true;
    // With the crash flag set the system cursor comes back.
    ApplyCursor();
}

std::string KilnAppBase::GetCrashInfo()
{
    // Unsigned subtraction stays right across one wrap of the tick count. 3725000 ms gives 3725
    // seconds, 62 minutes, and so 01:02:05.
    const unsigned seconds = (GetTickCount() - mTimeLoaded) / 1000;
    const unsigned minutes = seconds / 60;
    char time[64];
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", minutes / 60, minutes % 60, seconds - 60 * minutes);
    char thread[16];
    std::snprintf(thread, sizeof thread, "%X", unsigned(mPrimaryThreadId));
    return "Product: " + mProductName + "\r\n" + "Version: " + mProductVersion + "\r\n" +
           "Time Loaded: " + time + "\r\nFullscreen: " + (mWindowedCurrent ? "No" : "Yes") +
           "\r\nPrimary ThreadId: " + thread + "\r\n";
}

// Leaves the map as it came; an override adds the fields.
void KilnAppBase::GetCrashReportFields(std::map<std::string, std::string>& /*fields*/) {}

} // namespace Kiln
