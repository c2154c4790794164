#pragma once
// The lines the program's default log file gained since the tail was made,
// for tests that check what an object logged.
#include "TestFiles.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "orvel/LogChannel.h"
#include "orvel/LogStream.h"
#include "orvel/Minidump.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace ash_hollow_test {

class LogTail
{
public:
    // The log file is made afresh by the process's first admitted message:
    // a marker line is written first, so that the tail starts after that.
    LogTail() : start_(mark()) {}

    // What was logged since the tail was made (or last cleared).
    std::string text() const
    {
        const std::string now = all();
        return now.size() > start_ ? now.substr(start_) : std::string();
    }
    std::size_t count(const std::string& line) const
    {
        const std::string logged = text();
        std::size_t n = 0;
        for (std::size_t at = logged.find(line); at != std::string::npos; at = logged.find(line, at + 1))
            ++n;
        return n;
    }
    void clear() { start_ = mark(); }

private:
    static std::size_t mark()
    {
        if (orvel::LogMessage m =
                orvel::kiln_game::ash_hollow::log_channel(orvel::kiln_game::ash_hollow::LayerChannel::test_control)
                    .message();
            m.stream)
            *m.stream << "log tail" << std::endl;
        return all().size();
    }
    static std::string all()
    {
        orvel::default_log_stream().flush();
        const char* name = orvel::default_info_log().file_name();
        if (!name)
            return {};
        std::filesystem::path log = name;
        if (log.is_relative())
            log = std::filesystem::path(orvel::module_folder()) / log;
        return std::filesystem::exists(log) ? test_files::read_file(log) : std::string();
    }

    std::size_t start_ = 0;
};

} // namespace ash_hollow_test
