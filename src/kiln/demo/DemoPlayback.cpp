/*
 * Turns characters typed during playback into speed, pause, step and jump state, and converts
 * between update counts and times before the end of the recording. Lasting state stays in the
 * members for the main loop to read, while one-off actions go back to the caller as a request.
 * Jump targets are absolute update counts, found by dividing milliseconds by the update interval.
 */
#include "kiln/demo/DemoPlayback.h"

#include <cstdint>
#include <cstdio>

namespace Kiln {

DemoPlaybackRequest DemoPlayback::HandleCharacter(wchar_t character, int currentUpdate, int totalUpdates,
                                                  int updateInterval)
{
    switch (character) {
    case L'+':
        speed *= 1.5;
        break;
    case L'-':
        speed /= 1.5;
        break;
    case L'=':
        speed = 1.0;
        break;
    case L'P':
    case L'p':
        paused = !paused;
        return DemoPlaybackRequest::ResetTime;
    case L'N':
    case L'n':
        jumpTarget = currentUpdate + 1;
        singleStep = true;
        break;
    case 77:
    case 109:
        fastForward = true;
        break;
    case L'L':
    case L'l':
        return DemoPlaybackRequest::ShowMarkerList;
    case L'J':
    case L'j':
        return DemoPlaybackRequest::ShowJumpToTime;
    case L'S':
    case L's':
        return DemoPlaybackRequest::ToggleSoundMute;
    case L'0':
        jumpTarget = totalUpdates;
        break;
    default:
        if (character >= L'4' && character <= L'9' && updateInterval > 0) {
            static const int before[] = {120000, 90000, 60000, 30000, 10000, 5000};
            // With 30000 updates of 10 ms, '6' picks 60000 ms, which is 6000 updates, so the
            // target is 24000.
            jumpTarget = totalUpdates - before[character - L'4'] / updateInterval;
        }
        break;
    }
    return DemoPlaybackRequest::None;
}

int DemoPlayback::JumpTargetForTimeText(const std::string& text, int totalUpdates, int updateInterval)
{
    if (updateInterval <= 0)
        return -1;
    int64_t seconds = 0;
    int64_t part = 0;
    bool digits = false;
    // The added colon closes the last part like the others: "1:30" gives 1, then 1 * 60 + 30 = 90.
    // Other characters are skipped, so "1m30" reads as 130.
    for (const char c : text + ":") {
        if (c == ':') {
            seconds = seconds * 60 + part;
            part = 0;
        } else if (c >= '0' && c <= '9') {
            part = part * 10 + (c - '0');
            digits = true;
        }
        // Hostile digit runs cannot overflow: nobody jumps beyond a year.
        if (part > 31536000 || seconds > 31536000)
            return -1;
    }
    if (!digits)
        return -1;
    // One second is added to the typed time: 90 at 10 ms per update goes back 91000 / 10 = 9100
    // updates.
    return static_cast<int>(totalUpdates - (seconds + 1) * 1000 / updateInterval);
}

std::vector<DemoMarkerLine> DemoPlayback::MarkerLines(const std::vector<DemoMarker>& markers,
                                                      int currentUpdate, int totalUpdates, int updateInterval)
{
    std::vector<DemoMarkerLine> lines;
    for (const DemoMarker& marker : markers) {
        if (marker.update <= currentUpdate)
            continue;
        // The product is formed in 64 bits, so long recordings do not overflow. 9000 updates left
        // at 10 ms make 90000 ms, shown as (00:01:30).
        const int64_t t = static_cast<int64_t>(totalUpdates - marker.update) * updateInterval;
        char time[64];
        std::snprintf(time, sizeof time, " (%02d:%02d:%02d)", static_cast<int>(t / 3600000),
                      static_cast<int>(t / 60000 % 60), static_cast<int>(t / 1000 - (t / 60000) * 60));
        lines.push_back({marker.name + time, marker.update});
    }
    return lines;
}

} // namespace Kiln
