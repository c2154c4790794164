/*
 * Records runs against a fake host, then checks the packed stream bit by bit or plays the written
 * file back and compares what arrives. Commands are timed by the host's update count, and reads
 * from outside the program, such as registry and clipboard, go into the same recording, so
 * playback has to make those reads at the same updates and in the same order. The later tests
 * cover files that are damaged, missing, replaced or pruned, and a small demo file kept with the
 * fuzz target.
 */
#include "kiln/demo/Demo.h"

#include "kiln/demo/RegistrySettings.h"
#include "kiln_demo/DemoTestSupport.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using demo_test::FakeDemoHost;
using Kiln::Demo;
using Kiln::DemoCommand;
namespace DemoCode = Kiln::DemoCode;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Commands are compared whole, so the fields not set here must keep their defaults on the replayed
// side as well.
DemoCommand Long(int code, int value = 0)
{
    DemoCommand command;
    command.code = code;
    command.value = value;
    return command;
}

DemoCommand Mouse(bool isShort, int code, int x, int y)
{
    DemoCommand command;
    command.isShort = isShort;
    command.code = code;
    command.x = x;
    command.y = y;
    return command;
}

TEST(Demo, LongGapsAreBridgedByFillers)
{
    FakeDemoHost host;
    Demo demo(host);
    demo.SetRecording(true);
    demo.RecordFrame();
    host.updates = 40;
    demo.RecordKeyDown(0x41);

    // A copy, so that moving the read position does not touch the recorder's own stream.
    Kiln::Buffer bits = demo.GetStream();
    bits.ResetReadPosition();
    // Each pair is a value and its width in bits. A command starts with the updates since the
    // previous one in four bits, so at most 15 fit and a longer gap needs fillers: 40 = 15 + 15 +
    // 10.
    const std::vector<std::pair<uint32_t, int>> expected = {
        {0, 4},  {0, 1}, {DemoCode::Frame, 5},               // frame at update 0
        {15, 4}, {0, 1}, {DemoCode::Filler, 5},              // 15 updates, filler
        {15, 4}, {0, 1}, {DemoCode::Filler, 5},              // 15 more, filler
        {10, 4}, {0, 1}, {DemoCode::KeyDown, 5}, {0x41, 8}}; // the rest
    int bitCount = 0;
    for (const auto& [value, width] : expected) {
        EXPECT_EQ(bits.ReadBits(width, false), value) << "field at bit " << bitCount;
        bitCount += width;
    }
    EXPECT_EQ(demo.GetStream().BitCount(), bitCount);
}

TEST(Demo, MouseMovesAreRelativeOnlyWithinThirtyOnePixels)
{
    struct Case
    {
        int x, y;
        int bits; // 0 nothing, 18 relative, 34 absolute
    };
    // A move of exactly 31 on both axes, (131, 69), is still relative; 32 on a single axis, in
    // either direction, makes the command absolute.
    const Case cases[] = {{100, 100, 0}, {131, 69, 18}, {132, 100, 34}, {100, 68, 34}, {99, 99, 18}};
    for (const Case& c : cases) {
        FakeDemoHost host;
        Demo demo(host);
        demo.SetRecording(true);
        demo.RecordMousePosition(100, 100);
        const int before = demo.GetStream().BitCount();
        demo.RecordMousePosition(c.x, c.y);
        EXPECT_EQ(demo.GetStream().BitCount() - before, c.bits) << c.x << "," << c.y;
        EXPECT_EQ(demo.GetLastMouseX(), c.x);
        // A button change is recorded even where the position did not move.
        demo.RecordMousePosition(c.x, c.y);
        const int beforeButton = demo.GetStream().BitCount();
        demo.RecordMouseButton(true, -2);
        EXPECT_EQ(demo.GetStream().BitCount() - beforeButton, 4 + 1 + 1 + 1 + 3);
    }
}

TEST(Demo, NothingIsRecordedWhileSuspendedOrAfterShutdown)
{
    FakeDemoHost host;
    Demo demo(host);
    demo.SetRecording(true);
    host.updates = 5;
    demo.RecordFrame();
    demo.SetDemoSuspended(true);
    host.updates = 50;
    demo.RecordFrame();
    demo.RecordKeyDown(1);
    // Ten bits are the one frame recorded before the suspension: four for the gap, one flag and
    // five for the code.
    EXPECT_EQ(demo.GetStream().BitCount(), 10);
    demo.SetDemoSuspended(false);
    // Resuming sets the host's update count back from 50 to 5, so the next command is not recorded
    // with a gap of 45 updates.
    EXPECT_EQ(host.updates, 5) << "the updates run while suspended leave the timeline alone";
    // One reset on suspending and one on resuming.
    EXPECT_EQ(host.timeResets, 2);

    host.shutdown = true;
    demo.RecordKeyDown(1);
    EXPECT_EQ(demo.GetStream().BitCount(), 10);
    demo.RecordFrame();
    EXPECT_EQ(demo.GetStream().BitCount(), 20) << "frames still count while shutting down";
}

TEST(Demo, OnlyPlaybackRepeatsTheSeed)
{
    FakeDemoHost host;
    Demo demo(host);
    demo.SetRecording(true);
    // A recording keeps the caller's seed and stores it; during playback the same call returns the
    // stored seed instead, as the playback test shows.
    EXPECT_EQ(demo.SeedRandomNumbers(777u), 777u);
    EXPECT_EQ(demo.GetRandomSeed(), 777u);
}

class DemoFile : public demo_test::ScratchFolder
{
protected:
    // The script of a recorded run: input at given updates, frames before
    // every update, registry and clipboard reads inside the updates.
    void Record(Demo& demo, FakeDemoHost& host, Kiln::RegistrySettings& registry)
    {
        // Each recording call is paired with an entry in expected, giving the update and the
        // command playback should deliver. Frames, registry reads and clipboard text get no entry,
        // since they never reach ReplayDemoCommand.
        demo.SetRecording(true);
        demo.SetFileName(path("run.dmo"));
        seed = demo.SeedRandomNumbers(4242u);
        Kiln::DemoDisplaySettings display;
        display.windowed = false;
        display.refreshRate = 60;
        display.width = 1024;
        display.height = 768;
        display.offsetX = -3;
        display.narrowArea = true;
        demo.RecordDisplaySettings(display);
        DemoCommand displayCommand = Long(DemoCode::DisplaySettings);
        displayCommand.display = display;
        expected.emplace_back(0, displayCommand);

        // The order within an update is input, then the frame, then the update's own reads. The
        // Play helper replays due commands before it runs the body, so a changed order here would
        // put the reads in the wrong place in the stream.
        for (host.updates = 0; host.updates < 120; ++host.updates) {
            const int u = host.updates;
            if (u == 2) {
                demo.RecordFocus(true);
                expected.emplace_back(u, Long(DemoCode::Focus, 1));
                demo.RecordMousePosition(300, 200);
                expected.emplace_back(u, Mouse(false, DemoCode::AbsoluteMove, 300, 200));
                // Ten left and fifteen down is within the relative range, yet the command is
                // expected with the resulting position rather than the distance.
                demo.RecordMousePosition(290, 215);
                expected.emplace_back(u, Mouse(true, DemoCode::RelativeMove, 290, 215));
                demo.RecordMouseButton(true, -1);
                DemoCommand button = Mouse(true, DemoCode::MouseButton, 290, 215);
                button.down = true;
                button.value = -1;
                expected.emplace_back(u, button);
            }
            if (u == 7) {
                demo.RecordKeyDown(0x0D);
                // A character above 0xFF checks that more than eight bits are kept.
                demo.RecordCharacter(L'\x0416');
                demo.RecordKeyUp(0x0D);
                demo.RecordMouseWheel(-3);
                // The hover position does not become the last mouse position: the MouseLeft
                // recorded below is still expected at 290, 215.
                demo.RecordMouseHover(4000, 17);
                demo.RecordMouseTrackingLeft();
                demo.RecordMouseEntered();
                demo.RecordMouseLeft();
                expected.emplace_back(u, Long(DemoCode::KeyDown, 0x0D));
                expected.emplace_back(u, Long(DemoCode::Character, 0x0416));
                expected.emplace_back(u, Long(DemoCode::KeyUp, 0x0D));
                expected.emplace_back(u, Long(DemoCode::MouseWheel, -3));
                expected.emplace_back(u, Mouse(false, DemoCode::MouseHover, 4000, 17));
                expected.emplace_back(u, Long(DemoCode::MouseTrackingLeft));
                expected.emplace_back(u, Long(DemoCode::MouseEntered));
                expected.emplace_back(u, Mouse(false, DemoCode::MouseLeft, 290, 215));
            }
            if (u == 90) {
                demo.RecordStepLength(33);
                expected.emplace_back(u, Long(DemoCode::StepLength, 33));
                demo.AddMarker("boss", u);
            }
            // The run stops before this update's frame and body, so the count stays at 119, which
            // is also the total the file reports.
            if (u == 119) {
                demo.RecordClose();
                expected.emplace_back(u, Long(DemoCode::Close));
                break;
            }
            demo.RecordFrame();
            UpdateBody(demo, registry, u);
        }
        // Config text and file keys can be queried as soon as the file is open, before any command
        // is replayed.
        demo.RecordConfigText("app/@speed", "1.5");
        // The call returns a reference to fill while recording. Playback hands the keys out in the
        // same order, so the empty second one holds its place in the sequence.
        demo.NextDemoFileKey() = {1, 2, 3};
        demo.NextDemoFileKey() = {};
        demo.WriteDemoFile();
    }

    // What an update reads from outside the program.
    void UpdateBody(Demo& demo, Kiln::RegistrySettings& registry, int update)
    {
        if (update == 3) {
            DWORD type = 0;
            DWORD value = 0;
            DWORD length = sizeof(value);
            reads.push_back(registry.ReadRegistryValue("MusicVolume", type, &value, length) ? int(value)
                                                                                            : -1);
            // The read takes length by reference and may have changed it, so it is set again
            // before the next call.
            length = sizeof(value);
            reads.push_back(registry.ReadRegistryValue("Missing", type, &value, length) ? int(value) : -1);
            reads.push_back(registry.WriteRegistryText("Test3D\\RuntimeError", "lost") ? 1 : 0);
        }
        if (update == 50) {
            // A recording stores this text; playback overwrites it with the stored text, whatever
            // the clipboard holds by then.
            std::string clipboard = clipboardNow;
            demo.RecordOrReplayText(clipboard);
            clipboards.push_back(clipboard);
        }
    }

    unsigned seed = 0;
    std::string clipboardNow = "copied text";
    std::vector<std::pair<int, DemoCommand>> expected;
    std::vector<int> reads;
    std::vector<std::string> clipboards;
};

TEST_F(DemoFile, PlaybackRepeatsTheRecordedRun)
{
    platform::set_registry_file(path("registry.dat"));
    std::vector<int> recordedReads;
    std::vector<std::string> recordedClipboards;
    {
        FakeDemoHost host;
        Demo demo(host);
        Kiln::RegistrySettings registry(demo);
        registry.SetRegistryKey("Kestrel41\\Demo\\");
        DWORD volume = 45;
        ASSERT_TRUE(registry.WriteRegistryValue("MusicVolume", REG_DWORD, &volume, 4));
        Record(demo, host, registry);
        recordedReads = reads;
        recordedClipboards = clipboards;
        ASSERT_TRUE(std::filesystem::exists(path("run.dmo")));
    }
    EXPECT_EQ(recordedReads, (std::vector<int>{45, -1, 1}));

    // The world changes after the recording: playback must not see it.
    platform::set_registry_file(path("other_registry.dat"));
    // UpdateBody appends to these lists, so the recorded results were copied out above and the
    // lists start empty for playback.
    reads.clear();
    clipboards.clear();
    clipboardNow = "something else";

    FakeDemoHost host;
    Demo demo(host);
    Kiln::RegistrySettings registry(demo);
    // Given without the trailing backslash used for the recording.
    registry.SetRegistryKey("Kestrel41\\Demo");
    demo.SetPlaying(true);
    demo.SetFileName(path("run.dmo"));
    std::string error;
    ASSERT_TRUE(demo.OpenDemoFile(error)) << error;
    // The 99 passed in is ignored in favour of the recorded 4242.
    EXPECT_EQ(demo.SeedRandomNumbers(99u), seed);
    EXPECT_EQ(demo.GetTotalUpdateCount(), 119);
    EXPECT_EQ(demo.GetMarkers(), (std::vector<Kiln::DemoMarker>{{"boss", 90}}));
    std::string speed;
    EXPECT_TRUE(demo.FindConfigText("app/@speed", speed));
    EXPECT_EQ(speed, "1.5");
    EXPECT_EQ(demo.NextDemoFileKey(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(demo.NextDemoFileKey().empty());

    demo_test::Play(demo, host, 200, [&](int update) { UpdateBody(demo, registry, update); });
    EXPECT_EQ(host.replayed, expected);
    EXPECT_EQ(reads, recordedReads);
    EXPECT_EQ(clipboards, recordedClipboards);
    // The replayed close command makes the fake host request shutdown, which ends the loop before
    // update 119 is counted.
    EXPECT_EQ(host.updates, 119);
    DWORD type = 0;
    char text[16] = {};
    DWORD length = sizeof(text);
    // Once playback has stopped, reads go to the registry itself. The value must be absent there,
    // although the write reported success during playback.
    demo.Stop();
    EXPECT_FALSE(registry.ReadRegistryValue("Test3D\\RuntimeError", type, text, length))
        << "a replayed write leaves the registry alone";
}

TEST_F(DemoFile, ThePaddingAfterTheLastCommandIsNotReplayed)
{
    // A run that ends without a close command: its last byte is only partly
    // used, for every count of frames from one to eight.
    for (int frames = 1; frames <= 8; ++frames) {
        std::vector<std::pair<int, DemoCommand>> recorded;
        {
            FakeDemoHost host;
            Demo demo(host);
            demo.SetRecording(true);
            demo.SetFileName(path("short.dmo"));
            demo.SeedRandomNumbers(1u);
            for (host.updates = 0; host.updates < frames; ++host.updates)
                demo.RecordFrame(); // frame markers pace playback; they reach no widget
            demo.RecordKeyDown(65);
            recorded.emplace_back(frames, Long(DemoCode::KeyDown, 65));
            demo.WriteDemoFile();
        }
        FakeDemoHost host;
        Demo demo(host);
        demo.SetPlaying(true);
        demo.SetFileName(path("short.dmo"));
        std::string error;
        ASSERT_TRUE(demo.OpenDemoFile(error)) << error;
        demo_test::Play(demo, host, 50, [](int) {});
        EXPECT_EQ(host.replayed, recorded) << frames << " frames";
        // With no close command, playback has to notice the end of the stream and stop by itself.
        EXPECT_FALSE(demo.IsPlaying());
    }
}

TEST_F(DemoFile, TheFileIsRefusedWithAReason)
{
    FakeDemoHost host;
    {
        Demo demo(host);
        Kiln::RegistrySettings registry(demo);
        Record(demo, host, registry);
    }
    const std::string good = ReadAll(path("run.dmo"));
    // The patch offsets below are counted from these four bytes, wherever they sit in the file.
    const size_t magicAt = good.find("\x78\xEF\xBE\x42");
    ASSERT_NE(magicAt, std::string::npos);

    // Writes the bytes to a file of their own and opens it with a new host and demo, so no attempt
    // affects the next; returns the reason for the refusal.
    auto open = [&](const std::string& bytes, const std::string& version = "1.2.3") {
        WriteAll(path("bad.dmo"), bytes);
        FakeDemoHost playHost;
        playHost.version = version;
        Demo demo(playHost);
        demo.SetPlaying(true);
        demo.SetFileName(path("bad.dmo"));
        std::string error;
        EXPECT_FALSE(demo.OpenDemoFile(error));
        return error;
    };
    auto patched = [&](size_t offset, uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + magicAt + offset, &value, 4);
        return bytes;
    };
    EXPECT_EQ(open(patched(0, 0x12345678)), "Invalid demo file.");
    EXPECT_EQ(open(patched(4, 2)), "Invalid demo file version.");
    EXPECT_EQ(open(good, "9.9"), "This demo file appears to be for '1.2.3'");
    // Offset 12 holds the length of the version text, here far larger than the file.
    EXPECT_EQ(open(patched(12, 0x7FFFFFF0)), "Damaged demo file: " + path("bad.dmo"));
    // The marker count sits behind the version text "1.2.3".
    EXPECT_EQ(open(patched(12 + 4 + 5, 0x7FFFFFF0)), "Damaged demo file: " + path("bad.dmo"));
    // The same field with the top bit set, which is -16 when read as a signed number; both forms
    // must be refused before anything is sized by them.
    EXPECT_EQ(open(patched(12 + 4 + 5, 0xFFFFFFF0)), "Damaged demo file: " + path("bad.dmo"));
    // The first twelve bytes from the marker stay whole, so the file gets past the first two
    // checks and each shorter version must be reported as damaged. The rfind call with position 0
    // tests only the start of the message.
    for (size_t cut = magicAt + 12; cut < good.size(); cut += 3)
        EXPECT_EQ(open(good.substr(0, cut)).rfind("Damaged demo file: ", 0), 0u) << "cut at " << cut;

    Demo missing(host);
    missing.SetFileName(path("none.dmo"));
    std::string error;
    EXPECT_FALSE(missing.OpenDemoFile(error));
    EXPECT_EQ(error, "Demo file not found: " + path("none.dmo"));
}

TEST_F(DemoFile, AGarbledStreamEndsPlaybackWithoutHarm)
{
    FakeDemoHost host;
    {
        Demo demo(host);
        Kiln::RegistrySettings registry(demo);
        Record(demo, host, registry);
    }
    std::string bytes = ReadAll(path("run.dmo"));
    uint32_t state = 12345;
    // Overwrites the last 40 bytes with a fixed pseudo-random sequence, so every run sees the same
    // damage. The beginning is left alone because the file still has to open.
    for (size_t i = bytes.size() - 40; i < bytes.size(); ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(state >> 16);
    }
    WriteAll(path("run.dmo"), bytes);
    FakeDemoHost playHost;
    Demo demo(playHost);
    demo.SetPlaying(true);
    demo.SetFileName(path("run.dmo"));
    std::string error;
    ASSERT_TRUE(demo.OpenDemoFile(error)) << error;
    Kiln::RegistrySettings registry(demo);
    demo_test::Play(demo, playHost, 100000, [&](int) {});
    // Either ending will do: the stream is given up, or the garbage happens to decode as a close
    // command and the host shuts down.
    EXPECT_TRUE(!demo.IsPlaying() || playHost.shutdown);
}

TEST_F(DemoFile, WritingKeepsThePreviousFile)
{
    FakeDemoHost host;
    Demo demo(host);
    demo.SetRecording(true);
    // The folder sub does not exist yet, so writing has to create it.
    demo.SetFileName(path("sub/run.dmo"));
    demo.WriteDemoFile();
    const std::string first = ReadAll(path("sub/run.dmo"));
    ASSERT_FALSE(first.empty());
    demo.RecordFrame();
    demo.WriteDemoFile();
    // The second write moves the earlier file to the prev_ name before replacing it; the added
    // frame makes the two differ.
    EXPECT_EQ(ReadAll(path("sub/prev_run.dmo")), first);
    EXPECT_NE(ReadAll(path("sub/run.dmo")), first);

    // By now run.dmo is a regular file, so no folder of that name can be created.
    demo.SetFileName(path("sub/run.dmo/cannot"));
    demo.WriteDemoFile(); // a file that cannot be made is passed over quietly
}

TEST_F(DemoFile, NumberedDemosAreCountedAndPruned)
{
    for (const char* name : {"kilnapp1.dmo", "kilnapp2.dmo", "kilnapp3.dmo", "kilnappx.dmo", "other7.dmo"})
        touch(name);
    const std::string base = path("kilnapp");
    // The result is the highest number in use, not the next free one. kilnappx has no number and
    // other7 has another base name, so neither counts.
    EXPECT_EQ(Demo::FindDemoFileNumber(base, 2, false), 3);
    EXPECT_TRUE(std::filesystem::exists(path("kilnapp1.dmo")));
    // Keeping two of 1 to 3 deletes only number 1; the same call without pruning left it in place.
    EXPECT_EQ(Demo::FindDemoFileNumber(base, 2, true), 3);
    EXPECT_FALSE(std::filesystem::exists(path("kilnapp1.dmo")));
    EXPECT_TRUE(std::filesystem::exists(path("kilnapp2.dmo")));
    EXPECT_EQ(Demo::FindDemoFileNumber(path("nothing"), 5, true), 0);
}

} // namespace

namespace {

// The fuzz target's seed, written by hand from the file layout, plays as the
// layout says.
TEST(DemoSeedFile, PlaysAsWritten)
{
    FakeDemoHost host;
    // Has to match the version text stored in the file, or opening is refused.
    host.version = "1.0";
    Demo demo(host);
    demo.SetPlaying(true);
    demo.SetFileName((test_files::source_dir() / "fuzz/kiln_demo/corpus/demo_file/small_run.dmo").string());
    std::string error;
    ASSERT_TRUE(demo.OpenDemoFile(error)) << error;
    EXPECT_EQ(demo.SeedRandomNumbers(1), 7u);
    std::vector<int> reads;
    std::string clipboard;
    demo_test::Play(demo, host, 100, [&](int update) {
        if (update != 1)
            return;
        bool ok = false;
        uint32_t type = 0, length = 0;
        int32_t value = 0;
        // The registry value comes before the text in the recording, so the two reads must stay in
        // this order.
        demo.ReplayRegistryRead(ok, type, &value, 4, length);
        reads.push_back(value);
        demo.RecordOrReplayText(clipboard);
    });
    EXPECT_EQ(reads, (std::vector<int>{45}));
    EXPECT_EQ(clipboard, "abc");
    ASSERT_FALSE(host.replayed.empty());
    EXPECT_EQ(host.replayed.back().second, Long(DemoCode::Close));
    EXPECT_EQ(host.replayed.back().first, 19);
    EXPECT_EQ(host.replayed[1].second, Mouse(true, DemoCode::RelativeMove, 303, 198));
}

} // namespace
