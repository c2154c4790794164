/*
 * Keeps a process-wide list of live captures and copies written-out log text into those whose name
 * matches. Constructor and destructor edit the list under its lock and deliver walks it under the
 * same lock, so a capture cannot go away while text is being added to it. Where both locks are
 * needed, the list's is taken before the capture's own.
 */
#include "orvel/LogCapture.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace orvel {
namespace {

// Never destroyed: buffers of other globals write out while the program ends.
struct Captures
{
    std::mutex lock;
    std::vector<LogCapture*> live;
    // Read without the lock, so that a program without captures pays one
    // load per write-out.
    std::atomic<std::size_t> count{0};
};

Captures& captures()
{
    static Captures* c = new Captures;
    return *c;
}

} // namespace

LogCapture::LogCapture(std::string name) : name_(std::move(name))
{
    Captures& c = captures();
    std::lock_guard<std::mutex> guard(c.lock);
    c.live.push_back(this);
    c.count.store(c.live.size());
}

LogCapture::~LogCapture()
{
    Captures& c = captures();
    std::lock_guard<std::mutex> guard(c.lock);
    c.live.erase(std::remove(c.live.begin(), c.live.end(), this), c.live.end());
    c.count.store(c.live.size());
}

std::string LogCapture::text() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return text_;
}

std::size_t LogCapture::count(const std::string& piece) const
{
    // An empty piece would match without moving the search on, so the loop below would never end.
    if (piece.empty())
        return 0;
    std::lock_guard<std::mutex> guard(lock_);
    std::size_t n = 0;
    // Matches do not overlap: "aa" in "aaaa" counts 2.
    for (std::size_t at = text_.find(piece); at != std::string::npos;
         at = text_.find(piece, at + piece.size()))
        ++n;
    return n;
}

void LogCapture::deliver(const std::string& name, const std::string& text)
{
    Captures& c = captures();
    if (c.count.load() == 0)
        return;
    std::lock_guard<std::mutex> guard(c.lock);
    for (LogCapture* capture : c.live)
        if (capture->name_ == name) {
            std::lock_guard<std::mutex> own(capture->lock_);
            capture->text_ += text;
        }
}

} // namespace orvel
