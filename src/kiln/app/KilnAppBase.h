#pragma once
// Kiln::KilnAppBase: the framework's application object. One exists per
// process; it owns the main and invisible windows, the renderer, the widget
// manager and the sound services, and drives the fixed-step main loop.
// Input reaches it through the window procedure, which queues it; the loop
// delivers the queue between updates so that a demo records one ordered
// stream. Owner's order: construct, set sizes and names, Init, Start, then
// destroy. Everything runs on the main thread except the cursor thread,
// which only reads the mouse and the shutdown flag.

#include "kiln/app/FrameDrawCounters.h"
#include "kiln/app/KilnAppDemoLink.h"
#include "kiln/app/SoundServices.h"
#include "kiln/base/CriticalSection.h"
#include "kiln/graphics/MemoryImageRegistry.h"
#include "kiln/renderer/D3DInterface.h"
#include "kiln/widgets/ButtonListener.h"
#include "kiln/widgets/Dialog.h"
#include "kiln/widgets/DialogListener.h"
#include "kiln/widgets/WidgetApp.h"

#include "resources/ResourceManager.h"

#include "windows.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kiln {

class BaseCursorDrawer;
class Font;
class Image;
class MemoryImage;
class ResourceManager;
class Widget;
class WidgetManager;

enum UpdateState
{
    UPDATESTATE_MESSAGES = 0,
    UPDATESTATE_PROCESS_1 = 1,
    UPDATESTATE_PROCESS_2 = 2,
    UPDATESTATE_FRAME_DONE = 3,
};

constexpr int kCursorKindCount = 13;

class KilnAppBase : public ButtonListener,
                    public DialogListener,
                    public WidgetApp,
                    public MemoryImageRegistry,
                    public D3DInterfaceHost
{
public:
    KilnAppBase();
    ~KilnAppBase() override;
    KilnAppBase(const KilnAppBase&) = delete;
    KilnAppBase& operator=(const KilnAppBase&) = delete;

    // The one application of the process, or null.
    static KilnAppBase* Get();

    // Framework dialogs by id (KilnAppBase_widgetdialogs.cpp). The registry
    // owns them; a closed dialog leaves the widget manager at once and is
    // deleted through the safe-delete list. Their buttons reach the button
    // listener as dialog id + 2000 (first) and + 3000 (second).
    virtual Dialog* CreateDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                                 const std::wstring& footer, int buttonMode);
    // Closes a dialog of the same id first.
    virtual Dialog* ShowNewDialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                                  const std::wstring& footer, int buttonMode);
    virtual Dialog* FindDialog(int id);
    virtual void AddDialogObject(Dialog* dialog);
    // Takes ownership; a dialog of width 0 is sized to half the window's
    // width and centred horizontally at a fifth of its height.
    virtual void AddDialog(int id, Dialog* dialog);
    virtual bool CloseDialogObject(Dialog* dialog);
    bool CloseDialog(int id) override;
    // False when no dialog has the id. Without deleteWidget the caller
    // takes the dialog back.
    virtual bool CloseDialogEx(int id, bool removeWidget, bool deleteWidget);
    virtual int DialogCount();
    virtual void ModalOpened() {}
    virtual void ModalClosed() {}
    void OnDialogButtonPressed(int dialogId, int buttonId) override;
    void OnDialogButtonReleased(int dialogId, int buttonId) override;
    std::map<int, std::unique_ptr<Dialog>> mDialogMap;
    std::list<Dialog*> mDialogList;

    // Lifecycle (KilnAppBase.cpp).
    virtual void Init();
    virtual void Start();
    virtual void Shutdown();
    virtual void AfterInit() {}
    virtual void BeforeShutdown() {}
    virtual void AfterMainLoop() {}
    virtual void BeforeCreateMainWindow() {}
    virtual bool HandleChangeDirectory(const std::string& /*folder*/) { return false; }
    virtual void NotifyOtherInstanceAndExit();
    // Ends the process before the main loop has run (a second instance, a
    // rejected command line, a demo that cannot be played). std::exit
    // destroys the statics but never the application, so what would outlive
    // them goes first (ReleaseBeforeEarlyExit): the resource manager's loader
    // threads would otherwise run on into destroyed statics.
    [[noreturn]] void ExitEarly(int code);
    // What ExitEarly takes down before the statics go: the resource manager,
    // which stops and joins its threads. Overrides add their own and call
    // this.
    virtual void ReleaseBeforeEarlyExit();
    virtual void ParseCommandLine();
    virtual bool HandleExtraCommandLineParam(const std::string& /*name*/, const std::string& /*value*/)
    {
        return false;
    }
    virtual void SaveSettingsToRegistry();
    virtual void LoadSettingsFromRegistry();
    virtual void AddToSafeDeleteList(Widget* widget);
    void ProcessSafeDeleteList();
    virtual void PalettizeAllImages();
    virtual void FreeAllConvertedImageBuffers();
    virtual void ReleaseAllImageData();
    // Asks the Direct3D interface to drop every image's textures (pixels are
    // kept); nothing without an interface.
    void ReleaseTextureData();

    // Resources (KilnAppBase_resources.cpp). Init makes the manager and
    // registers the loaders before anything is loaded; engine applications
    // install a manager of their own and add their loaders.
    virtual void MakeResourceManager();
    virtual void RegisterResourceLoaders();
    virtual void DeleteResourceManagerObject();

    // Main loop (KilnAppBase_loop.cpp).
    virtual void RunMainLoop();
    virtual bool UpdateApp();
    bool UpdateAppStep(bool* updated) override;
    virtual bool Process(bool allowSleep);
    virtual bool ProcessUnfixed(bool allowSleep);
    virtual bool RunFrameUpdates();
    virtual void UpdateFrames();
    virtual void UpdateSmooth(float /*fraction*/) {}
    virtual bool DrawDirtyStuff();
    virtual void Redraw(const Rect* rect);
    void UpdateAccumulator();
    // The loop's millisecond clock and sleep; tests drive them.
    virtual DWORD ClockMs();
    virtual void SleepMs(DWORD milliseconds);
    // Waits up to `milliseconds`, until the next frame falls due, unless a
    // message (the player's input among them) arrives first; a timer falling
    // due does not end it, the frame's messages deliver it. Tests on a
    // clock of their own step it by 1 ms sleeps instead (FrameDueMs says
    // how long the wait would be).
    virtual void WaitForFrameMs(DWORD milliseconds);
    // The real milliseconds until the accumulated time reaches `interval`
    // at the update speed (one interval when the speed is 0); at least 1.
    DWORD FrameDueMs(double interval) const;

    // Window and messages (KilnAppBase_window.cpp).
    virtual void CreateMainWindow();
    virtual void SwitchScreenMode(bool windowed, bool is32Bit, bool force);
    virtual void SwitchScreenModeWindowed(bool windowed) { SwitchScreenMode(windowed, true, false); }
    virtual void ReapplyScreenMode() { SwitchScreenMode(mWindowedRequested, true, true); }
    bool InitDevice();
    bool DeliverQueuedMessages(bool onlyOne);
    // Acts on one queued (or replayed) message.
    void DeliverMessage(const QueuedMessage& record);
    void RecomputeActive();
    void ClearKeyStates();
    virtual void RaiseMainWindow(WPARAM first, LPARAM second);
    virtual bool AllowRestore() { return !mWindowDisabled; }
    virtual bool IsDebugHotkey(wchar_t character);
    virtual bool InterceptKeyDown(int /*key*/, bool /*ctrl*/, bool /*alt*/) { return false; }
    virtual void CloseRequested() {}
    virtual void AppGotFocus() {}
    virtual void AppLostFocus() {}
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT DefaultProcessing(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // Cursors (KilnAppBase_cursor.cpp).
    virtual void ApplyCursor();
    void SetCursorKind(int kind) override;
    int GetCursorKind() const { return mCursorKind; }
    void SetCustomCursorsEnabled(bool enabled);
    void SetCursorImage(int kind, const boost::shared_ptr<BaseCursorDrawer>& drawer);
    void SetCursorImage(int kind, const boost::shared_ptr<Image>& image);
    // Hands the renderer the cursor's position whenever it changes. It
    // looks when woken (WakeCursorThread) and, for a change that comes
    // another way, every mCursorLookMs.
    void CursorThreadProc();
    // Something the cursor's position comes from may have changed: a mouse
    // message, the window moved or resized, the mouse mapping, a played
    // demo's mouse, the demo starting or stopping, the shutdown.
    void WakeCursorThread();
    static constexpr DWORD kCursorLookMs = 50;
    // The cursor thread's look without a wake; set before Start (tests
    // lengthen it to show that nothing waits it out).
    DWORD mCursorLookMs = kCursorLookMs;
    // Waits the cursor thread has begun. Read under the thread's lock, so a
    // count seen is a wait it is in (or one already over).
    int CursorWaitsBegun();

    // Services (KilnAppBase_services.cpp).
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual double GetMusicVolume() { return mMusicVolume; }
    virtual double GetSfxVolume() { return mSfxVolume; }
    virtual void SetMasterVolume(double volume);
    virtual double GetMasterVolume();
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual bool IsMuted() { return mMuteCount > 0; }
    virtual void PlaySoundWithPan(int soundId, int pan);
    virtual void PlaySound(int soundId) { PlaySoundWithPan(soundId, 0); }
    virtual std::unique_ptr<MusicInterface> MakeMusicInterface(HWND window);
    virtual void BeforeSystemDialog();
    virtual void AfterSystemDialog();
    virtual int ShowMessageBoxWide(const std::wstring& text, const std::wstring& caption, UINT type);
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, UINT type);
    virtual void ShowErrorPopupWide(const std::wstring& text);
    virtual void ShowErrorPopup(const std::string& text);
    virtual bool HandleDebugKey(int key);
    // The demo playback dialogs (modal, owned by the main window): a time
    // before the end of the recording to jump to, remembered as
    // "DemoJumpTime"; and the markers still ahead, a double click jumping to one.
    virtual void ShowJumpToTimeDialog();
    virtual void ShowMarkerListDialog();
    // Asks the shell to open the address in the user's browser. True when
    // the shell took it (or this address is already being opened); the
    // window timer and the focus then decide whether it really opened.
    virtual bool OpenUrl(const std::string& address, bool shutdownWhenOpened);
    virtual void UrlOpenFailed(const std::string& address);
    virtual void UrlOpenSucceeded(const std::string& address);
    // The file's product version from its version information; empty when
    // it has none or the version library is missing.
    virtual std::string GetProductVersion(const std::string& path);
    // The window timer's verdict on an address being opened, at tick now.
    void CheckUrlOpening(DWORD now);
    // Screensaver mode: offered every message first; true when it handled
    // the message with the result given.
    bool ScreenSaverFilter(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
    static void NoteMonitorPower();
    bool CopyToClipboard(const std::string& text) override;
    std::string GetClipboard() override;
    bool ReadFileToBuffer(const std::string& path, std::vector<uint8_t>& buffer);

    // Crash handling (KilnAppBase_crash.cpp): the catcher silences and hides
    // the program first, adds the application block to its report and the
    // extra fields to the report upload.
    virtual void HideApp();
    virtual std::string GetCrashInfo();
    virtual void GetCrashReportFields(std::map<std::string, std::string>& fields);

    int EffectiveWidth() const { return mFullSizeWidth > 0 ? mFullSizeWidth : mWidth; }
    int EffectiveHeight() const { return mFullSizeHeight > 0 ? mFullSizeHeight : mHeight; }
    POINT& GameAreaOffset() { return mGameAreaOffset; }
    bool IsWideScreen() const;
    void ReleaseRendererTextures();
    bool DemoPlaying() const { return mPlayingDemo && !mDemoSuspended; }
    bool DemoRecording() const { return mRecordingDemo && !mDemoSuspended; }
    // A demo plays or records, suspended by a loading screen or not.
    bool DemoInUse() const { return mPlayingDemo || mRecordingDemo; }
    // A demo that the command line asked for ("-record", "-play", "-recnum",
    // "-playnum") and that still records or plays: a run that is to replay
    // update for update. The recording every run makes unasked is none:
    // waits that keep a replay exact block the window, and ordinary play
    // does without them.
    bool DemoNamed() const { return mDemoNamed && DemoInUse(); }
    // Loading screens suspend the demo while they load.
    void SetDemoSuspended(bool suspended);

    // Developer diagnostics and error outlets (KilnAppBase_diagnostics.cpp).
    // Appends "text hh:mm:ss ticks" to "ScrError.txt" in the current folder;
    // the first write of the process replaces the file.
    static void LogScreenSaverError(const std::string& text);
    // The widget tree as "image<N>.png" in "_screenshots" of the
    // application-data folder, N one above the highest there; the file's
    // path, empty when it could not be written.
    std::string TakeScreenshot();
    // Around each draw: the maxima restart every 101 draws; the frame's
    // counters are folded in after the widgets have drawn.
    void ResetDrawStatistics();
    void FoldDrawStatistics();
    // The overlay's page 0: frame rate, draw maxima, sound and memory figures.
    void UpdateStatisticsOverlay();
    // The overlay's page 1: the widget manager's last mouse position.
    void DrawMouseCoordinates();
    std::string BuildVideoStatsText();
    void ShowVideoStats();
    // "imagelist.html" with thumbnails and copies of every registered image
    // in "_dump" of the application-data folder.
    void DumpImages();
    // The renderer's and the video decoder's counts of the frame just drawn,
    // and their clearing before a frame.
    virtual FrameDrawCounters GetFrameDrawCounters();
    virtual void ResetFrameDrawCounters();
    // The system font the font library makes (face, height in points, character
    // set, bold, italic, underline); with none installed the overlay has no text.
    using SysFontMaker =
        std::function<boost::shared_ptr<Font>(const std::string&, int, int, bool, bool, bool)>;
    static SysFontMaker& InstalledSysFontMaker();
    int mMaxTriangles = 0;
    int mMaxRenderStates = 0;
    int mMaxVP8Time = 0;
    int mMaxDrawPrimitives = 0;
    int mDrawStatisticsCountdown = 0;
    // Around the widgets' draw: the draw statistics, then the overlay while
    // it shows page 0, in the lower right corner of the screen image.
    void DrawDiagnosticsOverlay();
    // The overlay (one page image shared with the mouse-coordinate page).
    bool mShowOverlay = false;
    int mOverlayPage = 0;
    boost::shared_ptr<Font> mOverlayFont;
    boost::shared_ptr<Image> mOverlayImage;
    int mOverlayFrameCount = 0;
    int mOverlayFrameRate = 0;
    bool mOverlayReset = false;
    DWORD mOverlaySampleStart = 0;

    // WidgetApp.
    int GetFrameTimeMs() const override { return mUpdateInterval; }
    int GetWindowWidth() const override { return mWidth; }
    int GetWindowHeight() const override { return mHeight; }
    boost::shared_ptr<Image> CreateRenderTargetImage(int width, int height) override;
    DialogListener* GetDialogListener() override { return this; }
    bool IsTabletPC() const override { return mTabletPC; }
    HWND GetMainWindow() const override { return mMainWindow; }
    bool IsAppFocused() const override { return mHasFocus; }
    void SetOverrideCursor(HCURSOR cursor) override { mOverrideCursor = cursor; }
    // MemoryImageRegistry.
    void AddMemoryImage(MemoryImage* image) override;
    void RemoveMemoryImage(MemoryImage* image) override;
    void RemoveImageTextures(MemoryImage* image) override;
    // D3DInterfaceHost.
    void GetClientSize(HWND window, int& width, int& height) override;
    int GetDrawWidth() override { return mWidth; }
    int GetDrawHeight() override { return mHeight; }
    bool IsMinimized() override { return mMinimized; }
    int TakeDrawCount() override { return std::exchange(mWidgetDrawCount, 0); }
    bool IsWireframe() override { return mWireframe; }
    D3DInterface* GetCurrentInterface() override { return mD3DInterface.get(); }

    // Identity and folders.
    std::string mCompanyName;
    std::string mProductName = "Product";
    std::string mRegKey;
    std::wstring mTitle = L"KilnApp";
    std::string mProgramFolder;
    // The per-user application-data folder, ending with a separator.
    std::string mAppDataFolder;
    std::string mProductVersion;
    uint32_t mRandomSeed = 0;
    DWORD mTimeLoaded = 0;
    DWORD mPrimaryThreadId = 0;

    // Window and display.
    int mWidth = 640;
    int mHeight = 480;
    bool mNarrowArea = false;
    int mFullSizeWidth = 0;
    int mFullSizeHeight = 0;
    POINT mGameAreaOffset{0, 0};
    int mScreenWidth = 0;
    int mScreenHeight = 0;
    int mColorDepth = 32;
    POINT mPreferredPos{-1, -1};
    bool mWindowedRequested = true;
    bool mWindowedCurrent = true;
    bool mForceFullScreen = false;
    bool mForceWindowed = false;
    HWND mMainWindow = nullptr;
    HWND mInvisWindow = nullptr;
    bool mWideWindow = true;
    // The system reports a Tablet PC: text fields then keep the system caret
    // on themselves so that the input aids can follow them.
    bool mTabletPC = false;

    // Run state.
    std::atomic<bool> mShutdown{false};
    bool mLeaveLoop = false;
    bool mInitialized = false;
    bool mCrashOccurred = false;
    bool mLoopRunning = false;
    bool mHasFocus = true;
    bool mMinimized = false;
    bool mWindowDisabled = false;
    bool mActive = true;
    bool mMouseInWindow = false;
    bool mCommandLineParsed = false;
    bool mSingleInstance = true;
    bool mScreenSaver = false;
    bool mInSystemDialog = false;
    bool mDebugKeysEnabled = false;
    bool mCtrlDown = false;
    bool mAltDown = false;
    bool mClosedByMessage = false;
    bool mRegistryLoaded = false;
    bool mWireframe = false;
    bool mDeviceReady = false;
    // The developer switch (F5) that shows the screens' areas.
    bool mShowScreenAreas = false;

    // Timing.
    int mUpdateInterval = 10;
    int mRefreshRate = 100;
    // Stored as "WaitForVSync"; nothing in the program switches it on.
    bool mWaitForVSync = false;
    double mUpdateSpeed = 1.0;
    bool mPaused = false;
    bool mUnfixedProcessing = true;
    bool mAllowSleep = true;
    int mSteppingMode = 0;
    int mUpdateState = UPDATESTATE_MESSAGES;
    double mAccumulated = 0.0;
    DWORD mLastAccumulation = 0;
    // From Start to the loop's first pass, which steps without pacing.
    bool mFirstPassPending = false;
    int mUpdatesThisFrame = 0;
    int mStepLength = 0;
    int mUpdateCount = 0;
    int mDrawCount = 0;
    int mSleepCount = 0;
    int mTotalDrawTime = 0;
    int mLastBlitDuration = 0;
    DWORD mLastDrawStart = 0;
    DWORD mLastDrawEnd = 0;
    bool mNewUpdate = false;
    bool mDrawing = false;
    int mNesting = 0;
    DWORD mLastTimerTick = 0;
    DWORD mTimerGapStart = 0;
    int mWidgetDrawCount = 0;

    // Sound.
    double mMusicVolume = 0.85;
    double mSfxVolume = 0.85;
    double mSavedMusicVolume = 0.0;
    double mSavedSfxVolume = 0.0;
    int mMuteCount = 0;
    int mAutoMuteCount = 0;
    bool mMutedForJump = false;
    std::unique_ptr<SoundManager> mSoundManager;
    std::unique_ptr<MusicInterface> mMusicInterface;

    // Cursors.
    int mCursorKind = 0;
    bool mCustomCursors = false;
    boost::shared_ptr<BaseCursorDrawer> mCursorImages[kCursorKindCount];
    HCURSOR mOverrideCursor = nullptr;
    HCURSOR mHandCursor = nullptr;
    HCURSOR mDraggingCursor = nullptr;
    std::atomic<bool> mCursorThreadRunning{false};
    bool mSystemCursorShown = true;
    bool mCursorMoved = false;

    // Web address opening (timing of the outcome is read by the timer).
    bool mOpeningUrl = false;
    bool mShutdownWhenUrlOpened = false;
    std::string mOpeningUrlAddress;
    DWORD mUrlOpenStart = 0;

    // The version library's functions, resolved once by the constructor.
    using VersionInfoSizeFn = DWORD (*)(LPCSTR, LPDWORD);
    using VersionInfoFn = BOOL (*)(LPCSTR, DWORD, DWORD, LPVOID);
    using VersionQueryFn = BOOL (*)(LPCVOID, LPCSTR, LPVOID*, UINT*);
    HMODULE mVersionDll = nullptr;
    VersionInfoSizeFn mGetFileVersionInfoSize = nullptr;
    VersionInfoFn mGetFileVersionInfo = nullptr;
    VersionQueryFn mVerQueryValue = nullptr;

    // Demo state; the demo link keeps the rest.
    bool mRecordingDemo = false;
    bool mPlayingDemo = false;
    bool mDemoSuspended = false;
    bool mDemoNamed = false;
    std::string mDemoBaseName = "kilnapp";
    std::string mDemoFileName;
    std::atomic<int> mLastDemoMouseX{0};
    std::atomic<int> mLastDemoMouseY{0};
    // -1: no jump under way.
    int mJumpTarget = -1;
    bool mFastForward = false;
    bool mStepOne = false;
    // The demo, command line and registry link; the bridge by default.
    std::unique_ptr<KilnAppDemoLink> mDemoBridge;
    KilnAppDemoLink* mDemoLink = nullptr;

    std::list<std::pair<int, Widget*>> mSafeDeleteList;
    std::list<QueuedMessage> mDeferredMessages;
    std::set<MemoryImage*> mImages;
    uint8_t mAddTable[512] = {};

    std::unique_ptr<D3DInterface> mD3DInterface;
    std::unique_ptr<WidgetManager> mWidgetManager;
    // The manifests' resources by identifier; made by the constructor,
    // deleted before the loader registry it loads through.
    std::unique_ptr<ResourceManager> mManifestManager;
    // Destroyed before the renderer: its images unregister from it.
    std::unique_ptr<orvel::resources::ResourceManager> mResourceManager;
    // Images loaded for image resources keep only their compressed copy.
    bool mPurgeLoadedImages = true;
    CriticalSection mLock;
    HANDLE mMutex = nullptr;
    UINT mNotifyMessage = 0;

private:
    void QueueMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result,
                      bool& handled);
    void DeliverMouse(const QueuedMessage& record);
    void DeliverTimer();
    bool MouseInsideWindow();
    void BaseShutdown();

    std::thread mCursorThread;
    std::mutex mCursorWakeLock;
    std::condition_variable mCursorWake;
    bool mCursorWakePending = false;
    int mCursorWaitsBegun = 0;
    // DemoPlaying() as the cursor thread was last told (main thread).
    bool mCursorToldDemoPlaying = false;
};

} // namespace Kiln
