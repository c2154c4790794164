/*
 * Checks the playback controls as plain calculations, without a running demo: keys change speed
 * and flags, set a jump target or return a request for the caller, while typed times and markers
 * are converted between update counts and time before the end. A jump target of -1 means no jump.
 */
#include "kiln/demo/DemoPlayback.h"

#include <gtest/gtest.h>

namespace {

using Kiln::DemoPlayback;
using Kiln::DemoPlaybackRequest;

TEST(DemoPlayback, Keys)
{
    struct Case
    {
        wchar_t key;
        int jumpTarget;
        DemoPlaybackRequest request;
    };
    // Total 50,000 updates of 10 ms at update 1,000.
    const Case cases[] = {
        {L'4', 50000 - 12000, DemoPlaybackRequest::None},
        {L'9', 50000 - 500, DemoPlaybackRequest::None},
        {L'0', 50000, DemoPlaybackRequest::None},
        {L'n', 1001, DemoPlaybackRequest::None},
        {L'L', -1, DemoPlaybackRequest::ShowMarkerList},
        {L'j', -1, DemoPlaybackRequest::ShowJumpToTime},
        {L's', -1, DemoPlaybackRequest::ToggleSoundMute},
        {L'p', -1, DemoPlaybackRequest::ResetTime},
        {L'x', -1, DemoPlaybackRequest::None},
    };
    for (const Case& c : cases) {
        DemoPlayback playback;
        EXPECT_EQ(playback.HandleCharacter(c.key, 1000, 50000, 10), c.request) << char(c.key);
        EXPECT_EQ(playback.jumpTarget, c.jumpTarget) << char(c.key);
    }

    DemoPlayback playback;
    // Each plus multiplies the speed by 1.5, so two give 2.25; minus divides by the same factor
    // and equals returns to 1.
    playback.HandleCharacter(L'+', 0, 0, 10);
    playback.HandleCharacter(L'+', 0, 0, 10);
    EXPECT_DOUBLE_EQ(playback.speed, 2.25);
    playback.HandleCharacter(L'-', 0, 0, 10);
    EXPECT_DOUBLE_EQ(playback.speed, 1.5);
    playback.HandleCharacter(L'=', 0, 0, 10);
    EXPECT_DOUBLE_EQ(playback.speed, 1.0);
    playback.HandleCharacter(L'n', 5, 0, 10);
    EXPECT_TRUE(playback.singleStep);
    playback.HandleCharacter(77, 5, 0, 10);
    EXPECT_TRUE(playback.fastForward);
    playback.HandleCharacter(L'p', 0, 0, 10);
    EXPECT_TRUE(playback.paused);
}

TEST(DemoPlayback, JumpToTimeText)
{
    // The target lies one second earlier than the text says: 1:30 is 9,000 updates, plus 100 for
    // that second, so 50,000 - 9,100 = 40,900.
    const std::pair<const char*, int> cases[] = {
        {"1:30", 40900}, {"90", 40900}, {"0:01:30", 40900},           {"0", 49900},
        {"", -1},        {"abc", -1},   {"99999999999999999999", -1},
    };
    for (const auto& [text, target] : cases)
        EXPECT_EQ(DemoPlayback::JumpTargetForTimeText(text, 50000, 10), target) << text;
    // With a step length of zero no update count can be worked out.
    EXPECT_EQ(DemoPlayback::JumpTargetForTimeText("5", 50000, 0), -1);
}

TEST(DemoPlayback, MarkerLinesShowTheTimeBeforeTheEnd)
{
    const std::vector<Kiln::DemoMarker> markers = {{"start", 10}, {"boss", 100}, {"end", 370000}};
    // The marker at 10 is dropped because playback is already at 50. For boss, 369,900 updates of
    // 10 ms remain, which is 3,699 seconds or 01:01:39.
    const auto lines = DemoPlayback::MarkerLines(markers, 50, 370000, 10);
    const std::vector<Kiln::DemoMarkerLine> expected = {{"boss (01:01:39)", 100}, {"end (00:00:00)", 370000}};
    EXPECT_EQ(lines, expected);
}

} // namespace
