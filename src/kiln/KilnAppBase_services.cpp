// The application's small services: volumes and muting, sound effects,
// system message boxes that suspend the game cleanly, the clipboard, whole
// files, and the developer keys.

#include "kiln/KilnAppBase.h"

#include "kiln/PakFile.h"
#include "kiln/WidgetManager.h"

#include "windows.h"

#include <cstring>

namespace Kiln {

// Stores the wanted volume even while muted and sends 0 to the player then, so that Unmute can
// bring the stored value back.
void KilnAppBase::SetMusicVolume(double volume)
{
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

// Mutes nest by count. Automatic ones are counted a second time in mAutoMuteCount, which Unmute
// consults. Setting both volumes to their own stored values is what pushes the silence out.
void KilnAppBase::Mute(bool automatic)
{
    ++mMuteCount;
    if (automatic)
        ++mAutoMuteCount;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void KilnAppBase::Unmute(bool automatic)
{
    // Never below zero: an unmatched unmute only re-applies the volumes.
    if (mMuteCount > 0) {
        // An automatic unmute takes back just an automatic mute. After one manual Mute the counts
        // are 1 and 0, so Unmute(true) changes nothing and the sound stays off.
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
    // Without an instance the sound is dropped silently. The pan is set before Play, so the sound
    // starts in its place.
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(soundId)) {
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

// Null when no maker is installed; SetMusicVolume allows for a missing interface.
std::unique_ptr<MusicInterface> KilnAppBase::MakeMusicInterface(HWND window)
{
    if (MusicInterface::InstalledMaker())
        return MusicInterface::InstalledMaker()(window);
    return nullptr;
}

// Must be paired with AfterSystemDialog: ShowCursor keeps a counter, and an unmatched call would
// leave the pointer shown or hidden for good.
void KilnAppBase::BeforeSystemDialog()
{
    if (!mWindowedCurrent)
        mInSystemDialog = true;
    ShowCursor(TRUE);
}

void KilnAppBase::AfterSystemDialog()
{
    if (!mWindowedCurrent)
        mInSystemDialog = false;
    // Restarts the clock at the present, so the time spent in the dialog does not count as game
    // time to catch up on.
    mAccumulated = 0;
    mLastAccumulation = ClockMs();
    // Key and button releases made while the dialog had the input do not reach the game, so held
    // keys and buttons are let go here.
    ClearKeyStates();
    if (mWidgetManager->mDownButtons != 0) {
        mWidgetManager->ReleaseHeldButtons();
        ReleaseCapture();
    }
    ShowCursor(FALSE);
}

int KilnAppBase::ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption, UINT type)
{
    // No box appears in screen saver mode; the 1 returned equals IDOK, as if the user had
    // accepted.
    if (mScreenSaver)
        return 1;
    BeforeSystemDialog();
    const int result = MessageBoxW(mMainWindow, text.c_str(), caption.c_str(), type);
    AfterSystemDialog();
    return result;
}

int KilnAppBase::ShowMessageBox(const std::string& text, const std::string& caption, UINT type)
{
    if (mScreenSaver)
        return 1;
    BeforeSystemDialog();
    const int result = MessageBoxA(mMainWindow, text.c_str(), caption.c_str(), type);
    AfterSystemDialog();
    return result;
}

void KilnAppBase::ShowErrorPopupWide(const std::wstring& text)
{
    if (mScreenSaver)
        return;
    BeforeSystemDialog();
    // Shutdown skips just the box. The calls around it still run as a pair and keep the cursor
    // counter balanced.
    if (!mShutdown)
        MessageBoxW(mMainWindow, text.c_str(), L"FATAL ERROR", MB_OK | MB_ICONERROR);
    AfterSystemDialog();
}

void KilnAppBase::ShowErrorPopup(const std::string& text)
{
    // Widens character by character without a code page conversion, so the text should be plain
    // ASCII.
    ShowErrorPopupWide(std::wstring(text.begin(), text.end()));
}

// True means the key was used up; F5 switches wireframe yet answers false. With F10, Ctrl is
// tested before Shift: Ctrl toggles between quarter and full speed, Shift ends stepping, and F10
// alone starts it.
bool KilnAppBase::HandleDebugKey(int key)
{
    const bool ctrl = mWidgetManager->IsKeyDown(VK_CONTROL);
    const bool shift = mWidgetManager->IsKeyDown(VK_SHIFT);
    switch (key) {
    case VK_F5:
        mWireframe = !mWireframe;
        return false;
    case VK_F10:
        if (ctrl) {
            mUpdateSpeed = mUpdateSpeed == 0.25 ? 1.0 : 0.25;
        } else if (shift) {
            mSteppingMode = 0;
            // Drops the time that passed while stepping, so normal running does not begin with a
            // burst of updates.
            mAccumulated = 0;
            mLastAccumulation = ClockMs();
        } else {
            mSteppingMode = 1;
        }
        return true;
    default:
        return false;
    }
}

bool KilnAppBase::CopyToClipboard(const std::string& text)
{
    if (DemoPlaying() || !OpenClipboard(mMainWindow))
        return false;
    EmptyClipboard();
    // The clipboard needs movable memory, and after a successful SetClipboardData the system owns
    // the block, so it is not freed here.
    if (HGLOBAL narrow = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        std::memcpy(GlobalLock(narrow), text.c_str(), text.size() + 1);
        GlobalUnlock(narrow);
        SetClipboardData(CF_TEXT, narrow);
    }
    // The length is passed explicitly, so the count leaves out the terminator: "abc" gives 3 units
    // and a block of 4. An empty text gives 0 units and a block with just the terminator.
    const int units = MultiByteToWideChar(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0);
    if (HGLOBAL wide = GlobalAlloc(GMEM_MOVEABLE, (size_t(units) + 1) * sizeof(wchar_t))) {
        auto* out = static_cast<wchar_t*>(GlobalLock(wide));
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), int(text.size()), out, units);
        out[units] = 0;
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
                // Clipboard data may lack a terminator, so the block's size bounds the search for
                // it.
                text.assign(bytes, strnlen(bytes, GlobalSize(data)));
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    // Playback skips the clipboard, so the text reaches the link empty then.
    if (mDemoLink)
        mDemoLink->RecordOrReplayText(*this, text);
    return text;
}

bool KilnAppBase::ReadFileToBuffer(const std::string& path, std::vector<uint8_t>& buffer)
{
    PakFileHandle* file = pak_file_open(path.c_str(), "rb");
    if (!file)
        return false;
    // The size is the position at the file's end. Zero or a negative result reads nothing, and the
    // call still returns true with an empty buffer.
    pak_file_seek(file, 0, 2);
    const int32_t size = pak_file_tell(file);
    pak_file_seek(file, 0, 0);
    std::vector<uint8_t> bytes(size > 0 ? size_t(size) : 0);
    const int read = bytes.empty() ? 0 : pak_file_read(bytes.data(), 1, int(bytes.size()), file);
    pak_file_close(file);
    // A short read trims the buffer to what arrived. The caller's buffer is swapped in last, so it
    // is untouched when the file cannot be opened.
    bytes.resize(size_t(std::max(read, 0)));
    buffer.swap(bytes);
    return true;
}

} // namespace Kiln
