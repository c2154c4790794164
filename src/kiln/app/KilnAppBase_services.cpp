// The application's small services: volumes and muting, sound effects,
// system message boxes that suspend the game cleanly, the clipboard, whole
// files, web addresses, the product version and the developer keys.

#include "kiln/app/KilnAppBase.h"

#include "kiln/base/PakFile.h"
#include "kiln/base/StringFunctions.h"
#include "kiln/sound/BassMusicInterface.h"
#include "kiln/widgets/WidgetManager.h"

#include "windows.h"

#include <algorithm>
#include <cstring>

namespace Kiln {

void KilnAppBase::SetMusicVolume(double volume)
{
    // The wanted volume is kept even while muted and only the interface is given 0.0, so a later
    // unmute can restore it.
    mMusicVolume = volume;
    if (mMusicInterface)
        mMusicInterface->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

void KilnAppBase::SetSfxVolume(double volume)
{
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetVolume(mMuteCount > 0 ? 0.0 : volume);
}

void KilnAppBase::SetMasterVolume(double volume)
{
    mSfxVolume = volume;
    if (mSoundManager)
        mSoundManager->SetMasterVolume(volume);
}

double KilnAppBase::GetMasterVolume()
{
    return mSoundManager ? mSoundManager->GetMasterVolume() : 0.0;
}

void KilnAppBase::Mute(bool automatic)
{
    // Mutes nest: after two calls it takes two matching unmutes before sound returns. Automatic
    // ones, such as those made on losing focus, are counted a second time so that Unmute can tell
    // them apart.
    ++mMuteCount;
    if (automatic)
        ++mAutoMuteCount;
    // Feeding the stored volumes back through the setters applies the new mute count and leaves
    // the stored values as they were.
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void KilnAppBase::Unmute(bool automatic)
{
    // Never below zero: an unmatched unmute only re-applies the volumes.
    if (mMuteCount > 0) {
        // An automatic unmute needs an automatic mute to cancel. With mMuteCount 1 and
        // mAutoMuteCount 0, Unmute(true) changes neither count, so regaining focus does not undo a
        // mute asked for explicitly.
        if (!automatic || mAutoMuteCount > 0) {
            --mMuteCount;
            if (automatic)
                --mAutoMuteCount;
        }
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void KilnAppBase::PlaySoundWithPan(int soundId, int pan)
{
    if (!mSoundManager)
        return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(soundId)) {
        // The pan is set before playback starts, so the sound begins at its place.
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

std::unique_ptr<MusicInterface> KilnAppBase::MakeMusicInterface(HWND window)
{
    // A registered maker takes precedence; BASS is the fallback.
    if (SoundMakers::Music())
        return SoundMakers::Music()(window);
    return std::make_unique<BassMusicInterface>(window);
}

// Has to be paired with AfterSystemDialog: ShowCursor keeps a count, so an unmatched call would
// leave the cursor shown or hidden for good.
void KilnAppBase::BeforeSystemDialog()
{
    // In full screen this makes QueueMessage ignore what arrives while the box runs its own
    // message loop. In a window those messages are still queued and delivered afterwards.
    if (!mWindowedCurrent)
        mInSystemDialog = true;
    ShowCursor(TRUE);
}

void KilnAppBase::AfterSystemDialog()
{
    if (!mWindowedCurrent)
        mInSystemDialog = false;
    // Time spent in the box is not game time. Without this restart the next UpdateAccumulator
    // would add it all, up to its cap of 1000, and the loop would run a burst of updates to catch
    // up.
    mAccumulated = 0;
    mLastAccumulation = ClockMs();
    // Keys and buttons let go while the box was open may have been reported to the box, so their
    // held state is dropped here; otherwise they could stay down.
    ClearKeyStates();
    if (mWidgetManager->mDownButtons != 0) {
        mWidgetManager->ReleaseHeldButtons();
        ReleaseCapture();
    }
    ShowCursor(FALSE);
}

int KilnAppBase::ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption, UINT type)
{
    // A screen saver shows no boxes: the text goes to its error log.
    if (mScreenSaver) {
        LogScreenSaverError(NarrowString(text));
        // The same value as IDOK, so callers see a box that was confirmed.
        return 1;
    }
    BeforeSystemDialog();
    const int result = MessageBoxW(mMainWindow, text.c_str(), caption.c_str(), type);
    AfterSystemDialog();
    return result;
}

int KilnAppBase::ShowMessageBox(const std::string& text, const std::string& caption, UINT type)
{
    if (mScreenSaver) {
        LogScreenSaverError(text);
        return 1;
    }
    BeforeSystemDialog();
    const int result = MessageBoxA(mMainWindow, text.c_str(), caption.c_str(), type);
    AfterSystemDialog();
    return result;
}

void KilnAppBase::ShowErrorPopupWide(const std::wstring& text)
{
    if (mScreenSaver) {
        LogScreenSaverError(NarrowString(text));
        return;
    }
    BeforeSystemDialog();
    // During shutdown the box is skipped, but the calls around it still run so that the cursor
    // count stays balanced.
    if (!mShutdown)
        MessageBoxW(mMainWindow, text.c_str(), L"FATAL ERROR", MB_OK | MB_ICONERROR);
    AfterSystemDialog();
}

// Returns true when the key is used up, in which case DeliverMessage keeps it from the widgets.
// Whether developer keys are enabled is for the caller to check. QueueMessage also calls this
// during demo playback and ignores the result.
bool KilnAppBase::HandleDebugKey(int key)
{
    const bool ctrl = mWidgetManager->IsKeyDown(VK_CONTROL);
    const bool shift = mWidgetManager->IsKeyDown(VK_SHIFT);
    switch (key) {
    case VK_F5:
        mWireframe = !mWireframe;
        return false;
    case VK_F3:
        // Shift steps the page: 0 the statistics, 1 the mouse position.
        if (shift)
            mOverlayPage = (mOverlayPage + 1) % 2;
        // Shift leaves the overlay on, plain F3 toggles it. From hidden on page 0, Shift+F3 shows
        // page 1, and F3 then hides it with the page kept.
        mShowOverlay = shift || !mShowOverlay;
        mOverlayReset = mShowOverlay;
        // The overlay is drawn with the widgets: redraw them all so that it
        // appears, or disappears, at once. The key still reaches them.
        mWidgetManager->MarkAllDirty();
        return false;
    case VK_F8:
        ShowVideoStats();
        return true;
    case VK_F11:
        if (shift)
            DumpImages();
        else
            TakeScreenshot();
        return true;
    case VK_F10:
        if (ctrl) {
            // Any speed other than 0.25 goes to 0.25, and 0.25 goes to 1.0. Process divides the
            // update interval by this factor, so at 0.25 a 10 ms update takes 40 ms of real time.
            // The exact comparison works because 0.25 has an exact binary form.
            mUpdateSpeed = mUpdateSpeed == 0.25 ? 1.0 : 0.25;
        } else if (shift) {
            // Back to free running. The clock restarts so that the time spent stepping is not made
            // up with extra updates.
            mSteppingMode = 0;
            mAccumulated = 0;
            mLastAccumulation = ClockMs();
        } else {
            // Mode 1 lasts for one update: UpdateAppStep sets mode 2 before running it and then
            // idles there, so each press of F10 advances the game by one update.
            mSteppingMode = 1;
        }
        return true;
    default:
        return false;
    }
}

bool KilnAppBase::OpenUrl(const std::string& address, bool shutdownWhenOpened)
{
    // A second request for the address already being opened reports success without launching it
    // again.
    if (mOpeningUrl && mOpeningUrlAddress == address)
        return true;
    mShutdownWhenUrlOpened = shutdownWhenOpened;
    mOpeningUrl = true;
    mOpeningUrlAddress = address;
    // CheckUrlOpening measures its 8 and 12 second limits from here.
    mUrlOpenStart = ClockMs();
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success with a value above 32. That does not prove a browser has
    // appeared, so mOpeningUrl stays set until the loss of focus or CheckUrlOpening settles it.
    if (result > 32)
        return true;
    UrlOpenFailed(address);
    return false;
}

void KilnAppBase::UrlOpenFailed(const std::string& /*address*/)
{
    mOpeningUrl = false;
}

void KilnAppBase::UrlOpenSucceeded(const std::string& /*address*/)
{
    mOpeningUrl = false;
    if (mShutdownWhenUrlOpened)
        Shutdown();
}

void KilnAppBase::CheckUrlOpening(DWORD now)
{
    // Only judged once the timer has run steadily for a while: ticks that
    // stalled (a busy system starting the browser) restart the wait.
    if (!mOpeningUrl || now - mTimerGapStart <= 5000)
        return;
    // Without focus for the game after 8 seconds, something else has come to the front and the
    // opening counts as done. With focus still here after 12 seconds it counts as failed. At 10
    // seconds with focus nothing is decided yet.
    const DWORD elapsed = now - mUrlOpenStart;
    if (elapsed > 8000 && !mHasFocus)
        UrlOpenSucceeded(mOpeningUrlAddress);
    else if (elapsed > 12000 && mHasFocus)
        UrlOpenFailed(mOpeningUrlAddress);
}

std::string KilnAppBase::GetProductVersion(const std::string& path)
{
    // The version functions are held as pointers; if one of them is null the version is reported
    // as empty.
    if (!mGetFileVersionInfoSize || !mGetFileVersionInfo || !mVerQueryValue)
        return {};
    DWORD handle = 0;
    const DWORD size = mGetFileVersionInfoSize(path.c_str(), &handle);
    if (size == 0)
        return {};
    std::vector<char> block(size);
    if (!mGetFileVersionInfo(path.c_str(), handle, size, block.data()))
        return {};
    // Two string tables are tried in this order, and the first that yields a value wins.
    for (const char* key :
         {"\\StringFileInfo\\040904B0\\ProductVersion", "\\StringFileInfo\\040904E4\\ProductVersion"}) {
        LPVOID value = nullptr;
        UINT length = 0;
        if (mVerQueryValue(block.data(), key, &value, &length) && value && length > 0) {
            const char* text = static_cast<const char*>(value);
            const char* last = block.data() + block.size();
            // The value lies in the block; it is never read past its end.
            if (text < block.data() || text >= last)
                return {};
            // The length is cut at the first terminator, at the reported length or at the end of
            // the block, whichever comes first.
            return std::string(text, strnlen(text, std::min<size_t>(length, size_t(last - text))));
        }
    }
    return {};
}

namespace {

// Screensaver state of the process: the filter runs for every window.
struct ScreenSaverState
{
    // Set once closing has begun and not reset by the filter.
    bool busy = false;
    bool created = false;
    // The last cursor position seen, in screen coordinates.
    POINT start{0, 0};
    int moves = 0;
    DWORD monitorPowerTick = 0;
    bool monitorPowerSeen = false;
};

ScreenSaverState& Saver()
{
    static ScreenSaverState state;
    return state;
}

} // namespace

void KilnAppBase::NoteMonitorPower()
{
    Saver().monitorPowerTick = GetTickCount();
    Saver().monitorPowerSeen = true;
}

// Returns true when the message is answered with result; on false WindowProc goes on with its
// normal handling.
bool KilnAppBase::ScreenSaverFilter(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result)
{
    ScreenSaverState& saver = Saver();
    // Once closing has begun the filter stands aside, so the WM_CLOSE posted below reaches the
    // normal handling instead of being posted again.
    if (saver.busy)
        return false;
    bool close = false;
    switch (message) {
    case WM_CREATE:
        // The first window created fixes the reference position; later windows must not reset it.
        if (!saver.created) {
            saver.created = true;
            GetCursorPos(&saver.start);
        }
        return false;
    case WM_SYSCOMMAND: {
        // Windows uses the low four bits of the command internally, so they are masked off before
        // comparing.
        const WPARAM command = wparam & 0xFFF0;
        if (command == SC_CLOSE || command == SC_NEXTWINDOW || command == SC_PREVWINDOW ||
            command == SC_SCREENSAVE) {
            result = 0;
            return true;
        }
        return false;
    }
    case WM_MOUSEMOVE: {
        POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        ClientToScreen(window, &at);
        // Windows also sends mouse moves when the cursor has stayed still, so just changes of
        // position count. Screen coordinates make moves from different windows comparable. The
        // first three changes are swallowed and the fourth closes.
        if (at.x != saver.start.x || at.y != saver.start.y) {
            ++saver.moves;
            saver.start = at;
        }
        if (saver.moves <= 3) {
            result = 0;
            return true;
        }
        close = true;
        break;
    }
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        // For these three messages a wparam of zero means that activation is lost.
        close = wparam == 0;
        break;
    case WM_CLOSE:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        close = true;
        break;
    default:
        break;
    }
    if (!close || window != mMainWindow)
        return false;
    // These can come without the user touching anything. Keys and mouse buttons are not among them
    // and close the screensaver even just after the power change.
    const bool soft = message == WM_ACTIVATE || message == WM_ACTIVATEAPP || message == WM_NCACTIVATE ||
                      message == WM_CLOSE || message == WM_MOUSEMOVE;
    // Just after the monitor was powered down, the system itself makes these.
    if (soft && saver.monitorPowerSeen && GetTickCount() - saver.monitorPowerTick < 1000)
        return false;
    // No password check exists here: the screensaver closes.
    saver.busy = true;
    // Posted rather than sent, so the current message finishes its handling first.
    PostMessageW(window, WM_CLOSE, 0, 0);
    return false;
}

bool KilnAppBase::CopyToClipboard(const std::string& text)
{
    if (DemoPlaying() || !OpenClipboard(mMainWindow))
        return false;
    EmptyClipboard();
    // One byte more than the text, for the terminator that CF_TEXT requires.
    if (HGLOBAL narrow = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        std::memcpy(GlobalLock(narrow), text.c_str(), text.size() + 1);
        GlobalUnlock(narrow);
        // Once the clipboard has accepted the block it belongs to the system, so it is not freed
        // here.
        SetClipboardData(CF_TEXT, narrow);
    }
    // The first call measures and the second converts. Empty text gives 0 units, and the block
    // below then holds just the terminator.
    const int units = MultiByteToWideChar(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0);
    std::wstring converted(size_t(std::max(units, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), int(text.size()), converted.data(), units);
    // The block holds UTF-16LE units of two bytes, whatever the size of wchar_t.
    if (HGLOBAL wide = GlobalAlloc(GMEM_MOVEABLE, (converted.size() + 1) * 2)) {
        auto* out = static_cast<uint8_t*>(GlobalLock(wide));
        // The loop runs one past the text to write the terminator. A unit of 0x0416 is stored as
        // the bytes 0x16, 0x04.
        for (size_t i = 0; i <= converted.size(); ++i) {
            const uint32_t unit = i < converted.size() ? uint32_t(converted[i]) : 0;
            out[2 * i] = uint8_t(unit & 0xFF);
            out[2 * i + 1] = uint8_t((unit >> 8) & 0xFF);
        }
        GlobalUnlock(wide);
        SetClipboardData(CF_UNICODETEXT, wide);
    }
    return CloseClipboard() != 0;
}

std::string KilnAppBase::GetClipboard()
{
    std::string text;
    if (!DemoPlaying() && OpenClipboard(mMainWindow)) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
                // The size of the block bounds the search, in case another program left the text
                // without a terminator.
                text.assign(bytes, strnlen(bytes, GlobalSize(data)));
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    // Reached even when the clipboard was not read, as during playback, so the text may be empty
    // here.
    if (mDemoLink)
        mDemoLink->RecordOrReplayText(*this, text);
    return text;
}

bool KilnAppBase::ReadFileToBuffer(const std::string& path, std::vector<uint8_t>& buffer)
{
    PakFileHandle* file = pak_file_open(path.c_str(), "rb");
    if (!file)
        return false;
    // The size is found by seeking to the end, reading the position and going back to the start.
    pak_file_seek(file, 0, 2);
    const int32_t size = pak_file_tell(file);
    pak_file_seek(file, 0, 0);
    // An empty file, or a position that is not positive, gives an empty buffer and still returns
    // true.
    std::vector<uint8_t> bytes(size > 0 ? size_t(size) : 0);
    const int read = bytes.empty() ? 0 : pak_file_read(bytes.data(), 1, int(bytes.size()), file);
    pak_file_close(file);
    // A short read trims the buffer to what arrived, and a negative count empties it.
    bytes.resize(size_t(std::max(read, 0)));
    // The caller's buffer is replaced at the very end, so it keeps its content when the file
    // cannot be opened.
    buffer.swap(bytes);
    return true;
}

} // namespace Kiln
