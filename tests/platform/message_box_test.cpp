#include "platform/src/message_box.h"

#include "win/dialogs.h"
#include "win/log_hook.h"
#include "win/sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The core answers boxes itself; the window layer only presents them. This
// program links no window layer, so no presenter is installed but the
// test's own.
struct MessageBoxCore : ::testing::Test
{
    void SetUp() override
    {
        previous = platform::set_log_hook([this](const std::string& line) {
            std::lock_guard<std::mutex> guard(lines_lock);
            lines.push_back(line);
        });
    }
    void TearDown() override
    {
        platform::set_message_box_thread(0);
        platform::set_message_box_presenter(nullptr);
        platform::set_message_box_chooser(nullptr);
        platform::set_log_hook(previous);
    }

    platform::LogHook previous;
    std::mutex lines_lock;
    std::vector<std::string> lines;

    std::vector<std::string> logged()
    {
        std::lock_guard<std::mutex> guard(lines_lock);
        return lines;
    }
};

std::vector<std::wstring> gShown;

int ShowAsNo(const std::wstring& text, const std::wstring&, UINT)
{
    gShown.push_back(text);
    return IDNO;
}

int CannotShow(const std::wstring& text, const std::wstring&, UINT)
{
    gShown.push_back(text);
    return -1;
}

TEST_F(MessageBoxCore, WithoutAPresenterABoxIsLoggedAndTakesItsDefault)
{
    EXPECT_EQ(MessageBoxA(nullptr, "Disk full", "Save", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, L"Quit?", nullptr, MB_YESNO), IDYES);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Message box \"Save\": Disk full");
    EXPECT_EQ(lines[1], "Message box \"Error\": Quit?");
}

TEST_F(MessageBoxCore, APresenterAnswersAndIsNotLogged)
{
    gShown.clear();
    platform::set_message_box_presenter(&ShowAsNo);
    EXPECT_EQ(MessageBoxW(nullptr, L"Quit?", L"Game", MB_YESNO), IDNO);
    EXPECT_EQ(gShown, std::vector<std::wstring>{L"Quit?"});
    EXPECT_TRUE(lines.empty());

    // A box the presenter cannot show (no display) falls back to the log.
    platform::set_message_box_presenter(&CannotShow);
    EXPECT_EQ(MessageBoxW(nullptr, L"Quit?", L"Game", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(MessageBoxCore, AChooserWinsOverThePresenter)
{
    gShown.clear();
    platform::set_message_box_presenter(&ShowAsNo);
    platform::set_message_box_chooser(
        [](const std::wstring&, const std::wstring&, UINT) { return IDCANCEL; });
    EXPECT_EQ(MessageBoxW(nullptr, L"Quit?", L"Game", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_TRUE(gShown.empty());
    EXPECT_EQ(lines.size(), 1u);
}

// Boxes raised on a loader thread while a main thread pumps them.
std::atomic<DWORD> gPresentedOn{0};
std::atomic<int> gPresented{0};

int ShowOnMainAsNo(const std::wstring&, const std::wstring&, UINT)
{
    gPresentedOn = GetCurrentThreadId();
    ++gPresented;
    return IDNO;
}

// Pumps this (the main) thread's boxes until the future is ready.
template <typename T> T pump_until(std::future<T>& result)
{
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        platform::serve_message_boxes();
    return result.get();
}

TEST_F(MessageBoxCore, ALoaderThreadsBoxIsShownByTheMainThreadsPumpAndItsAnswerWaitedFor)
{
    gPresentedOn = 0;
    gPresented = 0;
    platform::set_message_box_presenter(&ShowOnMainAsNo);
    platform::set_message_box_thread(GetCurrentThreadId());
    DWORD loader = 0;
    std::future<int> answer = std::async(std::launch::async, [&loader] {
        loader = GetCurrentThreadId();
        return MessageBoxW(nullptr, L"Retry the load?", L"Loader", MB_YESNO);
    });
    EXPECT_EQ(pump_until(answer), IDNO);
    EXPECT_EQ(gPresentedOn.load(), GetCurrentThreadId());
    EXPECT_NE(gPresentedOn.load(), loader);
    EXPECT_EQ(gPresented.load(), 1);
    EXPECT_TRUE(logged().empty());

    // The main thread's own boxes are shown at once.
    EXPECT_EQ(MessageBoxW(nullptr, L"Quit?", L"Game", MB_YESNO), IDNO);
    EXPECT_EQ(gPresented.load(), 2);
}

TEST_F(MessageBoxCore, EvenAOneButtonBoxHoldsTheLoaderUntilTheMainThreadShowsIt)
{
    // MessageBox blocks its caller: a loader's report is seen before the
    // loader goes on (or gives up).
    gPresented = 0;
    gPresentedOn = 0;
    platform::set_message_box_presenter(&ShowOnMainAsNo);
    platform::set_message_box_thread(GetCurrentThreadId());
    std::future<int> answer = std::async(
        std::launch::async, [] { return MessageBoxA(nullptr, "File :tex/wall not found!", "Error", MB_OK); });
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
    EXPECT_EQ(gPresented.load(), 0);
    EXPECT_EQ(pump_until(answer), IDNO) << "the presenter's answer";
    EXPECT_EQ(gPresented.load(), 1);
    EXPECT_EQ(gPresentedOn.load(), GetCurrentThreadId());
    EXPECT_TRUE(logged().empty());
}

int CannotShowOnMain(const std::wstring&, const std::wstring&, UINT)
{
    ++gPresented;
    return -1;
}

TEST_F(MessageBoxCore, AHandedBoxTheMainThreadCannotShowIsLoggedThere)
{
    gPresented = 0;
    platform::set_message_box_presenter(&CannotShowOnMain);
    platform::set_message_box_thread(GetCurrentThreadId());
    std::future<int> answer = std::async(std::launch::async, [] {
        return MessageBoxW(nullptr, L"Keep going?", L"Loader", MB_YESNO | MB_DEFBUTTON2);
    });
    EXPECT_EQ(pump_until(answer), IDNO);
    EXPECT_EQ(gPresented.load(), 1);
    EXPECT_EQ(logged(), std::vector<std::string>{"Message box \"Loader\": Keep going?"});
}

TEST_F(MessageBoxCore, AStoppedMainThreadLeavesNoLoaderWaiting)
{
    gPresented = 0;
    platform::set_message_box_presenter(&ShowOnMainAsNo);
    platform::set_message_box_thread(GetCurrentThreadId());

    // Two loaders wait for their boxes when the pump ends: whether a box
    // was queued before the stop or raised after it, it is logged and
    // answered with its default.
    std::future<int> report = std::async(
        std::launch::async, [] { return MessageBoxW(nullptr, L"Missing texture", L"Error", MB_OK); });
    std::future<int> waiting = std::async(std::launch::async, [] {
        return MessageBoxW(nullptr, L"Retry?", L"Loader", MB_RETRYCANCEL | MB_DEFBUTTON2);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::message_box_thread_stopped();
    ASSERT_EQ(report.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(report.get(), IDOK);
    EXPECT_EQ(waiting.get(), IDCANCEL);
    std::vector<std::string> lines = logged();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Message box \"Error\": Missing texture",
                                               "Message box \"Loader\": Retry?"}));

    // Boxes raised after the stop are logged where they are raised.
    std::future<int> later =
        std::async(std::launch::async, [] { return MessageBoxW(nullptr, L"Quit?", L"Loader", MB_YESNO); });
    ASSERT_EQ(later.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(later.get(), IDYES);
    platform::serve_message_boxes();
    EXPECT_EQ(gPresented.load(), 0);
    lines = logged();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "Message box \"Loader\": Quit?");

    // Another thread's stop does not end the main thread's service.
    platform::set_message_box_thread(GetCurrentThreadId());
    std::thread([] { platform::message_box_thread_stopped(); }).join();
    std::future<int> served =
        std::async(std::launch::async, [] { return MessageBoxW(nullptr, L"Retry?", L"Loader", MB_YESNO); });
    EXPECT_EQ(pump_until(served), IDNO);
    EXPECT_EQ(gPresented.load(), 1);
}

TEST_F(MessageBoxCore, AMainThreadThatDoesNotPumpIsWaitedForOnlySoLong)
{
    // The main thread joins its loader instead of pumping: the loader takes
    // its box back after the hand-off wait, logs it and goes on.
    gPresented = 0;
    platform::set_message_box_presenter(&ShowOnMainAsNo);
    platform::set_message_box_thread(GetCurrentThreadId());
    const auto previous = platform::set_message_box_handoff_wait(std::chrono::milliseconds(50));
    int answer = 0;
    std::thread loader([&answer] { answer = MessageBoxW(nullptr, L"Retry?", L"Loader", MB_YESNO); });
    loader.join();
    platform::set_message_box_handoff_wait(previous);
    EXPECT_EQ(answer, IDYES);
    platform::serve_message_boxes(); // nothing left queued
    EXPECT_EQ(gPresented.load(), 0);
    EXPECT_EQ(logged(), std::vector<std::string>{"Message box \"Loader\": Retry?"});
}

TEST_F(MessageBoxCore, WithoutAMainThreadTheBoxStaysOnTheAskingThread)
{
    gPresentedOn = 0;
    platform::set_message_box_presenter(&ShowOnMainAsNo);
    DWORD loader = 0;
    int answer = 0;
    std::thread([&] {
        loader = GetCurrentThreadId();
        answer = MessageBoxW(nullptr, L"Retry?", L"Loader", MB_YESNO);
    }).join();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(gPresentedOn.load(), loader);
    // Headless (no display, so no main thread serves boxes and the presenter
    // cannot show one) a loader's box is logged where it is raised.
    platform::set_message_box_presenter(&CannotShow);
    std::thread([&] { answer = MessageBoxW(nullptr, L"Missing file", L"Loader", MB_OKCANCEL); }).join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(logged(), std::vector<std::string>{"Message box \"Loader\": Missing file"});
}

} // namespace
