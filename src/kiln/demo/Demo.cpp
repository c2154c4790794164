/*
 * Records a run as a stream of bits and plays it back in step with the host's update count. Each
 * command is a header (updates since the previous command, a short or long flag, a code) followed
 * by its payload. While recording, the Record methods append commands; while playing,
 * ReplayDemoCommands decodes those that are due and passes input to the host, but leaves recorded
 * data for the reader that asks for it. Both directions advance the same stream update and last
 * mouse position, so each payload must be read with exactly the widths and order it was written
 * in.
 */
#include "kiln/demo/Demo.h"

#include "kiln/base/RandomNumbers.h"
#include "windows.h"

#include <atomic>

namespace Kiln {

namespace {
std::atomic<Demo::ApplicationDemoLookup> gApplicationDemoLookup{nullptr};
}

Demo* Demo::GetApplicationDemo()
{
    // Loaded once, so the pointer tested is the pointer called even if another thread stores a new
    // one in between. Without a lookup there is no application demo.
    const ApplicationDemoLookup lookup = gApplicationDemoLookup.load();
    return lookup != nullptr ? lookup() : nullptr;
}

void Demo::SetApplicationDemoLookup(ApplicationDemoLookup lookup)
{
    gApplicationDemoLookup.store(lookup);
}

// Recording and playing exclude each other: switching one on switches the other off, while
// switching one off leaves the other as it is.
void Demo::SetRecording(bool on)
{
    m_recording = on;
    if (on)
        m_playing = false;
}

void Demo::SetPlaying(bool on)
{
    m_playing = on;
    if (on)
        m_recording = false;
}

void Demo::Stop()
{
    m_recording = false;
    m_playing = false;
}

unsigned Demo::SeedRandomNumbers(unsigned freshSeed)
{
    // Playback ignores the fresh seed and keeps the stored one, so both generators below start as
    // they did in the recorded run. The return value is the seed really used.
    if (!m_playing)
        m_seed = freshSeed;
    SeedRandom(m_seed);
    platform::srand(m_seed);
    return m_seed;
}

// Window and input messages are no longer recorded once shutdown is requested; frames, registry
// results and data blocks ask CanRecord alone.
bool Demo::CanRecordMessage() const
{
    return CanRecord() && !m_host.IsShutdownRequested();
}

void Demo::WriteDemoUpdateDelta()
{
    const int update = m_host.GetUpdateCount();
    int delta = update > m_demoUpdate ? update - m_demoUpdate : 0;
    // The delta field has four bits, so longer gaps are bridged by fillers of 15 updates each.
    // From update 100 to 140 the delta is 40: two fillers bring the stream to 130, and the command
    // itself carries the remaining 10.
    while (delta > 15) {
        m_buffer.AppendBits(15, 4);
        m_buffer.AppendBits(0, 1);
        m_buffer.AppendBits(DemoCode::Filler, 5);
        m_demoUpdate += 15;
        delta -= 15;
    }
    m_buffer.AppendBits(static_cast<uint32_t>(delta), 4);
    // The stream's update never moves back: when the host's count is lower, a delta of 0 is
    // written and the old value stays.
    m_demoUpdate = update > m_demoUpdate ? update : m_demoUpdate;
}

// Writes only the header of a long command, 10 bits with a code of 0 to 31. The caller must append
// the payload straight after it, before another command is written.
void Demo::WriteLong(int code)
{
    WriteDemoUpdateDelta();
    m_buffer.AppendBits(0, 1);
    m_buffer.AppendBits(static_cast<uint32_t>(code), 5);
}

// The short header takes 6 bits instead of 10, with room for two codes; it serves the frequent
// relative moves and the mouse buttons.
void Demo::WriteShort(int code)
{
    WriteDemoUpdateDelta();
    m_buffer.AppendBits(1, 1);
    m_buffer.AppendBits(static_cast<uint32_t>(code), 1);
}

// The stream is stored in whole bytes, so up to seven zero bits follow the
// last command. Every command takes at least ten bits (a delta, the short
// flag and a code with its payload), so a shorter rest is padding, not a
// command: read as one it would replay a mouse move to (0, 0) at the end.
static constexpr int kShortestCommandBits = 10;

bool Demo::StreamExhausted() const
{
    return m_buffer.ReadBitsLeft() < kShortestCommandBits;
}

bool Demo::ReadDemoCommand()
{
    // A header is read once and then held until someone takes the command, so repeated calls do
    // not add its delta again. When the stream has run out, the result is false and m_needCommand
    // stays true, which tells that case from a command that is held but not due.
    if (m_needCommand) {
        if (StreamExhausted())
            return false;
        m_demoUpdate += static_cast<int>(m_buffer.ReadBits(4, false));
        m_commandShort = m_buffer.ReadBits(1, false) != 0;
        m_commandCode = static_cast<int>(m_buffer.ReadBits(m_commandShort ? 1 : 5, false));
        m_needCommand = false;
    }
    return m_demoUpdate == m_host.GetUpdateCount();
}

bool Demo::IsDataCommand() const
{
    // The flag is tested too, because short and long codes are separate sets and a bare number
    // does not tell them apart.
    return !m_commandShort &&
           (m_commandCode == DemoCode::RegistryRead || m_commandCode == DemoCode::RegistryWrite ||
            m_commandCode == DemoCode::HttpTransfer || m_commandCode == DemoCode::DataBlock);
}

bool Demo::IsCommandDue()
{
    // The order matters: ReadDemoCommand may consume a header, so it is not reached while playback
    // is off or suspended.
    return m_playing && !m_suspended && ReadDemoCommand() && !IsDataCommand();
}

bool Demo::TakeCommand(bool isShort, int code)
{
    // On a mismatch the command stays held for whoever it belongs to. On a match only the header
    // is used up: the caller must read the whole payload next, or the following header would be
    // read from the middle of it.
    if (!ReadDemoCommand() || m_commandShort != isShort || m_commandCode != code)
        return false;
    m_needCommand = true;
    return true;
}

void Demo::ReplayDemoCommands()
{
    if (!m_playing || m_suspended)
        return;
    // The end is tested only between commands. With a header held, its payload may be shorter than
    // a whole command, such as the 8 bits of a key, and must still be played.
    if (m_needCommand && StreamExhausted()) {
        m_playing = false;
        return;
    }
    while (m_playing && !m_host.IsShutdownRequested()) {
        const bool due = ReadDemoCommand();
        // A held command whose update has already passed. The m_needCommand test keeps an
        // exhausted stream, which has no command at all, from counting as overdue.
        const bool overdue = !m_needCommand && m_demoUpdate < m_host.GetUpdateCount();
        if (!due && !overdue)
            break;
        // A data command waits for the reader that asks for the same data in
        // this update. One left over from an earlier update was never asked
        // for: the run is out of step, and passing over it keeps the rest of
        // the stream readable.
        if (due && IsDataCommand())
            break;
        // Marked as taken before the replay. ReplayCommand reads the payload before it calls the
        // host, so the stream stands at the next header if the host comes back into this class.
        m_needCommand = true;
        ReplayCommand();
    }
}

namespace {

int Signed(uint32_t bits)
{
    return static_cast<int32_t>(bits);
}

// Bytes of a recorded block; a count beyond the stream stops at its end, so
// a damaged count cannot ask for more memory than the stream holds.
std::vector<uint8_t> ReadBytes(Buffer& buffer, uint32_t count)
{
    std::vector<uint8_t> bytes;
    // Bit reads, not byte reads: a byte read at a partial last byte does not
    // move, and the end would never come.
    for (uint32_t i = 0; i < count && !buffer.ReadFinished(); ++i)
        bytes.push_back(static_cast<uint8_t>(buffer.ReadBits(8, false)));
    return bytes;
}

} // namespace

void Demo::SkipRegistryRead()
{
    // Mirrors RecordRegistryRead: a failed read has just its result bit, a successful one also a
    // type, a length and that many bytes.
    if (m_buffer.ReadBits(1, false)) {
        m_buffer.ReadInt32();
        ReadBytes(m_buffer, m_buffer.ReadInt32());
    }
}

// Reads the payload of the command whose header was just taken. The bits must be consumed even if
// nobody wants the command, since the next header starts right behind them.
void Demo::ReplayCommand()
{
    DemoCommand command;
    command.isShort = m_commandShort;
    command.code = m_commandCode;
    if (m_commandShort) {
        // Relative moves add to the last position: from (100, 50), a move of -5 and 3 gives (95,
        // 53). A button has no position of its own and is reported at the last one.
        if (m_commandCode == DemoCode::RelativeMove) {
            m_lastX += Signed(m_buffer.ReadBits(6, true));
            m_lastY += Signed(m_buffer.ReadBits(6, true));
        } else {
            command.down = m_buffer.ReadBits(1, false) != 0;
            command.value = Signed(m_buffer.ReadBits(3, true));
        }
        command.x = m_lastX;
        command.y = m_lastY;
        m_host.ReplayDemoCommand(command);
        return;
    }
    switch (m_commandCode) {
    case DemoCode::AbsoluteMove:
        // The new position also becomes the base for the relative moves that follow.
        m_lastX = static_cast<int>(m_buffer.ReadBits(12, false));
        m_lastY = static_cast<int>(m_buffer.ReadBits(12, false));
        command.x = m_lastX;
        command.y = m_lastY;
        break;
    case DemoCode::Focus:
        command.value = static_cast<int>(m_buffer.ReadBits(1, false));
        break;
    case DemoCode::Minimised:
        command.value = m_buffer.ReadFlag() ? 1 : 0;
        break;
    case DemoCode::KeyDown:
    case DemoCode::KeyUp:
        command.value = static_cast<int>(m_buffer.ReadBits(8, false));
        break;
    case DemoCode::Character:
        // The first bit chooses the width, 1 for 16 bits and 0 for 8. RecordCharacter writes the
        // 16-bit form.
        command.value = static_cast<int>(m_buffer.ReadBits(m_buffer.ReadBits(1, false) ? 16 : 8, false));
        break;
    case DemoCode::Close:
    case DemoCode::MouseEntered:
    case DemoCode::MouseTrackingLeft:
        break;
    case DemoCode::MouseLeft:
        command.x = m_lastX;
        command.y = m_lastY;
        break;
    case DemoCode::MouseWheel:
        command.value = Signed(m_buffer.ReadBits(8, true));
        break;
    case DemoCode::DisplaySettings: {
        // The fields must stay in the order of RecordDisplaySettings, as nothing in the stream
        // names them.
        DemoDisplaySettings& d = command.display;
        d.windowed = m_buffer.ReadFlag();
        d.refreshRate = m_buffer.ReadByteValue();
        d.fullSizeWidth = static_cast<int32_t>(m_buffer.ReadInt32());
        d.fullSizeHeight = static_cast<int32_t>(m_buffer.ReadInt32());
        d.width = static_cast<int32_t>(m_buffer.ReadInt32());
        d.height = static_cast<int32_t>(m_buffer.ReadInt32());
        d.offsetX = static_cast<int32_t>(m_buffer.ReadInt32());
        d.offsetY = static_cast<int32_t>(m_buffer.ReadInt32());
        d.narrowArea = m_buffer.ReadFlag();
        break;
    }
    case DemoCode::MouseHover:
        // A hover carries its own position and leaves the last one alone, as RecordMouseHover
        // does; changing it here would shift every relative move up to the next absolute one.
        command.x = static_cast<int>(m_buffer.ReadBits(12, false));
        command.y = static_cast<int>(m_buffer.ReadBits(12, false));
        break;
    case DemoCode::StepLength:
        command.value = static_cast<int32_t>(m_buffer.ReadInt32());
        break;
    // Data commands reach here only when their reader never asked for them.
    case DemoCode::RegistryRead:
        // The data cases return instead of breaking, so their payload is passed over and the host
        // hears nothing of them.
        SkipRegistryRead();
        return;
    case DemoCode::RegistryWrite:
        m_buffer.ReadBits(1, false);
        return;
    case DemoCode::DataBlock:
        ReadBytes(m_buffer, m_buffer.ReadInt32());
        return;
    case DemoCode::HttpTransfer:
        SkipHttpTransfer();
        return;
    default:
        // Frames and fillers end here: they have no payload, and their delta was already added
        // when the header was read.
        return;
    }
    m_host.ReplayDemoCommand(command);
}

void Demo::RecordFrame()
{
    if (CanRecord())
        WriteLong(DemoCode::Frame);
}

void Demo::RecordStepLength(int milliseconds)
{
    if (!CanRecord())
        return;
    WriteLong(DemoCode::StepLength);
    m_buffer.AppendInt32(static_cast<uint32_t>(milliseconds));
}

void Demo::RecordDisplaySettings(const DemoDisplaySettings& d)
{
    if (!CanRecord())
        return;
    WriteLong(DemoCode::DisplaySettings);
    m_buffer.AppendFlag(d.windowed);
    m_buffer.AppendByte(d.refreshRate);
    for (int32_t v : {d.fullSizeWidth, d.fullSizeHeight, d.width, d.height, d.offsetX, d.offsetY})
        m_buffer.AppendInt32(static_cast<uint32_t>(v));
    m_buffer.AppendFlag(d.narrowArea);
}

void Demo::RecordFocus(bool hasFocus)
{
    if (!CanRecordMessage())
        return;
    WriteLong(DemoCode::Focus);
    m_buffer.AppendBits(hasFocus ? 1 : 0, 1);
}

void Demo::RecordKeyDown(int key)
{
    if (!CanRecordMessage())
        return;
    WriteLong(DemoCode::KeyDown);
    m_buffer.AppendBits(static_cast<uint32_t>(key), 8);
}

void Demo::RecordKeyUp(int key)
{
    if (!CanRecordMessage())
        return;
    WriteLong(DemoCode::KeyUp);
    m_buffer.AppendBits(static_cast<uint32_t>(key), 8);
}

void Demo::RecordCharacter(wchar_t character)
{
    if (!CanRecordMessage())
        return;
    WriteLong(DemoCode::Character);
    m_buffer.AppendBits(1, 1);
    m_buffer.AppendBits(static_cast<uint32_t>(character), 16);
}

void Demo::RecordMousePosition(int x, int y)
{
    // An unchanged position writes nothing.
    if (!CanRecordMessage() || (x == m_lastX && y == m_lastY))
        return;
    const int dx = x - m_lastX;
    const int dy = y - m_lastY;
    // Six signed bits hold -32 to 31, so differences from -31 to 31 on both axes fit the short
    // form of 18 bits. Anything further takes the absolute form of 34 bits, with 0 to 4095 for
    // each coordinate.
    if (dx > -32 && dx < 32 && dy > -32 && dy < 32) {
        WriteShort(DemoCode::RelativeMove);
        m_buffer.AppendBits(static_cast<uint32_t>(dx), 6);
        m_buffer.AppendBits(static_cast<uint32_t>(dy), 6);
    } else {
        WriteLong(DemoCode::AbsoluteMove);
        m_buffer.AppendBits(static_cast<uint32_t>(x), 12);
        m_buffer.AppendBits(static_cast<uint32_t>(y), 12);
    }
    // Updated only when a move was written, so the next difference is measured from the position
    // that playback will have reached.
    m_lastX = x;
    m_lastY = y;
}

void Demo::RecordMouseButton(bool down, int button)
{
    if (!CanRecordMessage())
        return;
    // No position is stored with the button, so the move to where it was pressed must be recorded
    // first. The three bits are read back as a signed number, -4 to 3.
    WriteShort(DemoCode::MouseButton);
    m_buffer.AppendBits(down ? 1 : 0, 1);
    m_buffer.AppendBits(static_cast<uint32_t>(button), 3);
}

void Demo::RecordMouseWheel(int notches)
{
    if (!CanRecordMessage())
        return;
    WriteLong(DemoCode::MouseWheel);
    // Read back as a signed byte, so -128 to 127 notches survive.
    m_buffer.AppendBits(static_cast<uint32_t>(notches), 8);
}

void Demo::RecordMouseHover(int x, int y)
{
    if (!CanRecordMessage())
        return;
    WriteLong(DemoCode::MouseHover);
    m_buffer.AppendBits(static_cast<uint32_t>(x), 12);
    m_buffer.AppendBits(static_cast<uint32_t>(y), 12);
}

void Demo::RecordMouseTrackingLeft()
{
    if (CanRecordMessage())
        WriteLong(DemoCode::MouseTrackingLeft);
}

void Demo::RecordMouseEntered()
{
    if (CanRecordMessage())
        WriteLong(DemoCode::MouseEntered);
}

void Demo::RecordMouseLeft()
{
    if (CanRecordMessage())
        WriteLong(DemoCode::MouseLeft);
}

void Demo::RecordClose()
{
    if (CanRecordMessage())
        WriteLong(DemoCode::Close);
}

void Demo::RecordSnapshot()
{
    // A filler is a header alone: it brings the stream up to the current update, and playback
    // passes over it.
    if (CanRecord())
        WriteLong(DemoCode::Filler);
}

void Demo::RecordRegistryRead(bool ok, uint32_t type, const void* data, uint32_t length)
{
    if (!CanRecord())
        return;
    WriteLong(DemoCode::RegistryRead);
    m_buffer.AppendBits(ok ? 1 : 0, 1);
    if (!ok)
        return;
    m_buffer.AppendInt32(type);
    // Null data is stored with length 0, so the count always matches the bytes that follow and
    // playback does not read into the next command.
    m_buffer.AppendInt32(data ? length : 0);
    if (data && length)
        m_buffer.AppendBytes(data, static_cast<int>(length));
}

void Demo::RecordRegistryWrite(bool ok)
{
    if (!CanRecord())
        return;
    WriteLong(DemoCode::RegistryWrite);
    m_buffer.AppendBits(ok ? 1 : 0, 1);
}

// The return value tells whether a recorded read was due now, and ok whether that read had
// succeeded. Type and length are set only when both are true.
bool Demo::ReplayRegistryRead(bool& ok, uint32_t& type, void* data, uint32_t capacity, uint32_t& length)
{
    ok = false;
    if (!IsReplaying() || !TakeCommand(false, DemoCode::RegistryRead))
        return false;
    ok = m_buffer.ReadBits(1, false) != 0;
    if (!ok)
        return true;
    type = m_buffer.ReadInt32();
    length = m_buffer.ReadInt32();
    // All recorded bytes are read even if the caller's memory is smaller or null, because the
    // stream must move past them. At most capacity bytes are copied, while length still reports
    // the recorded size.
    const std::vector<uint8_t> bytes = ReadBytes(m_buffer, length);
    auto* out = static_cast<uint8_t*>(data);
    for (size_t i = 0; out && i < bytes.size() && i < capacity; ++i)
        out[i] = bytes[i];
    return true;
}

bool Demo::ReplayRegistryWrite(bool& ok)
{
    ok = false;
    if (!IsReplaying() || !TakeCommand(false, DemoCode::RegistryWrite))
        return false;
    ok = m_buffer.ReadBits(1, false) != 0;
    return true;
}

// Recording copies the buffer into the stream and leaves it unchanged; playback replaces its
// contents with the recorded block. In neither mode, or when no data block is due in this update,
// the caller's own contents stay.
void Demo::RecordOrReplayBuffer(Buffer& buffer)
{
    if (CanRecord()) {
        WriteLong(DemoCode::DataBlock);
        m_buffer.AppendInt32(static_cast<uint32_t>(buffer.DataLength()));
        if (buffer.DataLength() > 0)
            m_buffer.AppendBytes(buffer.DataPointer(), buffer.DataLength());
        return;
    }
    if (!IsReplaying() || m_host.IsClosedByMessage() || !TakeCommand(false, DemoCode::DataBlock))
        return;
    const std::vector<uint8_t> bytes = ReadBytes(m_buffer, m_buffer.ReadInt32());
    buffer.AssignBytes(bytes.data(), static_cast<int>(bytes.size()));
}

void Demo::RecordOrReplayText(std::string& text)
{
    Buffer buffer;
    // The text is put in first, so that it is there to be recorded and also there to be read back
    // when nothing is replayed.
    buffer.AppendString(text);
    RecordOrReplayBuffer(buffer);
    buffer.ResetReadPosition();
    text = buffer.TakeString();
}

std::vector<uint8_t>& Demo::NextDemoFileKey()
{
    // The counter numbers the calls, giving any_file0, any_file1 and so on. The key depends on
    // call order alone, so a playback must ask for its files in the order of the recording to meet
    // the same captures.
    int& counter = m_fileCounters["any_file"];
    const std::string key = "any_file" + std::to_string(counter);
    ++counter;
    return m_fileCaptures[key];
}

bool Demo::FindConfigText(const std::string& key, std::string& text) const
{
    // A lookup that adds no entry; when the key is unknown, the caller's text stays untouched.
    const auto found = m_textCaptures.find(key);
    if (found == m_textCaptures.end())
        return false;
    text = found->second;
    return true;
}

void Demo::SetDemoSuspended(bool suspended)
{
    // Repeating the current state must do nothing: a second suspension would save the random state
    // again, over the one that belongs to the demo.
    if (suspended == m_suspended)
        return;
    m_host.ResetTimeAccumulation();
    m_suspended = suspended;
    if (suspended) {
        SaveRandomState();
    } else {
        RestoreRandomState();
        // Brings the host back to the stream's update, so that updates made during the suspension
        // do not count as a gap in the demo.
        m_host.SetUpdateCount(m_demoUpdate);
    }
}

} // namespace Kiln
