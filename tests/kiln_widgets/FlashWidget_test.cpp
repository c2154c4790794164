/*
 * Checks how FlashWidget creates, drives, pauses and lets go of a windowless Flash control, with a
 * fake COM control in place of the real one. A test that wants a control calls RegisterControl
 * before it makes the widget, because the widget looks for the control while it is constructed;
 * the factory then keeps a reference to the control it made. Calls from the widget land in the
 * fake's log and messages, which the tests compare in exact order, usually after clearing what
 * construction left there. Calls the other way go through the site and the event sink that the
 * fake stored, and come out at the recording listener. Time passes only through explicit Update
 * calls, and focus is a flag on the test application.
 */
#include "kiln_app/KilnAppTestSupport.h"
#include "kiln_widgets/WidgetTestSupport.h"

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/ControlSite.h"
#include "kiln/widgets/FlashSink.h"
#include "kiln/widgets/FlashWidget.h"
#include "kiln/widgets/FlashWidgetListener.h"
#include "kiln/widgets/WidgetManager.h"

#include "win/com.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiln::ComRef;
using Kiln::FlashWidget;
using Log = std::vector<std::string>;

// Cuts each wide character to one byte, so it suits only the plain ASCII texts used here. A null
// pointer, which is a valid empty BSTR, gives an empty string.
std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; text != nullptr && *text; ++text)
        out += char(*text);
    return out;
}

// A stand-in for the control: records what the widget asks of it and keeps
// the site and the event sink it is given, as the real one does.
class FakeControl final : public IOleObject,
                          public ShockwaveFlashObjects::IShockwaveFlash,
                          public IOleInPlaceObjectWindowless,
                          public IConnectionPointContainer,
                          public IConnectionPoint
{
public:
    // The class has several IUnknown bases, so each answer must be cast to the very interface
    // asked for; a bare this would hand out the wrong vtable. IUnknown itself is answered through
    // IOleObject every time, which keeps the object's identity one pointer. The plain in-place
    // interface is served by the windowless one derived from it.
    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override
    {
        *object = nullptr;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IOleObject))
            *object = static_cast<IOleObject*>(this);
        else if (IsEqualGUID(riid, Kiln::IID_FlashScripting))
            *object = static_cast<ShockwaveFlashObjects::IShockwaveFlash*>(this);
        else if (IsEqualGUID(riid, IID_IOleInPlaceObject) ||
                 IsEqualGUID(riid, IID_IOleInPlaceObjectWindowless))
            *object = static_cast<IOleInPlaceObjectWindowless*>(this);
        else if (IsEqualGUID(riid, IID_IConnectionPointContainer))
            *object = static_cast<IConnectionPointContainer*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG WINAPI AddRef() override { return ++refs; }
    ULONG WINAPI Release() override
    {
        // The count is copied first because refs is gone once the object has deleted itself.
        const ULONG count = --refs;
        if (count == 0)
            delete this;
        return count;
    }

    // Keeps a counted reference to the in-place site, which a later null site does not drop. A
    // test can therefore still call the site after the widget is destroyed, and has to reset
    // inPlaceSite itself.
    HRESULT WINAPI SetClientSite(IOleClientSite* site) override
    {
        log.push_back(site ? "client site" : "no client site");
        if (site)
            site->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(inPlaceSite.Out()));
        return S_OK;
    }
    HRESULT WINAPI Close(DWORD option) override
    {
        log.push_back("close " + std::to_string(option));
        return S_OK;
    }
    HRESULT WINAPI DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override
    {
        log.push_back("verb " + std::to_string(verb));
        return S_OK;
    }

    // The widget is expected to call the typed methods below directly, so the late-bound half of
    // IDispatch just refuses.
    HRESULT WINAPI GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT WINAPI GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT WINAPI GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT WINAPI Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI put_WMode(BSTR mode) override
    {
        log.push_back("wmode " + Narrow(mode));
        return S_OK;
    }
    // Stored rather than logged, so a started movie shows up in the log as a lone "play" and the
    // path is checked separately.
    HRESULT WINAPI put_Movie(BSTR path) override
    {
        movie = Narrow(path);
        return S_OK;
    }
    // The call is logged even when playResult makes it fail, so a refused play can still be seen.
    HRESULT WINAPI Play() override
    {
        log.push_back("play");
        return playResult;
    }
    HRESULT WINAPI Stop() override
    {
        log.push_back("stop");
        return S_OK;
    }
    // Left out of the log, so the expected logs do not depend on how often the widget polls.
    HRESULT WINAPI IsPlaying(VARIANT_BOOL* result) override
    {
        *result = playing ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    // A windowless control has no window of its own to return.
    HRESULT WINAPI GetWindow(HWND*) override { return E_FAIL; }
    HRESULT WINAPI ContextSensitiveHelp(BOOL) override { return S_OK; }
    HRESULT WINAPI InPlaceDeactivate() override { return S_OK; }
    HRESULT WINAPI UIDeactivate() override { return S_OK; }
    // Logs edges, not sizes: a widget at 5,6 that is 30 by 40 gives "5,6,35,46". The clip
    // rectangle is ignored.
    HRESULT WINAPI SetObjectRects(LPCRECT position, LPCRECT) override
    {
        log.push_back("rects " + std::to_string(position->left) + "," + std::to_string(position->top) + "," +
                      std::to_string(position->right) + "," + std::to_string(position->bottom));
        return S_OK;
    }
    HRESULT WINAPI ReactivateAndUndo() override { return S_OK; }
    // Records message, wparam and the point packed in lparam, x in the low word and y in the high
    // one. The casts to short keep negative coordinates negative; without them -1 would read as
    // 65535.
    HRESULT WINAPI OnWindowMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT*) override
    {
        messages.push_back(std::to_string(message) + " " + std::to_string(wparam) + " " +
                           std::to_string(short(LOWORD(lparam))) + "," +
                           std::to_string(short(HIWORD(lparam))));
        // Sets the cursor in the middle of the message, which is how a control without a window
        // shows its pointer; the widget has to notice it afterwards.
        if (cursorAfterMessage)
            SetCursor(cursorAfterMessage);
        return S_OK;
    }

    // The fake is its own connection point, and the pointer handed out carries a reference that
    // the caller must release.
    HRESULT WINAPI FindConnectionPoint(REFIID riid, IConnectionPoint** point) override
    {
        *point = nullptr;
        if (!IsEqualGUID(riid, Kiln::DIID_FlashEvents))
            return E_NOINTERFACE;
        *point = this;
        AddRef();
        return S_OK;
    }
    // Takes its own reference to the sink's IDispatch, so tests can fire events through it until
    // Unadvise. The cookie is an arbitrary value that should come back in the "unadvise 42" entry.
    HRESULT WINAPI Advise(IUnknown* unknown, DWORD* cookie) override
    {
        unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(sink.Out()));
        *cookie = 42;
        log.push_back("advise");
        return S_OK;
    }
    HRESULT WINAPI Unadvise(DWORD cookie) override
    {
        log.push_back("unadvise " + std::to_string(cookie));
        sink.Reset();
        return S_OK;
    }

    ULONG refs = 0;
    Log log;
    Log messages;
    std::string movie;
    bool playing = true;
    HRESULT playResult = S_OK;
    HCURSOR cursorAfterMessage = nullptr;
    ComRef<IOleInPlaceSiteWindowless> inPlaceSite;
    ComRef<IDispatch> sink;
};

// Lives inside the fixture, so Release only counts and must not delete.
class FakeFactory final : public IClassFactory
{
public:
    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override
    {
        *object = nullptr;
        if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IClassFactory))
            return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG WINAPI AddRef() override { return ++refs; }
    ULONG WINAPI Release() override { return --refs; }
    HRESULT WINAPI CreateInstance(IUnknown*, REFIID riid, void** object) override
    {
        // The control starts with no references. The AddRef here belongs to made, and
        // QueryInterface adds a second one for the caller, so the fake and its log outlive the
        // widget's own release.
        auto* control = new FakeControl;
        control->AddRef();
        *made.Out() = control;
        return control->QueryInterface(riid, object);
    }
    HRESULT WINAPI LockServer(BOOL) override { return S_OK; }

    ULONG refs = 0;
    ComRef<FakeControl> made;
};

class RecordingFlashListener : public Kiln::FlashWidgetListener
{
public:
    void FlashMovieEnded(int id) override { log.push_back("ended " + std::to_string(id)); }
    void FlashCommand(int id, const std::string& command, const std::string& argument) override
    {
        log.push_back("command " + std::to_string(id) + " " + command + " " + argument);
    }
    Log log;
};

class FlashTest : public ::testing::Test
{
protected:
    // Equal source and destination rectangles make the manager pass mouse positions on unscaled,
    // so the tests can use window coordinates as they are.
    FlashTest()
    {
        app.mWidgetManager->mMouseDestRect = app.mWidgetManager->mMouseSourceRect =
            Kiln::Rect(0, 0, 640, 480);
    }
    // Registers the fake control for the widgets made after it.
    void RegisterControl()
    {
        // A failed ASSERT leaves only this helper, not the calling test. Multiple use lets one
        // registration serve any number of widgets.
        ASSERT_EQ(CoRegisterClassObject(Kiln::CLSID_FlashControl, &factory, CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie),
                  S_OK);
    }
    ~FlashTest() override
    {
        // A zero cookie means the test never registered the control. Revoking has to happen in the
        // destructor body, while the factory member still exists.
        if (cookie != 0)
            CoRevokeClassObject(cookie);
    }

    app_test::ClockApp app;
    FakeFactory factory;
    DWORD cookie = 0;
    RecordingFlashListener listener;
};

TEST_F(FlashTest, WithoutTheControlAMovieEndsAtOnce)
{
    FlashWidget widget(3, &listener);
    EXPECT_FALSE(widget.HasControl());
    EXPECT_EQ(widget.mHostObjects, 1);
    app.mWidgetManager->AddChild(&widget);
    widget.SetBounds(10, 20, 100, 50);
    // With no control to receive them, a move, press, drag, release and leave must all pass
    // without effect.
    app.mWidgetManager->OnMouseMove(15, 25);
    app.mWidgetManager->OnMouseDown(15, 25, 1);
    app.mWidgetManager->OnMouseMove(16, 26);
    app.mWidgetManager->OnMouseUp(16, 26, 1);
    app.mWidgetManager->OnMouseMove(300, 300);

    // Nothing has been started yet, so this update must not report an end.
    widget.Update();
    EXPECT_TRUE(listener.log.empty());
    // The start fails, yet the listener still hears of an end, so code waiting for the movie to
    // finish is not stuck. The second update shows that it hears so only once.
    EXPECT_FALSE(widget.StartMovie("logo.swf"));
    widget.Update();
    widget.Update();
    EXPECT_EQ(listener.log, (Log{"ended 3"}));
    EXPECT_EQ(widget.mState, Kiln::FLASH_FINISHED);
    // The manager belongs to the fixture and outlives this local widget, so the widget is taken
    // out before it is destroyed.
    app.mWidgetManager->RemoveChild(&widget);
}

TEST_F(FlashTest, CreatesActivatesAndClosesTheControl)
{
    RegisterControl();
    auto widget = std::make_unique<FlashWidget>(1, &listener);
    ASSERT_TRUE(widget->HasControl());
    FakeControl* control = factory.made.Get();
    // The order matters: the control gets its site first, then its window mode, and only then the
    // verb; the event sink is connected last.
    EXPECT_EQ(control->log, (Log{"client site", "wmode Transparent", "verb -5", "advise"}));
    EXPECT_EQ(widget->mHostObjects, 2);

    control->log.clear();
    widget->SetBounds(5, 6, 30, 40);
    EXPECT_EQ(control->log, (Log{"rects 5,6,35,46"}));
    // The sum 5 + 6 + 30 + 40 = 81 stands for the whole new bounds being marked invalid.
    EXPECT_EQ(widget->mInvalidX + widget->mInvalidY + widget->mInvalidWidth + widget->mInvalidHeight, 81);

    // The control keeps its site after the widget is gone; the site no
    // longer reaches the widget.
    ComRef<IOleInPlaceSiteWindowless> site;
    control->inPlaceSite->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(site.Out()));
    // The test's own reference, paired with the Release at the end, so the control can be
    // inspected once the widget is gone.
    control->AddRef();
    control->log.clear();
    widget.reset();
    // Events are disconnected before the control is closed, so closing cannot send any to a widget
    // being destroyed.
    EXPECT_EQ(control->log, (Log{"unadvise 42", "close 1"}));
    const RECT r{1, 2, 3, 4};
    EXPECT_EQ(site->InvalidateRect(&r, FALSE), S_OK);
    RECT position{};
    RECT clip{};
    EXPECT_EQ(site->GetWindowContext(nullptr, nullptr, &position, &clip, nullptr), S_OK);
    site.Reset();
    // Unadvise has already dropped the sink, so this is the last reference the fake holds to the
    // widget's host objects.
    control->inPlaceSite.Reset();
    control->Release();
}

TEST_F(FlashTest, PlaysPausesAndReportsTheEndOnce)
{
    RegisterControl();
    FlashWidget widget(2, &listener);
    FakeControl* control = factory.made.Get();
    control->log.clear();
    ASSERT_TRUE(widget.StartMovie("movies/logo.swf"));
    // "movies/logo.swf" has 15 characters, so this compares the tail of the path, and the next
    // line shows that something was put in front of it. An absolute path, as at the end of this
    // test, arrives unchanged.
    EXPECT_EQ(control->movie.substr(control->movie.size() - 15), "movies/logo.swf");
    EXPECT_NE(control->movie, "movies/logo.swf");
    EXPECT_EQ(control->log, (Log{"play"}));
    EXPECT_EQ(widget.mState, Kiln::FLASH_PLAYING);

    // Losing the focus pauses once however many updates pass.
    control->log.clear();
    app.mHasFocus = false;
    for (int i = 0; i < 5; ++i)
        widget.Update();
    // The movie ends while paused: nothing is reported yet.
    control->playing = false;
    widget.Update();
    EXPECT_TRUE(listener.log.empty());
    app.mHasFocus = true;
    // Regaining the focus first undoes the pause with a "play"; only then may the end be reported,
    // and the further update must not repeat it.
    widget.Update();
    widget.Update();
    EXPECT_EQ(control->log, (Log{"stop", "play"}));
    EXPECT_EQ(listener.log, (Log{"ended 2"}));
    EXPECT_EQ(widget.mPauseCount, 0);

    // Nested pauses; a finished movie is not played again.
    control->log.clear();
    widget.Pause();
    widget.Pause();
    widget.Resume();
    widget.Resume();
    // One Resume more than there were pauses: the count has to stop at zero, or the next Pause
    // would have no effect.
    widget.Resume();
    EXPECT_TRUE(control->log.empty());
    EXPECT_EQ(widget.mPauseCount, 0);

    // A failed play leaves the state alone.
    control->playResult = E_FAIL;
    // Set by hand to give a known state to compare with after the failed start.
    widget.mState = Kiln::FLASH_STOPPED;
    EXPECT_FALSE(widget.StartMovie("C:\\movie.swf"));
    EXPECT_EQ(control->movie, "C:\\movie.swf");
    EXPECT_EQ(widget.mState, Kiln::FLASH_STOPPED);
}

TEST_F(FlashTest, MadeWhileInactiveTheMovieWaitsForTheFocus)
{
    RegisterControl();
    // The focus is lost before the widget exists, so it never sees the change, only the state.
    app.mHasFocus = false;
    FlashWidget widget(8, &listener);
    FakeControl* control = factory.made.Get();
    control->log.clear();
    // Starting succeeds although play is not called: the request is remembered and the state stays
    // stopped until an update finds the focus.
    ASSERT_TRUE(widget.StartMovie("logo.swf"));
    widget.Update();
    widget.Update();
    EXPECT_TRUE(control->log.empty());
    EXPECT_EQ(widget.mState, Kiln::FLASH_STOPPED);
    app.mHasFocus = true;
    widget.Update();
    EXPECT_EQ(control->log, (Log{"play"}));
    EXPECT_EQ(widget.mState, Kiln::FLASH_PLAYING);
    EXPECT_EQ(widget.mPauseCount, 0);

    // Switching the inactivity pause off releases a pause it holds.
    app.mHasFocus = false;
    widget.Update();
    EXPECT_EQ(widget.mPauseCount, 1);
    widget.mPauseWhenInactive = false;
    // The application is still without focus here, so the last "play" comes from the switch alone.
    // The log runs on from the first start, hence three entries.
    widget.Update();
    EXPECT_EQ(widget.mPauseCount, 0);
    EXPECT_EQ(control->log, (Log{"play", "stop", "play"}));
    EXPECT_TRUE(listener.log.empty());
}

TEST_F(FlashTest, ForwardsLeftButtonInputInWindowCoordinates)
{
    RegisterControl();
    Kiln::Widget parent;
    // The parent at 100,200 plus the child at 10,20 puts the widget's corner at 110,220 in the
    // window, so 115,225 lies 5,5 inside it.
    parent.mX = 100;
    parent.mY = 200;
    parent.mWidth = parent.mHeight = 300;
    FlashWidget widget(4, nullptr);
    FakeControl* control = factory.made.Get();
    app.mWidgetManager->AddChild(&parent);
    parent.AddChild(&widget);
    widget.SetBounds(10, 20, 100, 50);

    control->cursorAfterMessage = LoadCursorW(nullptr, IDC_HAND);
    app.mWidgetManager->OnMouseMove(115, 225);
    // The hand that the fake set during the move has become the application's override cursor. The
    // arrow set by the later messages must clear it again.
    EXPECT_EQ(app.mOverrideCursor, LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(widget.mCursorState, 1);
    EXPECT_EQ(app.mCursorKind, 1);
    control->cursorAfterMessage = LoadCursorW(nullptr, IDC_ARROW);
    app.mWidgetManager->OnMouseDown(115, 225, -1);
    app.mWidgetManager->OnMouseUp(115, 225, -1);
    app.mWidgetManager->OnMouseDown(115, 225, 1);
    app.mWidgetManager->OnMouseMove(116, 227);
    app.mWidgetManager->OnMouseUp(116, 227, 1);
    EXPECT_EQ(widget.mCursorState, 0);
    EXPECT_EQ(app.mOverrideCursor, nullptr);
    // Outside the parent as well, which ends at x = 400. The leave message carries 110 - 1 and 220
    // - 1, that is 109,219. In the expected log wparam is 1 for the press and the drag, while the
    // button is held, and 0 for the release.
    app.mWidgetManager->OnMouseMove(500, 470);
    // The right button reaches the control not at all; leaving moves the
    // pointer to (-1, -1) of the widget.
    EXPECT_EQ(control->messages,
              (Log{"512 0 115,225", "513 1 115,225", "512 1 116,227", "514 0 116,227", "512 0 109,219"}));
    EXPECT_EQ(app.mCursorKind, 0);
    app.mWidgetManager->RemoveChild(&parent);
}

TEST_F(FlashTest, SinkPassesOnlyTwoTextCommands)
{
    RegisterControl();
    FlashWidget widget(6, &listener);
    // Borrowed from the fake, which received it through Advise while the widget was being
    // constructed.
    IDispatch* sink = factory.made->sink.Get();
    ASSERT_NE(sink, nullptr);
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(L"fast");
    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocString(L"skip");
    // Automation passes arguments last first, so args[1] is the command "skip" and args[0] its
    // argument "fast". The shorter list shares the array but shows only args[0].
    DISPPARAMS two{args, nullptr, 2, 0};
    DISPPARAMS one{args, nullptr, 1, 0};
    EXPECT_EQ(sink->Invoke(150, IID_IUnknown, 0, DISPATCH_METHOD, &two, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(sink->Invoke(150, IID_IUnknown, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr), S_OK);
    // Frees the string before the variant is reused for a number; overwriting the type first would
    // leak it.
    VariantClear(&args[1]);
    args[1].vt = VT_I4;
    args[1].lVal = 7;
    EXPECT_EQ(sink->Invoke(150, IID_IUnknown, 0, DISPATCH_METHOD, &two, nullptr, nullptr, nullptr), S_OK);
    // This event and the next are accepted but bring nothing to the listener; an unknown number is
    // refused with an error instead.
    EXPECT_EQ(sink->Invoke(1958, IID_IUnknown, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(sink->Invoke(-609, IID_IUnknown, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(sink->Invoke(77, IID_IUnknown, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    // Only this variant still owns a string; the other now holds an integer.
    VariantClear(&args[0]);
    EXPECT_EQ(listener.log, (Log{"command 6 skip fast"}));
}

TEST_F(FlashTest, SiteAnswersAndCollectsInvalidRectangles)
{
    // No control is registered: the widget has a site all the same, and it can be asked directly.
    FlashWidget widget(5, nullptr);
    widget.SetBounds(10, 20, 100, 50);
    IOleInPlaceSiteWindowless* site = widget.mSite->InPlaceSite();
    const struct
    {
        const IID* iid;
        HRESULT expected;
    } queries[] = {
        {&IID_IUnknown, S_OK},
        {&IID_IOleWindow, S_OK},
        {&IID_IOleInPlaceSite, S_OK},
        {&IID_IOleInPlaceSiteEx, S_OK},
        {&IID_IOleInPlaceSiteWindowless, S_OK},
        {&Kiln::DIID_FlashEvents, S_OK},
        {&IID_IOleClientSite, S_OK},
        {&IID_IOleInPlaceFrame, E_NOTIMPL},
        {&IID_IDispatch, E_NOTIMPL},
    };
    for (const auto& q : queries) {
        // Starts as a non-null dummy, so the check below proves that a refused query clears the
        // pointer and does not merely leave it alone.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(site->QueryInterface(*q.iid, &object), q.expected);
        EXPECT_EQ(object == nullptr, q.expected != S_OK);
        // Each successful query added a reference that must be given back. The cast from void
        // works for any of these interfaces because each begins with the IUnknown methods.
        if (object != nullptr)
            static_cast<IUnknown*>(object)->Release();
    }
    HWND window = nullptr;
    EXPECT_EQ(site->GetWindow(&window), E_FAIL);
    EXPECT_EQ(site->RequestUIActivate(), S_FALSE);
    EXPECT_EQ(site->GetCapture(), S_FALSE);
    EXPECT_EQ(site->GetDC(nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(site->AdjustRect(nullptr), E_INVALIDARG);
    EXPECT_EQ(site->OnDefWindowMessage(0, 0, 0, nullptr), S_FALSE);
    EXPECT_EQ(widget.mSite->ClientSite()->GetContainer(nullptr), E_NOINTERFACE);

    // Dummy pointers again, as is the accelerator count of 9 below: the site must overwrite them
    // with null and zero.
    IOleInPlaceFrame* frame = reinterpret_cast<IOleInPlaceFrame*>(1);
    IOleInPlaceUIWindow* document = reinterpret_cast<IOleInPlaceUIWindow*>(1);
    RECT position{};
    RECT clip{};
    OLEINPLACEFRAMEINFO info{sizeof(OLEINPLACEFRAMEINFO), 1, nullptr, nullptr, 9};
    EXPECT_EQ(site->GetWindowContext(&frame, &document, &position, &clip, &info), S_OK);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(document, nullptr);
    // Right is 10 + 100 and bottom 20 + 50; position and clip both describe the widget's bounds.
    EXPECT_EQ(position.right, 110);
    EXPECT_EQ(clip.bottom, 70);
    EXPECT_EQ(info.cAccelEntries, 0u);

    // A first rectangle replaces, later ones grow the invalid rectangle.
    widget.mNeedsRedraw = false;
    const RECT a{20, 30, 40, 50};
    const RECT b{35, 25, 60, 45};
    site->InvalidateRect(&a, FALSE);
    site->InvalidateRect(&b, FALSE);
    // The union runs from 20 to 60 across and from 25 to 50 down, which gives 40 by 25. Neither
    // rectangle contains the other, so keeping just one of them would fail.
    EXPECT_EQ(Kiln::Rect(widget.mInvalidX, widget.mInvalidY, widget.mInvalidWidth, widget.mInvalidHeight),
              Kiln::Rect(20, 25, 40, 25));
    // A null rectangle stands for the whole widget.
    site->InvalidateRect(nullptr, FALSE);
    EXPECT_EQ(Kiln::Rect(widget.mInvalidX, widget.mInvalidY, widget.mInvalidWidth, widget.mInvalidHeight),
              widget.Bounds());
    EXPECT_TRUE(widget.mNeedsRedraw);
}

TEST_F(FlashTest, DrawContentFillsAndDrawsTheOwnersImage)
{
    FlashWidget widget(7, nullptr);
    widget.mWidth = 4;
    widget.mHeight = 4;
    Kiln::MemoryImage screen;
    screen.Create(4, 4);
    Kiln::Graphics graphics(&screen);
    widget.DrawContent(graphics);
    // With neither background nor image the drawing leaves the screen's pixel as it was created.
    EXPECT_EQ(screen.GetBits()[0], 0u);
    widget.mFillBackground = true;
    widget.mBackgroundColor = Kiln::Color(0, 0, 255);
    Kiln::MemoryImage picture;
    picture.Create(2, 2);
    Kiln::Graphics(&picture).FillRect(0, 0, 2, 2);
    // The picture is a local of the test, so the widget may only borrow it and must not delete it.
    widget.mImage = &picture;
    widget.DrawContent(graphics);
    // Pixel 0 lies under the 2 by 2 picture and is opaque black, unlike the untouched 0 above.
    // Pixel 3 ends the first row, outside the picture, so the blue background shows there.
    EXPECT_EQ(screen.GetBits()[0], 0xFF000000u);
    EXPECT_EQ(screen.GetBits()[3], 0xFF0000FFu);
}

} // namespace
