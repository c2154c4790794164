/*
 * Takes the application from construction through Init and shutdown to destruction, and is the hub
 * that other code reaches through Get(). The constructor publishes the object and creates the
 * renderer, the managers and the demo link. Init reads the settings and command line, checks for
 * another instance, opens a demo, seeds the random numbers and makes the windows and sound.
 * BaseShutdown stops things once, and the destructor then releases them in a set order. Widgets
 * queued for deletion wait for a suitable nesting level, and the image registry is guarded by the
 * renderer's lock.
 */
#include "kiln/app/KilnAppBase.h"

#include "kiln/app/FontServices.h"
#include "kiln/app/KilnAppDemoBridge.h"
#include "kiln/app/ResourceManager.h"
#include "kiln/base/PakFile.h"
#include "kiln/base/PakInterface.h"
#include "kiln/base/RandomNumbers.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/ImageLinkCache.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/renderer/CheckDXError.h"
#include "kiln/renderer/RTImage.h"
#include "kiln/sound/DSoundManager.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"

#include "orvel/Profiler.h"

#include "windows.h"
#include "win/library.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Kiln {

namespace {

std::atomic<KilnAppBase*> gApp{nullptr};

// The demo behind the application's current demo link, looked up on every
// call since the link may be replaced or removed after construction.
Demo* LookupApplicationDemo()
{
    KilnAppBase* app = KilnAppBase::Get();
    if (!app || !app->mDemoLink)
        return nullptr;
    // The link may be of another kind, and then there is no demo to give.
    auto* bridge = dynamic_cast<KilnAppDemoBridge*>(app->mDemoLink);
    return bridge ? &bridge->GetDemo() : nullptr;
}

// 32x32 monochrome cursors: an AND plane (1 keeps the screen) and an XOR
// plane (1 inverts or whitens). Drawn from a few rows of text.
void BuildCursorPlanes(const char* const* rows, int count, uint8_t* andPlane, uint8_t* xorPlane)
{
    // 128 bytes hold 32 rows of 32 bits. Ones in the AND plane with zeros in the XOR plane leave
    // the screen as it is, and that is what blanks and the rest of a short row keep.
    for (int i = 0; i < 128; ++i) {
        andPlane[i] = 0xFF;
        xorPlane[i] = 0;
    }
    for (int y = 0; y < count && y < 32; ++y)
        for (int x = 0; x < 32 && rows[y][x]; ++x) {
            // Four bytes make a row, with the leftmost pixel in the highest bit: row 4, column 10
            // is byte 4 * 4 + 10 / 8 = 17 and bit 0x80 >> 2 = 0x20.
            const int byte = y * 4 + x / 8;
            const uint8_t bit = uint8_t(0x80 >> (x % 8));
            if (rows[y][x] == '#') {
                // With both bits clear the pixel is black.
                andPlane[byte] &= uint8_t(~bit);
            } else if (rows[y][x] == '.') {
                // With the AND bit clear and the XOR bit set the pixel is white.
                andPlane[byte] &= uint8_t(~bit);
                xorPlane[byte] |= bit;
            }
        }
}

const char* const kPointingHand[] = {
    "",
    "",
    "",
    "",
    "          ##",
    "         #..#",
    "         #..#",
    "         #..#",
    "         #..###",
    "         #..#..###",
    "         #..#..#..##",
    "      ## #..#..#..#.#",
    "     #..##........#..#",
    "     #...#...........#",
    "      #..............#",
    "       #.............#",
    "       #............#",
    "        #...........#",
    "        #..........#",
    "         #.........#",
    "         ###########",
};

const char* const kOpenHand[] = {
    "",
    "",
    "",
    "",
    "            ##",
    "        ## #..###",
    "       #..##..#..#",
    "       #..##..#..# #",
    "        #..#..#..##.#",
    "        #..#..#..#..#",
    "      ## #.......#..#",
    "     #..##..........#",
    "     #...#.........#",
    "      #............#",
    "       #...........#",
    "       #..........#",
    "        #.........#",
    "         #.......#",
    "         #########",
};

HCURSOR MakeCursor(const char* const* rows, int count, int hotX, int hotY)
{
    uint8_t andPlane[128];
    uint8_t xorPlane[128];
    BuildCursorPlanes(rows, count, andPlane, xorPlane);
    return CreateCursor(GetModuleHandleW(nullptr), hotX, hotY, 32, 32, andPlane, xorPlane);
}

} // namespace

KilnAppBase* KilnAppBase::Get()
{
    return gApp.load();
}

KilnAppBase::KilnAppBase()
{
    // Published first, so that code called from the rest of the constructor can already find the
    // application through Get().
    gApp.store(this);
    WidgetApp::Install(this);
    D3DInterfaceHost::InstallApplicationHost(this);
    Demo::SetApplicationDemoLookup(&LookupApplicationDemo);
    mSingleInstance = true;
    char path[257] = {};
    // One byte less than the buffer, so the path stays terminated even when it is cut off.
    GetModuleFileNameA(nullptr, path, 256);
    const std::string exe = path;
    const size_t slash = exe.find_last_of("/\\");
    // C:\Games\Demo.exe gives C:\Games, without a separator at the end. A path with no separator
    // gives an empty folder, and Init then leaves the current directory alone.
    mProgramFolder = slash == std::string::npos ? std::string() : exe.substr(0, slash);
    mVersionDll = LoadLibraryA("version.dll");
    if (mVersionDll) {
        mGetFileVersionInfoSize =
            reinterpret_cast<VersionInfoSizeFn>(GetProcAddress(mVersionDll, "GetFileVersionInfoSizeA"));
        mGetFileVersionInfo = reinterpret_cast<VersionInfoFn>(GetProcAddress(mVersionDll, "GetFileVersionInfoA"));
        mVerQueryValue = reinterpret_cast<VersionQueryFn>(GetProcAddress(mVersionDll, "VerQueryValueA"));
    }
    mProductVersion = GetProductVersion(exe);
    ImageLib::LoadJ2KCodec();
    mTimeLoaded = GetTickCount();
    mScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    mScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    mTabletPC = GetSystemMetrics(SM_TABLETPC) != 0;
    mLastDrawStart = mLastDrawEnd = timeGetTime();
    // A table for adding two bytes with a ceiling: entry 100 + 50 holds 150, and entry 200 + 100
    // holds 255. Two bytes add up to 510 at most, which is inside the table.
    for (int i = 0; i < 512; ++i)
        mAddTable[i] = uint8_t(i < 256 ? i : 255);
    mDemoFileName = mDemoBaseName + ".dmo";
    // The renderer presents into the SDL window behind a window handle; the
    // platform layer cannot install that lookup itself.
    D3D9SetWindowLookup(platform::sdl_window_of);
    mD3DInterface = std::make_unique<D3DInterface>(this);
    mWidgetManager = std::make_unique<WidgetManager>(this);
    mManifestManager = std::make_unique<ResourceManager>(this);
    MemoryImageRegistry::Install(this);
    mDemoBridge = std::make_unique<KilnAppDemoBridge>(*this);
    // Does not own the bridge. That belongs to mDemoBridge, a member, and so lives until the
    // destructor's body has finished.
    mDemoLink = mDemoBridge.get();
    InstallFontServices(this);
}

KilnAppBase::~KilnAppBase()
{
    // The writer installed by Init captures this object, so it is removed before anything is torn
    // down.
    SetDXErrorRegistryWriter(nullptr);
    ImageLinkCache::Clear();
    for (boost::shared_ptr<BaseCursorDrawer>& drawer : mCursorImages)
        drawer.reset();
    // Returns at once if Shutdown has already been called.
    BaseShutdown();
    WakeCursorThread();
    // Destroying a std::thread that is still joinable would terminate the process.
    if (mCursorThread.joinable())
        mCursorThread.join();
    ProcessSafeDeleteList();
    // Entries queued at a lower nesting level than the current one survive the call above. No
    // later pass will come for them, so they are deleted outright.
    for (const std::pair<int, Widget*>& entry : mSafeDeleteList)
        delete entry.second;
    mSafeDeleteList.clear();
    // Dialogs still registered go while their manager exists: a dialog takes
    // its buttons out of the manager as it dies.
    for (auto& entry : mDialogMap) {
        if (mWidgetManager)
            mWidgetManager->RemoveChild(entry.second.get());
        entry.second.reset();
    }
    mDialogMap.clear();
    mDialogList.clear();
    if (mInvisWindow) {
        // Cleared first, so that messages sent while the window is destroyed find no pointer to an
        // application that is half gone.
        SetWindowLongPtrW(mInvisWindow, GWLP_USERDATA, 0);
        DestroyWindow(mInvisWindow);
        mInvisWindow = nullptr;
    }
    if (mVersionDll)
        FreeLibrary(mVersionDll);
    mWidgetManager.reset();
    mManifestManager.reset();
    mResourceManager.reset();
    mD3DInterface.reset();
    mMusicInterface.reset();
    // The sound manager was made with the main window's handle, so it goes before that window
    // does.
    mSoundManager.reset();
    if (mMainWindow) {
        SetWindowLongPtrW(mMainWindow, GWLP_USERDATA, 0);
        DestroyWindow(mMainWindow);
        mMainWindow = nullptr;
    }
    if (mHandCursor)
        DestroyCursor(mHandCursor);
    if (mDraggingCursor)
        DestroyCursor(mDraggingCursor);
    if (MemoryImageRegistry::Get() == this)
        MemoryImageRegistry::Install(nullptr);
    // Images that outlive the application must not unregister from it.
    for (MemoryImage* image : mImages)
        image->mOwner = nullptr;
    mImages.clear();
    if (WidgetApp::Get() == this)
        WidgetApp::Install(nullptr);
    if (D3DInterfaceHost::GetApplicationHost() == this)
        D3DInterfaceHost::InstallApplicationHost(nullptr);
    RemoveFontServices(this);
    KilnAppBase* self = this;
    // Clears the entry only while it still names this object; an application created since then
    // stays the current one.
    gApp.compare_exchange_strong(self, nullptr);
    // The renderer, the widget manager and the sound are gone by now, so writing the demo must not
    // depend on them.
    if (mRecordingDemo && mDemoLink)
        mDemoLink->WriteDemoFile(*this);
    if (mMutex)
        CloseHandle(mMutex);
}

void KilnAppBase::Init()
{
    mPrimaryThreadId = GetCurrentThreadId();
    if (mShutdown)
        return;
    MakeResourceManager();
    RegisterResourceLoaders();
    LoadSettingsFromRegistry();
    // The renderer's last Direct3D error is kept under the application's key
    // ("Test3D\\RuntimeError"), which is known from here on.
    SetDXErrorRegistryWriter([this](const std::string& name, const std::string& value) {
        if (mDemoLink)
            mDemoLink->WriteRegistryText(*this, name, value);
    });
    char common[MAX_PATH] = {};
    if (SHGetSpecialFolderPathA(nullptr, common, CSIDL_COMMON_APPDATA, FALSE)) {
        std::string folder = common;
        while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
            folder.pop_back();
        mAppDataFolder = folder + "\\" + mCompanyName + "\\" + mProductName + "\\";
        // A name with a drive letter or a leading slash is used as given, while a plain one such
        // as game.dmo is placed in the data folder.
        const bool absolute =
            mDemoFileName.size() >= 2 &&
            (mDemoFileName[1] == ':' || (mDemoFileName.size() >= 3 && mDemoFileName[2] == '\\') ||
             mDemoFileName[0] == '/');
        if (!absolute)
            mDemoFileName = mAppDataFolder + mDemoFileName;
    }
    if (!mCommandLineParsed) {
        // Recording is the default. It is set before the parse, because afterwards it would
        // overwrite whatever the command line chose. A caller that has parsed already keeps its
        // choice.
        mRecordingDemo = true;
        mPlayingDemo = false;
        ParseCommandLine();
    }
    // A screen saver may run beside another instance: with the flag off,
    // NotifyOtherInstanceAndExit returns without exiting.
    if (mScreenSaver)
        mSingleInstance = false;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // HandleChangeDirectory returns true when it has dealt with the directory itself. Otherwise
    // the change is made here, before main.pak is mounted by its relative name. A failure lands in
    // error instead of being thrown, and startup goes on.
    if (!HandleChangeDirectory(mProgramFolder) && !mProgramFolder.empty()) {
        std::error_code error;
        std::filesystem::current_path(platform::native_path(mProgramFolder.c_str()), error);
    }
    if (auto* pak = dynamic_cast<paklib::PakInterface*>(find_pak_interface()))
        pak->MountArchive("main.pak");

    const std::wstring product(mProductName.begin(), mProductName.end());
    // Windows gives the same number to every process that registers the same name, so instances of
    // one product agree on this message without sharing a constant.
    mNotifyMessage = RegisterClipboardFormatW((L"Notify" + product).c_str());
    // CreateMutexW also succeeds when the name is taken and reports that only through
    // GetLastError, so no other system call may come between the two.
    mMutex = CreateMutexW(nullptr, TRUE, (product + L"Mutex").c_str());
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        NotifyOtherInstanceAndExit();

    // Only a played demo needs a fixed seed, and that one is the recorded
    // run's; a recorded run keeps its own seed in the demo file, so runs do
    // not all share one sequence.
    if (DemoPlaying()) {
        std::string error;
        if (!mDemoLink || !mDemoLink->OpenDemoFile(*this, error)) {
            mPlayingDemo = false;
            ShowErrorPopup(error.empty() ? "Demo file not found: " + mDemoFileName : error);
            ExitEarly(0);
        }
    }
    // A demo to be played is already open here, so the link can answer with the recorded seed
    // instead of the tick count offered to it. Both random generators below then start from the
    // same value.
    mRandomSeed = mDemoLink ? mDemoLink->SeedRandomNumbers(*this, GetTickCount()) : GetTickCount();
    SeedRandom(mRandomSeed);
    platform::srand(mRandomSeed);

    WNDCLASSW mainClass = {};
    mainClass.style = CS_DBLCLKS;
    mainClass.lpfnWndProc = &KilnAppBase::WindowProc;
    mainClass.hInstance = instance;
    mainClass.hIcon = LoadIconW(instance, L"IDI_MAIN_ICON");
    mainClass.lpszClassName = L"MainWindow";
    RegisterClassW(&mainClass);
    WNDCLASSW invisClass = {};
    invisClass.lpfnWndProc = &KilnAppBase::WindowProc;
    invisClass.hInstance = instance;
    invisClass.lpszClassName = L"InvisWindow";
    RegisterClassW(&invisClass);
    mWideWindow = true;
    mInvisWindow = CreateWindowExW(0, L"InvisWindow", mTitle.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr,
                                   instance, nullptr);
    // The pointer is stored after creation, so messages sent during CreateWindowExW reach
    // WindowProc without it.
    if (mInvisWindow)
        SetWindowLongPtrW(mInvisWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    // The hot spot counts from the top left corner: 11, 4 is the tip of the pointing finger, and
    // 15, 10 lies in the palm of the open hand.
    mHandCursor = MakeCursor(kPointingHand, int(std::size(kPointingHand)), 11, 4);
    mDraggingCursor = MakeCursor(kOpenHand, int(std::size(kOpenHand)), 15, 10);

    BeforeCreateMainWindow();
    // Read after BeforeCreateMainWindow, so that the recorded settings have the last word, and
    // before the window is made.
    if (DemoPlaying() && mDemoLink)
        mDemoLink->ReadDisplaySettings(*this);
    CreateMainWindow();
    // A shutdown may have come while the window was being made. Sound is then not started, and
    // mInitialized stays false.
    if (mShutdown)
        return;
    // A manager set earlier is kept. Failing that, an installed maker goes before the built-in
    // DSoundManager.
    if (!mSoundManager) {
        if (SoundMakers::Sound())
            mSoundManager = SoundMakers::Sound()(mMainWindow, false);
        else
            mSoundManager = std::make_unique<DSoundManager>(mMainWindow, false);
    }
    // Applies the stored volume to the manager, which may have been made only just now.
    SetSfxVolume(mSfxVolume);
    mMusicInterface = MakeMusicInterface(mInvisWindow);
    SetMusicVolume(mMusicVolume);
    if (mScreenSaver) {
        mCursorKind = 11;
        ApplyCursor();
    }
    AfterInit();
    mInitialized = true;
}

// Returns only when several instances are allowed; otherwise it tells the other instance and ends
// the process.
void KilnAppBase::NotifyOtherInstanceAndExit()
{
    if (!mSingleInstance)
        return;
    if (mNotifyMessage != 0)
        PostMessageW(HWND_BROADCAST, mNotifyMessage, 0, 0);
    ExitEarly(0);
}

// std::exit does not unwind the stack, so an application object that lives there never runs its
// destructor. Whatever must be released in any case belongs in ReleaseBeforeEarlyExit.
void KilnAppBase::ExitEarly(int code)
{
    ReleaseBeforeEarlyExit();
    std::exit(code);
}

void KilnAppBase::ReleaseBeforeEarlyExit()
{
    DeleteResourceManagerObject();
}

void KilnAppBase::Shutdown()
{
    BaseShutdown();
}

void KilnAppBase::BaseShutdown()
{
    if (mShutdown)
        return;
    // Set before anything is stopped, so that a call made from one of the steps below, or later
    // from the destructor, returns at the top.
    mShutdown = true;
    mLeaveLoop = true;
    BeforeShutdown();
    // Puts the saved volumes back before the settings are written below, so that those in force
    // during a demo are not stored in their place.
    if (DemoPlaying()) {
        SetMusicVolume(mSavedMusicVolume);
        SetSfxVolume(mSavedSfxVolume);
    }
    // The flag alone would be seen only when the thread's look times out.
    WakeCursorThread();
    while (mCursorThreadRunning)
        Sleep(1);
    if (mMusicInterface)
        mMusicInterface->StopAllMusic();
    ImageLib::FreeJ2KCodec();
    if (mMainWindow)
        ShowWindow(mMainWindow, SW_HIDE);
    // Settings that were never loaded are not saved, since the defaults would replace the stored
    // ones.
    if (mRegistryLoaded)
        SaveSettingsToRegistry();
}

void KilnAppBase::SetDemoSuspended(bool suspended)
{
    mDemoSuspended = suspended;
    if (mDemoLink)
        mDemoLink->SetDemoSuspended(*this, suspended);
}

void KilnAppBase::ParseCommandLine()
{
    mCommandLineParsed = true;
    if (mDemoLink)
        mDemoLink->ParseCommandLine(*this);
}

void KilnAppBase::LoadSettingsFromRegistry()
{
    if (mDemoLink)
        mDemoLink->LoadSettingsFromRegistry(*this);
    mRegistryLoaded = true;
}

void KilnAppBase::SaveSettingsToRegistry()
{
    if (mDemoLink)
        mDemoLink->SaveSettingsToRegistry(*this);
}

void KilnAppBase::AddToSafeDeleteList(Widget* widget)
{
    // The nesting level is kept with the widget. One queued at level 2 is passed over while the
    // level is 3 and deleted once it is back at 2 or lower, so an inner loop does not delete a
    // widget that an outer one may still be using.
    mSafeDeleteList.emplace_back(mNesting, widget);
}

void KilnAppBase::ProcessSafeDeleteList()
{
    orvel::ProfileScope scope("KilnAppBase::ProcessSafeDeleteList");
    ChangeDrawScope(false);
    RandomSectionExitGuard leaveOnThrow;
    for (auto it = mSafeDeleteList.begin(); it != mSafeDeleteList.end();) {
        if (it->first < mNesting) {
            ++it;
            continue;
        }
        Widget* widget = it->second;
        // The entry goes before the widget does, so the list never holds a pointer to a deleted
        // widget.
        it = mSafeDeleteList.erase(it);
        // A widget still in the tree, or still remembered by the manager as
        // focus, hover, capture or modal widget, would be reached after it
        // is gone: take it out of both first.
        if (widget->mParent)
            widget->mParent->RemoveChild(widget);
        if (mWidgetManager)
            mWidgetManager->ForgetWidget(widget);
        delete widget;
    }
    ChangeDrawScope(true);
}

namespace {

// The image registry is guarded by the renderer's lock. Before the renderer
// is made and after it is gone (images outliving it at shutdown) there is no
// lock to take and no device data to drop, and no loader thread runs: the
// registry is then the main thread's alone.
class ImageRegistryHold
{
public:
    explicit ImageRegistryHold(D3DInterface* renderer) : mSection(renderer ? &renderer->GetLock() : nullptr)
    {
        if (mSection)
            mSection->Enter();
    }
    ~ImageRegistryHold()
    {
        if (mSection)
            mSection->Leave();
    }
    // A copy would leave the section a second time, so copying is ruled out.
    ImageRegistryHold(const ImageRegistryHold&) = delete;
    ImageRegistryHold& operator=(const ImageRegistryHold&) = delete;

private:
    // Null when there is no renderer, and both ends of the hold then do nothing. Otherwise the
    // renderer has to outlive the hold, as the section is part of it.
    CriticalSection* mSection = nullptr;
};

} // namespace

void KilnAppBase::PalettizeAllImages()
{
    ImageRegistryHold hold(mD3DInterface.get());
    // The images must not join or leave the registry from inside this call, because the loop is
    // walking mImages. The same holds for the two loops below.
    for (MemoryImage* image : mImages)
        image->PalettizeIfEnabled();
}

void KilnAppBase::FreeAllConvertedImageBuffers()
{
    ImageRegistryHold hold(mD3DInterface.get());
    for (MemoryImage* image : mImages)
        image->FreeConvertedBuffers();
}

void KilnAppBase::ReleaseAllImageData()
{
    ImageRegistryHold hold(mD3DInterface.get());
    for (MemoryImage* image : mImages)
        image->ReleaseImageData();
}

void KilnAppBase::ReleaseTextureData()
{
    if (mD3DInterface)
        mD3DInterface->ReleaseTextureData();
}

void KilnAppBase::AddMemoryImage(MemoryImage* image)
{
    ImageRegistryHold hold(mD3DInterface.get());
    // A plain pointer: the registry does not own its images, so an image that dies before the
    // application has to be taken out through RemoveMemoryImage.
    mImages.insert(image);
}

void KilnAppBase::RemoveMemoryImage(MemoryImage* image)
{
    ImageRegistryHold hold(mD3DInterface.get());
    // The entry and the texture go under one hold, so another thread that takes the lock does not
    // meet one without the other.
    mImages.erase(image);
    if (mD3DInterface)
        mD3DInterface->ReleaseImageTexture(image);
}

void KilnAppBase::RemoveImageTextures(MemoryImage* image)
{
    if (mD3DInterface)
        mD3DInterface->ReleaseImageTexture(image);
}

void KilnAppBase::ReleaseRendererTextures()
{
    if (mD3DInterface)
        mD3DInterface->FreeVideoMemory();
}

boost::shared_ptr<Image> KilnAppBase::CreateRenderTargetImage(int width, int height)
{
    boost::shared_ptr<RTImage> image(new RTImage(mD3DInterface.get()));
    image->Create(width, height);
    return image;
}

bool KilnAppBase::IsWideScreen() const
{
    int a = mWidth;
    int b = mHeight;
    // Euclid's algorithm for the greatest common divisor: 800 x 600 goes to 600, 200 and then 200,
    // 0, which leaves 200 in a.
    while (b != 0)
        a = std::exchange(b, a % b);
    // Only a size of 0 x 0 leaves zero here, and dividing by it must be avoided.
    if (a == 0)
        return false;
    // Any shape other than 4:3 counts as wide. 800 x 600 reduces to 4 and 3 and gives false; 1280
    // x 1024 has the divisor 256, reduces to 5 and 4 and gives true.
    return !(mWidth / a == 4 && mHeight / a == 3);
}

SoundMakers::SoundMaker& SoundMakers::Sound()
{
    // Created on the first call, so it can be set from another file's static initialiser whatever
    // the order. It stays empty until someone assigns through the returned reference, which is why
    // Init tests it before calling.
    static SoundMaker maker;
    return maker;
}

SoundMakers::MusicMaker& SoundMakers::Music()
{
    static MusicMaker maker;
    return maker;
}

} // namespace Kiln
