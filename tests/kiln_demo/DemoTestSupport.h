#pragma once
// A fake application for the demo recorder and player, and a scratch folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "kiln/demo/Demo.h"
#include "windows.h"

namespace demo_test {

namespace fs = std::filesystem;

struct FakeDemoHost : Kiln::DemoHost
{
    int updates = 0;
    bool shutdown = false;
    bool closedByMessage = false;
    std::string version = "1.2.3";
    int timeResets = 0;
    // Each replayed command with the update count at which it arrived.
    std::vector<std::pair<int, Kiln::DemoCommand>> replayed;

    int GetUpdateCount() const override { return updates; }
    void SetUpdateCount(int count) override { updates = count; }
    bool IsShutdownRequested() const override { return shutdown; }
    bool IsClosedByMessage() const override { return closedByMessage; }
    std::string GetProductVersion() const override { return version; }
    void ResetTimeAccumulation() override { ++timeResets; }
    void ReplayDemoCommand(const Kiln::DemoCommand& command) override
    {
        replayed.emplace_back(updates, command);
        if (!command.isShort && command.code == Kiln::DemoCode::Close)
            shutdown = true;
    }
};

class ScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("kiln_demo_" + std::to_string(GetCurrentProcessId()) + "_" +
                                            info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string path(const std::string& name) const { return (root / name).string(); }
    void touch(const std::string& name) const { std::ofstream(root / name) << "x"; }

    fs::path root;
};

// Plays a demo the way the main loop does: the due commands first, then an
// update whenever no input command is due; `body` runs inside each update
// (where the update's own registry and data reads happen).
template <class Body> void Play(Kiln::Demo& demo, FakeDemoHost& host, int maxUpdates, Body body)
{
    for (int guard = 0; guard < maxUpdates * 4 && demo.IsPlaying() && !host.shutdown; ++guard) {
        demo.ReplayDemoCommands();
        if (!demo.IsPlaying() || host.shutdown)
            break;
        if (!demo.IsCommandDue()) {
            body(host.updates);
            ++host.updates;
        }
    }
}

} // namespace demo_test
