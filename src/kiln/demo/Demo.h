#pragma once
// Demo recording and playback: one ordered bit stream of numbered commands
// (input messages at the update in which they were handled, frame markers,
// step lengths, display settings, registry results, synchronised data) plus
// tables of captured configuration texts and data-file contents, written to
// a demo file and played back so that a run can be reproduced update for
// update. The application owns one Demo and forwards to it; main thread only
// (the cursor thread may read LastMouseX/Y without locking).

#include "kiln/base/Buffer.h"
#include "kiln/demo/DemoHost.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiln {

namespace DemoCode {
// Short command codes.
constexpr int RelativeMove = 0;
constexpr int MouseButton = 1;
// Long command codes.
constexpr int AbsoluteMove = 0;
constexpr int Focus = 1;
constexpr int Minimised = 2;
constexpr int KeyDown = 3;
constexpr int KeyUp = 4;
constexpr int Character = 5;
constexpr int Close = 6;
constexpr int MouseEntered = 7;
constexpr int MouseLeft = 8;
constexpr int Frame = 9;
constexpr int RegistryRead = 11;
constexpr int RegistryWrite = 12;
constexpr int HttpTransfer = 14;
constexpr int DataBlock = 15;
constexpr int MouseWheel = 18;
constexpr int DisplaySettings = 20;
constexpr int MouseHover = 21;
constexpr int MouseTrackingLeft = 22;
constexpr int StepLength = 23;
constexpr int Filler = 31;
} // namespace DemoCode

struct DemoMarker
{
    std::string name;
    int update = 0;
    bool operator==(const DemoMarker&) const = default;
};

class Demo
{
public:
    static constexpr uint32_t FileMagic = 0x42BEEF78;
    static constexpr int32_t FileVersion = 3;

    // The host must outlive the demo.
    explicit Demo(DemoHost& host) : m_host(host) {}
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // The demo of the running application, null when there is none. The
    // application installs the lookup, since the demo it records or plays
    // can change while it runs; classes below the application (the HTTP
    // transfer) record into and replay from that demo.
    using ApplicationDemoLookup = Demo* (*)();
    static Demo* GetApplicationDemo();
    static void SetApplicationDemoLookup(ApplicationDemoLookup lookup);

    bool IsRecording() const { return m_recording; }
    bool IsPlaying() const { return m_playing; }
    bool IsSuspended() const { return m_suspended; }
    // Recording and playing exclude each other: turning one on turns the other off.
    void SetRecording(bool on);
    void SetPlaying(bool on);
    // Stops recording and playing both.
    void Stop();

    const std::string& GetBaseName() const { return m_baseName; }
    void SetBaseName(const std::string& name) { m_baseName = name; }
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }

    // The seed of this run: the recorded one while playing, otherwise
    // `freshSeed` (which a recording stores in its file). Seeds the framework's
    // generator and the runtime's rand with it and returns it. Only playback
    // repeats a seed; a recorded run keeps the variety of a fresh one.
    unsigned SeedRandomNumbers(unsigned freshSeed);
    unsigned GetRandomSeed() const { return m_seed; }

    // Opens and checks the demo file for playback; on failure `error` says
    // why (missing file, bad magic or version, other product version,
    // truncated or damaged contents) and nothing of the demo has changed.
    bool OpenDemoFile(std::string& error);
    // Writes the demo file while recording, keeping the previous file with
    // "prev_" in front of its name. Failures are swallowed: a demo is never
    // worth a failed run.
    void WriteDemoFile();

    // Command header for the current update: the delta with fillers, which
    // makes the current update the last written one. The caller appends the
    // short flag, the code and the payload.
    void WriteDemoUpdateDelta();
    // True when the next command is due at the current update count (reading
    // its header first when one is needed).
    bool ReadDemoCommand();
    bool StreamExhausted() const;
    // Replays the commands due now (before the deferred messages). Data
    // commands (registry, data blocks, HTTP) are left for their readers,
    // which must ask for them in the update in which they were recorded.
    void ReplayDemoCommands();
    // Whether an input command is still due now; no update runs while one is.
    bool IsCommandDue();

    // Recorders; each does nothing unless recording and not suspended. The
    // message recorders also stop once shutdown was requested.
    void RecordFrame();
    void RecordStepLength(int milliseconds);
    void RecordDisplaySettings(const DemoDisplaySettings& settings);
    void RecordFocus(bool hasFocus);
    void RecordKeyDown(int key);
    void RecordKeyUp(int key);
    void RecordCharacter(wchar_t character);
    // A mouse message at the mapped position: a short relative move when
    // both axes moved by less than 32, an absolute move otherwise, nothing
    // when the position did not change.
    void RecordMousePosition(int x, int y);
    void RecordMouseButton(bool down, int button);
    void RecordMouseWheel(int notches);
    void RecordMouseHover(int x, int y);
    void RecordMouseTrackingLeft();
    void RecordMouseEntered();
    void RecordMouseLeft();
    void RecordClose();
    void RecordSnapshot();

    // Registry results: while recording they are written, while playing
    // (not suspended) they are read back; the Replay calls return false
    // when the stream holds no such command now.
    void RecordRegistryRead(bool ok, uint32_t type, const void* data, uint32_t length);
    void RecordRegistryWrite(bool ok);
    // Copies at most `capacity` recorded bytes into data; `length` becomes
    // the recorded length.
    bool ReplayRegistryRead(bool& ok, uint32_t& type, void* data, uint32_t capacity, uint32_t& length);
    bool ReplayRegistryWrite(bool& ok);
    // Whether registry calls are answered from the demo instead of the store.
    bool IsReplaying() const { return m_playing && !m_suspended; }
    // The user closed the window: replayed data is no longer asked for.
    bool IsClosedByMessageNow() const { return m_host.IsClosedByMessage(); }

    // HTTP transfer results (command 14): the transfer id, the result and the
    // content (written empty while the result is 2). Replaying answers true
    // only when the command due now is this transfer's; one of another
    // transfer stays pending for its owner.
    void RecordHttpTransfer(int32_t transferId, int result, const std::string& content);
    bool ReplayHttpTransfer(int32_t transferId, int& result, std::string& content);

    // Outside data (the clipboard): recorded as a data block, or replaced by
    // the recorded block while playing.
    void RecordOrReplayBuffer(Buffer& buffer);
    void RecordOrReplayText(std::string& text);

    // The captured contents of the next data file read through a demo stream:
    // the n-th file opened gets the n-th slot. The reference stays valid
    // until the demo file is opened again.
    std::vector<uint8_t>& NextDemoFileKey();

    // Captured configuration texts by configuration key.
    void RecordConfigText(const std::string& key, const std::string& text) { m_textCaptures[key] = text; }
    bool FindConfigText(const std::string& key, std::string& text) const;

    void SetDemoSuspended(bool suspended);

    void AddMarker(const std::string& name, int update) { m_markers.push_back({name, update}); }
    const std::vector<DemoMarker>& GetMarkers() const { return m_markers; }
    int GetTotalUpdateCount() const { return m_totalUpdateCount; }
    int GetLastMouseX() const { return m_lastX; }
    int GetLastMouseY() const { return m_lastY; }
    const Buffer& GetStream() const { return m_buffer; }
    const std::map<std::string, std::vector<uint8_t>>& GetFileCaptures() const { return m_fileCaptures; }
    const std::map<std::string, std::string>& GetTextCaptures() const { return m_textCaptures; }

    // The largest n of the files base + n + ".dmo" (0 when none); with
    // `deleteOldest`, the smallest is deleted when `limit` - 1 or more exist.
    static int FindDemoFileNumber(const std::string& base, int limit, bool deleteOldest);

private:
    bool CanRecord() const { return m_recording && !m_suspended; }
    bool CanRecordMessage() const;
    void WriteLong(int code);
    void WriteShort(int code);
    // The pending command when it has this code and is due; consumed then.
    bool TakeCommand(bool isShort, int code);
    bool IsDataCommand() const;
    void ReplayCommand();
    void SkipRegistryRead();
    // The transfer id of the pending command 14, read once (Demo_http.cpp).
    int32_t PendingHttpTransferId();
    void SkipHttpTransfer();

    DemoHost& m_host;
    bool m_recording = false;
    bool m_playing = false;
    bool m_suspended = false;
    std::string m_baseName = "kilnapp";
    std::string m_fileName;
    unsigned m_seed = 1;
    Buffer m_buffer;
    int m_totalUpdateCount = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    // Playing: the update of the pending command; recording: of the last written one.
    int m_demoUpdate = 0;
    bool m_needCommand = true;
    bool m_commandShort = false;
    int m_commandCode = 0;
    // The id read behind a pending command 14, valid while the stream's read
    // position is still where reading it left it.
    int32_t m_httpTransferId = 0;
    int m_httpTransferIdBitsLeft = -1;
    std::vector<DemoMarker> m_markers;
    std::map<std::string, int> m_fileCounters;
    std::map<std::string, std::vector<uint8_t>> m_fileCaptures;
    std::map<std::string, std::string> m_textCaptures;
};

} // namespace Kiln
