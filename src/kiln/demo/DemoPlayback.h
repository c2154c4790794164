#pragma once
// The developer controls of demo playback: speed, pause, single steps, fast
// forward and jumps to a point counted back from the end of the recording,
// plus the arithmetic of the jump-to-time and marker-list dialogs. The
// application forwards the characters typed while a demo plays back (not
// suspended) and acts on the returned request; its main loop reads the state.

#include "kiln/demo/Demo.h"

#include <string>
#include <vector>

namespace Kiln {

enum class DemoPlaybackRequest
{
    None,
    // The pause changed: restart the time accumulation.
    ResetTime,
    ShowMarkerList,
    ShowJumpToTime,
    ToggleSoundMute,
};

// One line of the marker list: its text and the update to jump to.
struct DemoMarkerLine
{
    std::string text;
    int update = 0;
    bool operator==(const DemoMarkerLine&) const = default;
};

class DemoPlayback
{
public:
    double speed = 1.0;
    bool paused = false;
    // -1: no jump under way.
    int jumpTarget = -1;
    // Run one update and draw once.
    bool singleStep = false;
    // Run to the end of the recording, drawing at most once a second.
    bool fastForward = false;

    // A character typed during playback; `updateInterval` in milliseconds.
    DemoPlaybackRequest HandleCharacter(wchar_t character, int currentUpdate, int totalUpdates,
                                        int updateInterval);

    // The jump of the dialog's "Ok": "90", "1:30" and "0:01:30" all mean 90
    // seconds before the end. Answers -1 for a text that holds no number or
    // an interval that is not positive.
    static int JumpTargetForTimeText(const std::string& text, int totalUpdates, int updateInterval);
    // Markers still ahead of the current update, with their time before the
    // end as "name (hh:mm:ss)".
    static std::vector<DemoMarkerLine> MarkerLines(const std::vector<DemoMarker>& markers, int currentUpdate,
                                                   int totalUpdates, int updateInterval);
};

} // namespace Kiln
