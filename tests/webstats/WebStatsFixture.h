#pragma once
// A fresh folder per test for the state file ("ws/ws.dat" below it), and
// services configured as the program configures them, with a fixed hardware
// text so that tests can change it between runs.

#include "webstats/WebStatistics.h"
#include "webstats/WebStatisticsState.h"

#include "orvel/LogCapture.h"
#include "orvel/OStream.h"
#include "orvel/Paths.h"
#include "tests/TestFiles.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace webstats_test {

namespace fs = std::filesystem;

using test_files::read_file;
using test_files::write_file;

// What the event text of a value reads with these counters.
inline std::string event(int session, int game, long stime, long gtime, const std::string& value)
{
    return "session=" + std::to_string(session) + "&game=" + std::to_string(game) +
           "&stime=" + std::to_string(stime) + "&gtime=" + std::to_string(gtime) + "&value=" + value;
}

// A whole state file: the stream header, then the state block.
inline std::string state_bytes(const WebStatisticsState& state)
{
    std::stringbuf buffer;
    orvel::io::OStream out(&buffer);
    out.write_header();
    write_state(out, state);
    return buffer.str();
}

class WebStatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("orvel_ws_" + std::to_string(GetCurrentProcessId()) + "_" +
                                            info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
        state_file = (root / "ws" / "ws.dat").string();
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::unique_ptr<WebStatistics> make(const std::string& server = {})
    {
        auto ws = std::make_unique<WebStatistics>();
        ws->set_title("AshHollow");
        ws->set_publisher("kestrel41");
        ws->set_language("en");
        ws->set_version("1.0.0.1(2158)");
        ws->set_hardware_probe([this] { return hardware; });
        ws->set_timeout_ms(5000);
        ws->set_server(server);
        return ws;
    }

    WebStatisticsState saved() const
    {
        WebStatisticsState state;
        read_state_file(state_file, state);
        return state;
    }

    fs::path root;
    std::string state_file;
    // What the statistics logged during the test, in memory: two runs of
    // this program at once share the log file beside it.
    orvel::LogCapture log{"orvel.ws"};
    std::string hardware = "#hardware&lx=1024&ly=768&mem=2048&cores=4&os=6.1";
};

} // namespace webstats_test
