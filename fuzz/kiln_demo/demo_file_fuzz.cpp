// Opens the input as a demo file and plays it to its end through a stand-in
// application that answers every registry, clipboard and data-file request.
// A refused file is fine; a crash, an overread, a hang or a huge allocation
// is a fault.

#include "kiln/demo/Demo.h"
#include "windows.h"

#include <cstdio>
#include <string>

namespace {

struct FuzzHost : Kiln::DemoHost
{
    int updates = 0;
    bool shutdown = false;

    int GetUpdateCount() const override { return updates; }
    void SetUpdateCount(int count) override { updates = count; }
    bool IsShutdownRequested() const override { return shutdown; }
    bool IsClosedByMessage() const override { return false; }
    std::string GetProductVersion() const override { return "1.0"; }
    void ResetTimeAccumulation() override {}
    void ReplayDemoCommand(const Kiln::DemoCommand& command) override
    {
        if (!command.isShort && command.code == Kiln::DemoCode::Close)
            shutdown = true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/fuzz_demo_" + std::to_string(GetCurrentProcessId()) + ".dmo";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    FuzzHost host;
    Kiln::Demo demo(host);
    demo.SetPlaying(true);
    demo.SetFileName(path);
    std::string error;
    if (!demo.OpenDemoFile(error))
        return 0;
    demo.NextDemoFileKey();
    for (int guard = 0; guard < 200000 && demo.IsPlaying() && !host.shutdown; ++guard) {
        demo.ReplayDemoCommands();
        bool ok = false;
        uint32_t type = 0;
        uint32_t length = 0;
        char value[8];
        demo.ReplayRegistryRead(ok, type, value, sizeof value, length);
        demo.ReplayRegistryWrite(ok);
        std::string clipboard;
        demo.RecordOrReplayText(clipboard);
        if (!demo.IsCommandDue())
            ++host.updates;
    }
    return 0;
}
