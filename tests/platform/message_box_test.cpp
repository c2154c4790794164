#include "platform/src/message_box.h"

#include "win/dialogs.h"
#include "win/log_hook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The core answers boxes itself; the window layer only presents them. This
// program links no window layer, so no presenter is installed but the
// test's own.
struct MessageBoxCore : ::testing::Test
{
    void SetUp() override
    {
        previous = platform::set_log_hook([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override
    {
        platform::set_message_box_presenter(nullptr);
        platform::set_message_box_chooser(nullptr);
        platform::set_log_hook(previous);
    }

    platform::LogHook previous;
    std::vector<std::string> lines;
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
    platform::set_message_box_chooser([](const std::wstring&, const std::wstring&, UINT) { return IDCANCEL; });
    EXPECT_EQ(MessageBoxW(nullptr, L"Quit?", L"Game", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_TRUE(gShown.empty());
    EXPECT_EQ(lines.size(), 1u);
}

} // namespace
