#pragma once
// In-memory copies of log text, so that a test reads what a channel logged
// without reading a log file that other runs of the same program share.
// While a LogCapture lives, every text that a log buffer writes out for a
// message of the captured name ("" for unnamed channels) is appended to it
// as well, exactly as it goes to the file: headings and continuation indents
// included. Nothing else changes: the filters decide as before and the file
// still gets the text. Text arrives when the buffer writes it out, which a
// message ended with std::endl does at once. Any thread may log while a
// capture lives; captures may overlap.

#include <cstddef>
#include <mutex>
#include <string>

namespace orvel {

class LogCapture
{
public:
    explicit LogCapture(std::string name);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& name() const { return name_; }
    // Everything captured so far.
    std::string text() const;
    // How many times `piece` occurs in the captured text.
    std::size_t count(const std::string& piece) const;

    // Called by the log buffers with the name of the message and the text
    // they write out.
    static void deliver(const std::string& name, const std::string& text);

private:
    const std::string name_;
    mutable std::mutex lock_;
    std::string text_;
};

} // namespace orvel
