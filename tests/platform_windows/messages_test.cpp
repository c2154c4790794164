/*
 * Exercises the message queue: posts from this and other threads, waits, timers, quitting,
 * registered names and broadcasts, and message boxes asked for by a loader thread. The queue
 * belongs to a thread, so the test's own thread does the retrieving, while helper threads and
 * forked children only post, or ask and wait for an answer. Several tests end by killing their
 * timers, draining the queue or putting back the hooks they replaced, because that state outlives
 * a single call.
 */
#include "WindowFixture.h"
#include "platform/src/message_box.h"

#include "win/log_hook.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <thread>

namespace {

using Messages = WindowTest;

// Order is promised within a thread, not between threads. Each message carries its thread in
// wParam and a running number in lParam, so a lost, doubled or swapped message breaks that
// thread's count.
TEST_F(Messages, PostMessageFromOtherThreadsKeepsEachThreadsOrder)
{
    HWND w = make();
    pump();
    const int threads = 4, each = 200;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([w, t] {
            for (int i = 0; i < each; ++i)
                PostMessageW(w, WM_USER + 7, static_cast<WPARAM>(t), i);
        });
    // The number expected next from each thread. A thread not heard from yet gets a fresh entry of
    // 0, which is the first number it posts.
    std::map<WPARAM, LPARAM> next;
    int received = 0;
    MSG msg;
    // Reads while the posters are still running, so retrieval and posting overlap. 4 times 200
    // makes 800 messages to wait for.
    while (received < threads * each && GetMessageW(&msg, nullptr, 0, 0)) {
        // Other messages for the window may come in between and do not count.
        if (msg.message != WM_USER + 7)
            continue;
        EXPECT_EQ(msg.hwnd, w);
        EXPECT_EQ(msg.lParam, next[msg.wParam]) << "thread " << msg.wParam;
        next[msg.wParam] = msg.lParam + 1;
        ++received;
    }
    for (auto& p : posters)
        p.join();
    EXPECT_EQ(received, threads * each);
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x7777), WM_USER, 0, 0));
}

TEST_F(Messages, GetMessageWakesForAPostFromAnotherThread)
{
    DWORD main_thread = GetCurrentThreadId();
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // makes the queue
    std::thread poster([main_thread] {
        // Gives the main thread time to go to sleep in GetMessageW, so that the post has to wake
        // it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostThreadMessageW(main_thread, WM_APP + 3, 42, 0);
    });
    // A window filter of -1 accepts only messages posted to the thread itself, whose hwnd is null.
    ASSERT_TRUE(GetMessageW(&msg, reinterpret_cast<HWND>(-1), WM_APP + 3, WM_APP + 3));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, 42u);
    poster.join();
}

// The wait for input ends for whatever PeekMessage would find (a queued
// message, another thread's post, a timer falling due) and leaves it queued;
// otherwise it ends when the time is up.
TEST_F(Messages, MsgWaitEndsForWhatPeekWouldFindAndLeavesItQueued)
{
    // Taken here because the poster's lambda would get its own id from GetCurrentThreadId.
    const DWORD main_thread = GetCurrentThreadId();
    HWND w = make();
    pump();
    MSG msg;
    SetLastError(0);
    // A handle count of 1 with no array is a wrong call and fails at once. The error was cleared
    // before, so the code read next comes from this call.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The queue is empty, so both a zero wait and a 30 ms wait run out.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_ALLINPUT), WAIT_TIMEOUT);

    struct Case
    {
        const char* what;
        std::function<void()> cause;
        UINT message;
    };
    // Declared outside the table so the thread can be joined after the wait it is meant to end.
    std::thread poster;
    const Case cases[] = {
        {"queued before", [w] { PostMessageW(w, WM_USER + 1, 0, 0); }, WM_USER + 1},
        {"posted by another thread while waiting",
         [&poster, main_thread] {
             poster = std::thread([main_thread] {
                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
                 PostThreadMessageW(main_thread, WM_APP + 4, 0, 0);
             });
         },
         WM_APP + 4},
        {"a timer falling due", [w] { SetTimer(w, 9, 20, nullptr); }, WM_TIMER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.cause();
        // With no handles given, WAIT_OBJECT_0 stands for input. The limit of a minute is far
        // above the 20 ms of the causes, so reaching it means that the wait was not woken.
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60000, QS_ALLINPUT), WAIT_OBJECT_0);
        // The wait only reports the message; the peek must still find it, and takes it away for
        // the next case.
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, c.message);
        if (poster.joinable())
            poster.join();
    }
    // The timer goes first and the queue is drained second; the other way round a new tick could
    // fall due in between and end the last wait.
    KillTimer(w, 9);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
}

// Without QS_TIMER in the mask a due timer neither ends the wait nor is
// lost: the wait runs its time, the next peek finds the timer, and any
// other message still ends the wait at once.
TEST_F(Messages, MsgWaitWithoutTheTimerMaskLeavesDueTimersForThePeek)
{
    HWND w = make();
    pump();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    constexpr DWORD no_timers = QS_ALLINPUT & ~QS_TIMER;
    ASSERT_EQ(SetTimer(w, 9, 1, nullptr), 9u);
    // Waits with timers allowed until the tick is due, which this call leaves in place. The next
    // wait therefore starts with a due timer that it has to ignore.
    ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60000, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, no_timers), WAIT_TIMEOUT);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_TIMER));

    PostMessageW(w, WM_USER + 2, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60000, no_timers), WAIT_OBJECT_0);
    // The 1 ms timer is still running and may be due again, but a posted message is retrieved
    // ahead of WM_TIMER.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 2));
    KillTimer(w, 9);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// The quit request is not an ordinary queued message: it is handed out when no posted message is
// left, makes GetMessageW return FALSE, and is gone after that, as the last peek shows.
TEST_F(Messages, QuitComesAfterWhatIsQueued)
{
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 1, 0);
    PostQuitMessage(3);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// The id of the thread on which the presenter ran, 0 while it has not. Atomic because it may be
// set on a different thread from the one that reads it.
std::atomic<DWORD> gBoxShownOn{0};

// A presenter that shows nothing and answers Retry at once, noting the thread that called it.
int AnswerRetry(const std::wstring&, const std::wstring&, UINT)
{
    gBoxShownOn = GetCurrentThreadId();
    return IDRETRY;
}

TEST_F(Messages, TheMainThreadsPumpShowsALoaderThreadsBoxUntilItTakesQuit)
{
    // The video thread becomes the box thread only with a display; here the
    // test names itself so.
    const platform::MessageBoxPresenter previous = platform::set_message_box_presenter(&AnswerRetry);
    std::vector<std::string> lines;
    // The log hook may be called from the loader's thread while the vector belongs to this one.
    std::mutex lines_lock;
    const platform::LogHook previous_log = platform::set_log_hook([&](const std::string& line) {
        std::lock_guard<std::mutex> guard(lines_lock);
        lines.push_back(line);
    });
    platform::set_message_box_thread(GetCurrentThreadId());
    std::future<int> answer = std::async(std::launch::async, [] {
        return MessageBoxA(nullptr, "Texture missing. Retry?", "Loader", MB_RETRYCANCEL);
    });
    MSG msg;
    // The loader is blocked in MessageBoxA until this thread peeks, so the loop has to keep
    // pumping; a plain wait for the answer would never end.
    while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(answer.get(), IDRETRY);
    EXPECT_EQ(gBoxShownOn.load(), GetCurrentThreadId());

    // Once the pump has taken WM_QUIT no loader waits for it.
    PostQuitMessage(0);
    // Takes the quit message, after which this thread no longer serves boxes.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    gBoxShownOn = 0;
    std::future<int> after = std::async(std::launch::async, [] {
        // The second button of Retry and Cancel is Cancel, so MB_DEFBUTTON2 makes IDCANCEL the
        // answer when nobody can be asked.
        return MessageBoxA(nullptr, "Retry?", "Loader", MB_RETRYCANCEL | MB_DEFBUTTON2);
    });
    // No pumping this time: the answer has to come without this thread's help.
    ASSERT_EQ(after.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(after.get(), IDCANCEL);
    EXPECT_EQ(gBoxShownOn.load(), 0u);
    platform::set_message_box_thread(0);
    // The hook refers to the local vector and mutex, so it is replaced before they go.
    platform::set_log_hook(previous_log);
    platform::set_message_box_presenter(previous);
    // Only the second box is logged, the one that was answered without being shown.
    EXPECT_EQ(lines, std::vector<std::string>{"Message box \"Loader\": Retry?"});
}

TEST_F(Messages, PeekFiltersByWindowAndRange)
{
    HWND a = make(), b = make();
    pump();
    PostMessageW(a, WM_USER + 1, 0, 0);
    PostMessageW(b, WM_USER + 2, 0, 0);
    PostMessageW(a, WM_USER + 3, 0, 0);
    MSG msg;
    // Passes over the older message of window a and, with PM_NOREMOVE, leaves the one of b queued;
    // it is found again at the end.
    ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    // The range filter takes the newest message out of turn. The two that remain still come in the
    // order they were posted.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
}

// A timer procedure gets no pointer of its own, so the count is global and is reset before use.
int procedure_ticks = 0;
void CALLBACK on_tick(HWND, UINT, UINT_PTR, DWORD)
{
    ++procedure_ticks;
}

TEST_F(Messages, TimersTickUntilKilledAndCallTheirProcedure)
{
    HWND w = make();
    pump();
    ASSERT_EQ(SetTimer(w, 100, 10, nullptr), 100u);
    int ticks = 0;
    MSG msg;
    while (ticks < 3 && GetMessageW(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER) {
            EXPECT_EQ(msg.hwnd, w);
            EXPECT_EQ(msg.wParam, 100u);
            ++ticks;
        }
        DispatchMessageW(&msg);
    }
    ASSERT_TRUE(KillTimer(w, 100));
    EXPECT_FALSE(KillTimer(w, 100));
    // Three periods of the killed timer, in which a live one would have ticked.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(only(pump(), WM_TIMER, WM_TIMER).empty());

    procedure_ticks = 0;
    // Without a window the id asked for is ignored and a new one is returned; that one is needed
    // to kill the timer.
    UINT_PTR id = SetTimer(nullptr, 0, 1, on_tick);
    ASSERT_NE(id, 0u);
    // The procedure is called by DispatchMessageW, not by the timer itself, so a loop that only
    // retrieved messages would never count a tick.
    while (procedure_ticks < 2 && GetMessageW(&msg, nullptr, 0, 0))
        DispatchMessageW(&msg);
    EXPECT_EQ(procedure_ticks, 2);
    KillTimer(nullptr, id);

    // A destroyed window takes its timers along.
    SetTimer(w, 5, 10, nullptr);
    DestroyWindow(w);
    EXPECT_FALSE(KillTimer(w, 5));
}

TEST_F(Messages, TimersDoNotPileUp)
{
    HWND w = make();
    pump();
    SetTimer(w, 1, 100, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    // Three periods passed unseen: one WM_TIMER, not three.
    EXPECT_EQ(only(pump(), WM_TIMER, WM_TIMER).size(), 1u);
    KillTimer(w, 1);
}

// Window messages and clipboard formats share one table of names, from 0xC000 to 0xFFFF. The wide
// and narrow calls meet in it, letter case does not matter, an empty name gets 0, and the name
// read back keeps the spelling it was registered with, 13 characters here.
TEST_F(Messages, RegisteredNamesShareOneTableAndAreStable)
{
    UINT notify = RegisterWindowMessageW(L"NotifyProduct");
    EXPECT_GE(notify, 0xC000u);
    EXPECT_LE(notify, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageA("notifyproduct"), notify);
    EXPECT_EQ(RegisterClipboardFormatW(L"NOTIFYPRODUCT"), notify);
    EXPECT_NE(RegisterWindowMessageW(L"NotifyOther"), notify);
    EXPECT_EQ(RegisterWindowMessageW(L""), 0u);
    wchar_t name[64];
    ASSERT_EQ(GetClipboardFormatNameW(notify, name, 64), 13);
    EXPECT_EQ(std::wstring(name), L"NotifyProduct");
    EXPECT_EQ(RegisterWindowMessageW(L"NotifyKilnApp"), RegisterWindowMessageW(L"notifykilnapp"));
}

TEST_F(Messages, AFullNameTableRefusesNewNamesInsteadOfSearchingForever)
{
    UINT known = RegisterWindowMessageW(L"NotifyProduct");
    // In a child process, so that the full table does not reach other tests.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int refused = 0;
        // The range has room for 0x4000 names. Ten more are tried, so at least ten are refused,
        // and more when the table already held some.
        for (int i = 0; i < 0x4000 + 10; ++i)
            if (RegisterWindowMessageW((L"Filler" + std::to_wstring(i)).c_str()) == 0)
                ++refused;
        // Names already in a full table must still be found. The child leaves by _exit, which
        // skips the exit handlers and buffered output it inherited from the parent.
        bool ok = refused >= 10 && RegisterWindowMessageW(L"NotifyProduct") == known;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal counts as a failure too, not just a nonzero exit code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(Messages, BroadcastReachesEveryWindow)
{
    HWND a = make(), b = make(L"TestPlain");
    pump();
    UINT notify = RegisterWindowMessageW(L"NotifyBroadcastTest");
    PostMessageW(HWND_BROADCAST, notify, 0, 0);
    auto got = only(pump(), notify, notify);
    ASSERT_EQ(got.size(), 2u);
    // Both windows get the message, in either order.
    EXPECT_TRUE((got[0].window == a && got[1].window == b) || (got[0].window == b && got[1].window == a));
}

TEST_F(Messages, SendMessageFromAnotherThreadIsRefused)
{
    HWND w = make();
    // Starts at 1 so that the 0 of the refusal can be told from a result never written.
    LRESULT result = 1;
    DWORD error = 0;
    std::thread other([&] {
        result = SendMessageW(w, WM_USER, 0, 0);
        // The last error is kept per thread, so it is read on the thread that made the call.
        error = GetLastError();
    });
    other.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(Messages, TimeFunctionsAnswerSuccess)
{
    EXPECT_EQ(timeBeginPeriod(1), static_cast<UINT>(TIMERR_NOERROR));
    EXPECT_EQ(timeEndPeriod(1), static_cast<UINT>(TIMERR_NOERROR));
}

} // namespace

namespace {

// A broadcast of a registered name leaves the process. The child spells the name in lower case and
// still reaches the parent's window, since both spellings have one number.
TEST_F(Messages, RegisteredBroadcastsReachTheProgramsOtherProcesses)
{
    HWND w = make();
    pump();
    UINT notify = RegisterWindowMessageW(L"NotifyCrossProcessTest");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A second start: it knows the name, not the running window.
        PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"notifycrossprocesstest"), 0, ::getpid());
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Other runs of this test on the machine may broadcast too: the child's
    // process id tells its message apart.
    std::vector<Seen> got;
    // The message comes by way of another process and may lag behind the child's exit, so the
    // queue is polled for at least two seconds.
    for (int i = 0; i < 400 && got.empty(); ++i) {
        for (const Seen& s : only(pump(), notify, notify))
            if (s.lparam == child)
                got.push_back(s);
        if (got.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Exactly one copy: the broadcast must not arrive twice for a single window.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, w);
}

} // namespace
