/*
 * Runs an in-process Flash control through COM and keeps a widget's state in step with it. The
 * constructor makes the site and then the control and its event sink, and the destructor takes
 * them apart in a fixed order. StartMovie, Pause and Resume share mState and mPauseCount, so a
 * movie plays only while no pause is counted; Update adds or drops the inactivity pause and polls
 * the control to notice the end. Mouse handlers pass through Forward, which shifts the point to
 * window coordinates, and then take over the cursor the control has set.
 */
#include "kiln/widgets/FlashWidget.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/ControlSite.h"
#include "kiln/widgets/FlashSink.h"
#include "kiln/widgets/FlashWidgetListener.h"
#include "kiln/widgets/WidgetApp.h"
#include "kiln/widgets/WidgetManager.h"

#include "win/library.h"

#include <algorithm>

namespace Kiln {

// The control's registered ids.
const CLSID CLSID_FlashControl = {
    0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID IID_FlashScripting = {0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const IID DIID_FlashEvents = {0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace {

using ClassObjectGetter = HRESULT (*)(REFCLSID, REFIID, LPVOID*);

// A wide string the callee copies; freed when the call is over.
class OleText
{
public:
    // A BSTR carries its length in front of the text, so a plain wide pointer cannot stand in for
    // it.
    explicit OleText(const std::wstring& text) : mText(SysAllocString(text.c_str())) {}
    ~OleText() { SysFreeString(mText); }
    OleText(const OleText&) = delete;
    OleText& operator=(const OleText&) = delete;
    BSTR Get() const { return mText; }

private:
    BSTR mText;
};

// Converts in two calls, the first only measuring. The length is passed explicitly, so no
// terminator is counted in the size. A failed conversion gives an empty string.
std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(std::max(size, 0)), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

// A drive letter or a leading slash of either kind counts as absolute. With the current folder
// C:\game, "intro.swf" becomes "C:\game\intro.swf".
std::string AbsolutePath(const std::string& path)
{
    if ((path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '/' || path[0] == '\\')))
        return path;
    char folder[1024] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof(folder), folder);
    // A buffer that is too small makes the call return the size it needs, so a length at or above
    // the buffer size is a failure too; the path then stays relative.
    if (length == 0 || length >= sizeof(folder))
        return path;
    std::string absolute(folder, length);
    // A drive's root folder already ends in a separator.
    if (absolute.back() != '\\' && absolute.back() != '/')
        absolute += '\\';
    return absolute + path;
}

} // namespace

FlashWidget::FlashWidget(int id, FlashWidgetListener* listener) : mId(id), mListener(listener)
{
    CoInitialize(nullptr);
    // Made while the application is inactive: the inactivity pause is
    // counted from the start, so that a movie waits for the focus.
    if (!AppHasFocus()) {
        mPausedForInactivity = true;
        mPauseCount = 1;
    }
    ControlSite* site = new ControlSite(this);
    // Storing through Out() counts nothing, so this is the reference that mSite later releases.
    site->AddRef();
    *mSite.Out() = site;
    CreateControl();
}

// The registered class is tried only when the library does not load; a library that loads but
// yields no object leaves the widget without a control. The null mOleObject marks that case, and
// no sink is made then.
void FlashWidget::CreateControl()
{
    mLibrary = LoadLibraryA("flash.ocx");
    if (mLibrary != nullptr) {
        auto getter = reinterpret_cast<ClassObjectGetter>(GetProcAddress(mLibrary, "DllGetClassObject"));
        ComRef<IClassFactory> factory;
        if (getter != nullptr &&
            SUCCEEDED(getter(CLSID_FlashControl, IID_IClassFactory, factory.OutVoid())) && factory)
            factory->CreateInstance(nullptr, IID_IOleObject, mOleObject.OutVoid());
    } else {
        CoCreateInstance(CLSID_FlashControl, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                         mOleObject.OutVoid());
    }
    if (!mOleObject)
        return;
    // The site and the window mode are set before the activation, because the control asks its
    // site for its surroundings while it activates.
    mOleObject->SetClientSite(mSite->ClientSite());
    if (SUCCEEDED(mOleObject->QueryInterface(IID_FlashScripting, mFlash.OutVoid())) && mFlash) {
        const OleText mode(L"Transparent");
        mFlash->put_WMode(mode.Get());
    }
    mOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, mSite->ClientSite(), 0, nullptr, nullptr);
    mOleObject->QueryInterface(IID_IOleInPlaceObjectWindowless, mWindowless.OutVoid());
    FlashSink* sink = new FlashSink(this);
    sink->AddRef();
    *mSink.Out() = sink;
    sink->Connect(mFlash.Get());
}

FlashWidget::~FlashWidget()
{
    // The order matters: the control's interfaces go first, then the sink is disconnected while
    // the control still exists, then the control is closed, and only then is the site cut loose.
    // The library is freed last, since each Release on the control runs code inside it.
    mWindowless.Reset();
    mFlash.Reset();
    // Site and sink may outlive the widget while the control holds them.
    if (mSink) {
        mSink->Disconnect();
        mSink->DetachWidget();
        mSink.Reset();
    }
    if (mOleObject) {
        mOleObject->Close(OLECLOSE_NOSAVE);
        mOleObject.Reset();
    }
    if (mSite) {
        mSite->DetachWidget();
        mSite.Reset();
    }
    if (mLibrary != nullptr)
        FreeLibrary(mLibrary);
}

bool FlashWidget::AppHasFocus() const
{
    // With no application object the widget counts as focused, so it is not paused for inactivity.
    const WidgetApp* app = WidgetApp::Get();
    return app == nullptr || app->IsAppFocused();
}

bool FlashWidget::StartMovie(const std::string& path)
{
    if (!mFlash) {
        // No control: the movie is over as soon as it may play.
        mMovieStarted = true;
        mState = mPauseCount == 0 ? FLASH_PLAYING : FLASH_STOPPED;
        return false;
    }
    const OleText movie(Widen(AbsolutePath(path)));
    mFlash->put_Movie(movie.Get());
    // If Play fails, mState and mMovieStarted keep their earlier values.
    if (mPauseCount == 0 && FAILED(mFlash->Play()))
        return false;
    mMovieStarted = true;
    // The pointer may already rest on the widget, so the control is told where it is without
    // waiting for a move. The manager's position is made relative here because Forward adds the
    // widget's offset again.
    if (mManager != nullptr && mIsOver) {
        int ax = 0;
        int ay = 0;
        AbsolutePosition(ax, ay);
        MouseMoved(mManager->mLastMouseX - ax, mManager->mLastMouseY - ay);
    }
    // A movie set while paused waits for the last Resume to play.
    mState = mPauseCount == 0 ? FLASH_PLAYING : FLASH_STOPPED;
    return true;
}

// The count rises even for a finished movie, so that each Pause still pairs with a Resume. Only
// the step from 0 to 1 stops the control.
void FlashWidget::Pause()
{
    const bool first = mPauseCount++ == 0;
    if (mState == FLASH_FINISHED)
        return;
    mState = FLASH_STOPPED;
    if (first && mFlash)
        mFlash->Stop();
}

void FlashWidget::Resume()
{
    // A surplus Resume is ignored, which keeps the count from going below zero. After two pauses,
    // the first Resume takes 2 to 1 and does nothing; the second reaches 0 and plays.
    if (mPauseCount == 0)
        return;
    // A widget that never started a movie has nothing to resume: its end
    // would be reported for a movie that never ran.
    if (--mPauseCount == 0 && mMovieStarted && mState != FLASH_FINISHED) {
        mState = FLASH_PLAYING;
        if (mFlash)
            mFlash->Play();
    }
}

bool FlashWidget::ControlIsPlaying()
{
    VARIANT_BOOL playing = VARIANT_FALSE;
    // A missing control or a failed call reads as not playing, which Update takes as the end of
    // the movie.
    return mFlash && SUCCEEDED(mFlash->IsPlaying(&playing)) && playing != VARIANT_FALSE;
}

void FlashWidget::Update()
{
    // Pausing on inactivity may be switched off while such a pause is still held; it is given back
    // here, or the count would never return to 0.
    if (!mPauseWhenInactive && mPausedForInactivity) {
        mPausedForInactivity = false;
        Resume();
    }
    if (mPauseWhenInactive) {
        if (!AppHasFocus()) {
            // The flag limits a loss of focus to one counted pause, however many updates pass, and
            // leaves the owner's own pauses alone.
            if (!mPausedForInactivity) {
                Pause();
                mPausedForInactivity = true;
            }
            return;
        }
        if (mPausedForInactivity) {
            Resume();
            mPausedForInactivity = false;
        }
    }
    if (mState == FLASH_PLAYING && !ControlIsPlaying()) {
        // The state changes before the listener is called, so the end is reported once, and a
        // movie the listener starts from the callback keeps its playing state.
        mState = FLASH_FINISHED;
        if (mListener != nullptr && mPauseCount == 0)
            mListener->FlashMovieEnded(mId);
    }
    if (mNeedsRedraw)
        MarkDirty();
}

void FlashWidget::InvalidateControlRect(const RECT* rect)
{
    if (rect == nullptr) {
        InvalidateAll();
        return;
    }
    int left = rect->left;
    int top = rect->top;
    int right = rect->right;
    int bottom = rect->bottom;
    // Grows the pending rectangle to cover both. A pending 20 by 20 at (10, 10) joined with left
    // 25, top 5, right 50, bottom 15 gives 40 by 25 at (10, 5).
    if (mNeedsRedraw) {
        left = std::min(left, mInvalidX);
        top = std::min(top, mInvalidY);
        right = std::max(right, mInvalidX + mInvalidWidth);
        bottom = std::max(bottom, mInvalidY + mInvalidHeight);
    }
    mInvalidX = left;
    mInvalidY = top;
    mInvalidWidth = right - left;
    mInvalidHeight = bottom - top;
    mNeedsRedraw = true;
}

void FlashWidget::InvalidateAll()
{
    mInvalidX = mX;
    mInvalidY = mY;
    mInvalidWidth = mWidth;
    mInvalidHeight = mHeight;
    mNeedsRedraw = true;
}

void FlashWidget::SystemColorsChanged()
{
    InvalidateAll();
    MarkDirty();
}

void FlashWidget::SetBounds(int x, int y, int width, int height)
{
    Widget::SetBounds(x, y, width, height);
    mInvalidX = x;
    mInvalidY = y;
    mInvalidWidth = width;
    mInvalidHeight = height;
    if (!mOleObject)
        return;
    ComRef<IOleInPlaceObject> inPlace;
    if (SUCCEEDED(mOleObject->QueryInterface(IID_IOleInPlaceObject, inPlace.OutVoid())) && inPlace) {
        // A RECT holds edges, not sizes: x 10 with width 100 gives a right edge of 110. This runs
        // even when the base class found the bounds unchanged.
        const RECT bounds{mX, mY, mX + mWidth, mY + mHeight};
        inPlace->SetObjectRects(&bounds, &bounds);
    }
}

void FlashWidget::MovieCommand(const std::string& command, const std::string& argument)
{
    if (mListener != nullptr)
        mListener->FlashCommand(mId, command, argument);
}

// The point is packed with x in the low word and y in the high word. For a widget at (200, 100),
// the point (5, 7) is sent as (205, 107). True means that a control was there, not that it used
// the message.
bool FlashWidget::Forward(UINT message, WPARAM flags, int x, int y)
{
    if (!mWindowless)
        return false;
    int ax = 0;
    int ay = 0;
    AbsolutePosition(ax, ay);
    LRESULT result = 0;
    mWindowless->OnWindowMessage(message, flags, LPARAM(MAKELONG(x + ax, y + ay)), &result);
    return true;
}

void FlashWidget::CheckCursor()
{
    WidgetApp* app = WidgetApp::Get();
    if (app == nullptr)
        return;
    HCURSOR current = ::GetCursor();
    // Stock cursors are shared, so loading the arrow again gives the same handle and the
    // comparison holds. A null cursor changes nothing.
    if (current == LoadCursorW(nullptr, IDC_ARROW)) {
        mCursorState = 0;
        app->SetOverrideCursor(nullptr);
        app->SetCursorKind(0);
    } else if (current != nullptr) {
        app->SetOverrideCursor(current);
        mCursorState = 1;
        app->SetCursorKind(1);
    }
}

void FlashWidget::MouseMoved(int x, int y)
{
    if (Forward(WM_MOUSEMOVE, 0, x, y) && mIsOver)
        CheckCursor();
}

void FlashWidget::MousePressed(int x, int y, int button, int)
{
    if (button == 0 && Forward(WM_LBUTTONDOWN, MK_LBUTTON, x, y))
        CheckCursor();
}

void FlashWidget::MouseReleased(int x, int y, int button, int)
{
    if (button == 0 && Forward(WM_LBUTTONUP, 0, x, y))
        CheckCursor();
}

void FlashWidget::MouseDragged(int x, int y)
{
    // Bit 0 is the left button; drags with other buttons are not passed on.
    if (mManager != nullptr && (mManager->mActualDownButtons & 1) && Forward(WM_MOUSEMOVE, MK_LBUTTON, x, y))
        CheckCursor();
}

void FlashWidget::MouseLeft()
{
    // A point just outside the widget lets the control see the pointer leave. The cursor is reset
    // afterwards, so that nothing set during that move remains.
    MouseMoved(-1, -1);
    if (WidgetApp* app = WidgetApp::Get()) {
        app->SetOverrideCursor(nullptr);
        app->SetCursorKind(0);
    }
}

void FlashWidget::DrawContent(Graphics& graphics)
{
    if (mFillBackground) {
        graphics.SetColor(mBackgroundColor);
        graphics.FillRect(0, 0, mWidth, mHeight);
    }
    if (mImage == nullptr)
        return;
    // An empty source rectangle stands for the whole image.
    if (mImageSrc.mWidth != 0 && mImageSrc.mHeight != 0)
        graphics.DrawImage_src(mImage, 0, 0, mImageSrc);
    else
        graphics.DrawImage(mImage, 0, 0);
}

} // namespace Kiln
