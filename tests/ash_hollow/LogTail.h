#pragma once
// What the named log channels logged since the tail was made (or last
// cleared), captured in memory: two runs of one test program at once share
// the log file beside it, so a test never counts lines there.
#include "orvel/LogCapture.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ash_hollow_test {

class LogTail
{
public:
    // The channels by name ("" for the unnamed default log).
    LogTail(std::initializer_list<const char*> channels)
    {
        for (const char* name : channels)
            captures_.push_back({std::make_unique<orvel::LogCapture>(name), 0});
    }

    // The channels' texts one after another, each from its own start.
    std::string text() const
    {
        std::string all;
        for (const Capture& capture : captures_)
            all += capture.log->text().substr(capture.start);
        return all;
    }
    std::size_t count(const std::string& line) const
    {
        if (line.empty())
            return 0;
        const std::string logged = text();
        std::size_t n = 0;
        for (std::size_t at = logged.find(line); at != std::string::npos; at = logged.find(line, at + line.size()))
            ++n;
        return n;
    }
    void clear()
    {
        for (Capture& capture : captures_)
            capture.start = capture.log->text().size();
    }

private:
    struct Capture
    {
        std::unique_ptr<orvel::LogCapture> log;
        std::size_t start = 0;
    };
    std::vector<Capture> captures_;
};

} // namespace ash_hollow_test
