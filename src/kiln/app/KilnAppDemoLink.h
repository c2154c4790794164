#pragma once
// What the application object asks of the command line, the demo recorder
// and player and the registry settings, which live in classes of their own.
// The application calls through this link; with none installed a run parses
// no command line, records nothing and reads no registry settings.

#include "windows.h"

#include <string>

namespace Kiln {

class KilnAppBase;

// One deferred window message.
struct QueuedMessage
{
    HWND mWindow = nullptr;
    UINT mMessage = 0;
    WPARAM mWParam = 0;
    LPARAM mLParam = 0;
};

class KilnAppDemoLink
{
public:
    virtual ~KilnAppDemoLink() = default;

    virtual void ParseCommandLine(KilnAppBase& app) = 0;
    // False with the text to show when the demo cannot be played.
    virtual bool OpenDemoFile(KilnAppBase& app, std::string& error) = 0;
    // The first command and the display settings of a played demo.
    virtual void ReadDisplaySettings(KilnAppBase& app) = 0;
    virtual void WriteDemoFile(KilnAppBase& app) = 0;
    // A developer's snapshot (Ctrl+Alt+D): marks the point in the stream
    // (command 31), then writes the file; recording goes on.
    virtual void WriteDemoSnapshot(KilnAppBase& app) = 0;

    virtual void RecordMessage(KilnAppBase& app, const QueuedMessage& message) = 0;
    virtual void RecordFrameMarker(KilnAppBase& app) = 0;
    virtual void RecordStepLength(KilnAppBase& app, int milliseconds) = 0;
    virtual void RecordDisplaySettings(KilnAppBase& app) = 0;
    // Mouse entering (true) or leaving the window.
    virtual void RecordMouseInWindow(KilnAppBase& app, bool inside) = 0;
    // Replays the commands due at the current update count and sets the
    // application's next-command update number.
    virtual void ReplayDemoCommands(KilnAppBase& app) = 0;
    // A character typed during playback (the playback keys).
    virtual void PlaybackKey(KilnAppBase& app, wchar_t character) = 0;
    // Whether a replayed command is due before the next update may run.
    virtual bool IsCommandDue(KilnAppBase& app) = 0;
    // The run's seed: the recorded one while playing, else the fresh one.
    virtual unsigned SeedRandomNumbers(KilnAppBase& app, unsigned freshSeed) = 0;
    virtual void SetDemoSuspended(KilnAppBase& app, bool suspended) = 0;
    // Outside text (the clipboard): recorded, or replaced by the recorded
    // text while playing.
    virtual void RecordOrReplayText(KilnAppBase& app, std::string& text) = 0;

    virtual void LoadSettingsFromRegistry(KilnAppBase& app) = 0;
    virtual void SaveSettingsToRegistry(KilnAppBase& app) = 0;
    // A text value under the application's key; the name may hold a sub-key.
    virtual void WriteRegistryText(KilnAppBase& app, const std::string& name, const std::string& text) = 0;
};

} // namespace Kiln
